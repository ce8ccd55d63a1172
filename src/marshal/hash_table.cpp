/*
 * For a hash table key or value type, gives three texts in the order destroy, pack and unpack: an
 * optional free function and the converters to and from the table's pointer slot. Only utf8
 * strings, raw pointers and GValues are supported; other types are reported.
 */
#include "marshal/hash_table.h"

#include "codegen/code_gen.h"

namespace corvane::marshal {

HashTableElementOps hashTableElementOps(const gir::Type& t) {
  if (t == gir::basic(gir::BasicType::TUTF8)) {
    return {"(Just ptr_to_g_free)", "B.GHT.cstringPackPtr", "B.GHT.cstringUnpackPtr"};
  }
  if (t == gir::basic(gir::BasicType::TPtr)) return {"Nothing", "B.GHT.ptrPackPtr", "B.GHT.ptrUnpackPtr"};
  if (t.is<gir::TGValue>()) {
    return {"(Just B.GValue.ptr_to_gvalue_free)", "B.GHT.gvaluePackPtr", "B.GHT.gvalueUnpackPtr"};
  }
  codegen::CodeGen::notImplementedError("GHashTable element of type " + util::tshow(t) + " unsupported.");
}

// Shows the three texts as a tuple in field order.
util::Show toShow(const HashTableElementOps& o) {
  return util::Show::tuple({util::Show::string(o.destroy), util::Show::string(o.pack), util::Show::string(o.unpack)});
}

}  // namespace corvane::marshal
