/*
 * Generates the Haskell code text that turns a Haskell value of a GIR type into its C value.
 * hToFRule converts one value and tries its rules in order: equal types, managed types, interface
 * entries, byte arrays, C arrays of basic or GValue elements, and last a text table. Of the
 * transfer it only checks whether it is TransferEverything, which selects disowning over borrowing
 * the pointer. hToF handles containers in the reverse order from fToH: it maps the element
 * conversion first and runs the packer afterwards. Hash tables always convert their keys and
 * values with full transfer.
 */
#include "marshal/h_to_f.h"

#include "codegen/gobject.h"
#include "marshal/hash_table.h"
#include "marshal/haskell_types.h"
#include "marshal/nullability.h"
#include "marshal/type_queries.h"
#include "util/errors.h"

namespace corvane::marshal {

using codegen::CodeGen;
using gir::BasicType;
using gir::Transfer;

namespace {

// A struct or union transferred in full: boxed values are disowned; plain
// ones of known size are passed as their pointer.
Constructor transferredSizedValue(bool boxed, int64_t size, const char* kind) {
  // A boxed value is disowned. A size of 0 means the size is unknown and is reported; any other
  // size passes the bare pointer.
  if (boxed) return M{"B.ManagedPtr.disownBoxed"};
  if (size == 0) CodeGen::badIntroError(std::string("Transferring a non-boxed ") + kind + " with unknown size!");
  return M{"unsafeManagedPtrGetPtr"};
}

// For example, a zero-terminated TBoolean array packs each value as fromEnum, which gives 0 or 1.
// TFloat, TDouble and TUniChar have no case here and fall to the plain storable packer.
Constructor zeroTerminatedPacker(BasicType b) {
  switch (b) {
    case BasicType::TUTF8: return M{"packZeroTerminatedUTF8CArray"};
    case BasicType::TFileName: return M{"packZeroTerminatedFileNameArray"};
    case BasicType::TPtr: return M{"packZeroTerminatedPtrArray"};
    case BasicType::TUInt8: return M{"packZeroTerminatedByteString"};
    case BasicType::TBoolean:
    case BasicType::TCBool: return M{"(packMapZeroTerminatedStorableArray (fromIntegral . fromEnum))"};
    case BasicType::TGType: return M{"(packMapZeroTerminatedStorableArray gtypeToCGtype)"};
    default: return M{"packZeroTerminatedStorableArray"};
  }
}

// Unlike the foreign-to-Haskell unpackers, these take only the list; the length is not part of the
// text.
Constructor lengthPacker(BasicType b) {
  switch (b) {
    case BasicType::TUTF8: return M{"packUTF8CArray"};
    case BasicType::TFileName: return M{"packFileNameArray"};
    case BasicType::TPtr: return M{"packPtrArray"};
    case BasicType::TUInt8: return M{"packByteString"};
    case BasicType::TBoolean:
    case BasicType::TCBool: return M{"(packMapStorableArray (P.fromIntegral . P.fromEnum))"};
    case BasicType::TGType: return M{"(packMapStorableArray gtypeToCGType)"};
    case BasicType::TFloat:
    case BasicType::TDouble: return M{"(packMapStorableArray realToFrac)"};
    case BasicType::TUniChar: return M{"(packMapStorableArray (P.fromIntegral . SP.ord))"};
    default: return M{"packStorableArray"};
  }
}

// Gives nullopt for any other element type, which hToFRule then reports. hToF deals with interface
// and array elements before they reach this point.
std::optional<Constructor> cArrayPacker(const gir::TCArray& a) {
  const gir::Type& e = *a.elementType;
  if (const auto* b = e.as<gir::TBasicType>()) {
    return a.zeroTerminated ? zeroTerminatedPacker(b->type) : lengthPacker(b->type);
  }
  if (e.is<gir::TGValue>() && !a.zeroTerminated) return M{"B.GValue.packGValueArray"};
  return std::nullopt;
}

// Values whose two representations differ only in form, by the Haskell and
// the foreign type texts.
std::optional<Constructor> hToFTextRule(const std::string& h, const std::string& f) {
  // Matches both texts exactly, in the opposite order from the foreign-to-Haskell table. For
  // example, Haskell "Bool" with foreign "CInt" gives 1 or 0 through fromEnum.
  struct Row {
    const char* h;
    const char* f;
    Constructor c;
  };
  static const Row rows[] = {
      {"T.Text", "CString", M{"textToCString"}},
      {"[Char]", "CString", M{"stringToCString"}},
      {"Char", "CInt", P{"(P.fromIntegral . SP.ord)"}},
      {"Bool", "CInt", P{"(P.fromIntegral . P.fromEnum)"}},
      {"Bool", "FCT.CBool", P{"(P.fromIntegral . P.fromEnum)"}},
      {"Float", "CFloat", P{"realToFrac"}},
      {"Double", "CDouble", P{"realToFrac"}},
      {"GType", "CGType", P{"gtypeToCGType"}},
  };
  for (const Row& row : rows) {
    if (h == row.h && f == row.f) return row.c;
  }
  return std::nullopt;
}

// With full transfer, the Haskell side gives up ownership through a disown call; otherwise the
// managed pointer is only read. A closure without closureType has its pointer cast in both cases.
std::optional<Constructor> managedRule(const gir::Type& t, bool everything) {
  const auto either = [&](const char* disown, const char* borrow) -> Constructor {
    return M{everything ? disown : borrow};
  };
  if (t.is<gir::TError>()) return either("B.ManagedPtr.disownBoxed", "unsafeManagedPtrGetPtr");
  if (t.is<gir::TVariant>()) return either("B.GVariant.disownGVariant", "unsafeManagedPtrGetPtr");
  if (t.is<gir::TGValue>()) return either("B.GValue.disownGValue", "unsafeManagedPtrGetPtr");
  if (t.is<gir::TParamSpec>()) return either("B.GParamSpec.disownGParamSpec", "unsafeManagedPtrGetPtr");
  if (const auto* c = t.as<gir::TGClosure>()) {
    if (c->closureType) return either("B.GClosure.disownGClosure", "unsafeManagedPtrGetPtr");
    return either("FP.castPtr <$> B.GClosure.disownGClosure", "unsafeManagedPtrCastPtr");
  }
  return std::nullopt;
}

// Enums and flags become plain words. For objects, interfaces, structs and unions, a transfer
// other than TransferEverything borrows the pointer; full transfer disowns it, and GObjects use
// disownObject.
std::optional<Constructor> apiRule(const CodeGen& cg, const gir::Type& t, const load::API& api, bool everything) {
  if (api.is<load::APIEnum>()) return P{"(fromIntegral . fromEnum)"};
  if (api.is<load::APIFlags>()) return P{"gflagsToWord"};
  if (api.is<load::APIObject>() || api.is<load::APIInterface>()) {
    if (!everything) return M{"unsafeManagedPtrCastPtr"};
    const bool gobject = codegen::isGObject(cg, t);
    return M{gobject ? "B.ManagedPtr.disownObject" : "B.ManagedPtr.disownManagedPtr"};
  }
  if (const auto* s = api.as<load::APIStruct>()) {
    if (!everything) return M{"unsafeManagedPtrGetPtr"};
    return transferredSizedValue(s->value.structIsBoxed.get(), s->value.structSize.get(), "struct");
  }
  if (const auto* u = api.as<load::APIUnion>()) {
    if (!everything) return M{"unsafeManagedPtrGetPtr"};
    return transferredSizedValue(u->value.unionIsBoxed, u->value.unionSize.get(), "union");
  }
  // Callbacks are marshalled by the wrapper generator; reaching here is an
  // internal inconsistency.
  if (api.is<load::APICallback>()) util::fatal("Cannot handle callback type here!! ");
  return std::nullopt;
}

// The packer of a C array whose elements are interfaces or arrays.
std::string cArrayElementPacker(CodeGen& cg, const gir::TCArray& a) {
  // Zero-terminated struct or union arrays and those of unknown size fall through to pointer
  // arrays. For example, a non-zero-terminated array of a struct of size 24 gives "packBlockArray
  // 24".
  const std::string prefix = a.zeroTerminated ? "packZeroTerminated" : "pack";
  const gir::Type& e = *a.elementType;
  // An inner array is passed as one pointer.
  if (e.is<gir::TCArray>()) return prefix + "PtrArray";
  const load::API* api = cg.findAPI(e);
  if (api->is<load::APIEnum>() || api->is<load::APIFlags>()) return prefix + "StorableArray";
  if (api->is<load::APIStruct>() || api->is<load::APIUnion>()) {
    const int64_t size = structOrUnionSize(api);
    if (size != 0 && !a.zeroTerminated) return prefix + "BlockArray " + std::to_string(size);
  }
  return prefix + "PtrArray";
}

// The key type alone selects the hash and equality functions: utf8 uses the string functions, raw
// pointers the direct ones, and any other key type is reported. Entries are converted, then packed
// into pointer slots, then handed to packGHashTable together with both destroy texts. For example,
// a utf8 key gives "packGHashTable gStrHash gStrEqual (Just ptr_to_g_free) …".
Conversion hashTableHToF(CodeGen& cg, const gir::TGHash& h) {
  const gir::Type& k = *h.keyType;
  const gir::Type& v = *h.valueType;
  const Constructor ck = hToFConstructor(cg, k, Transfer::TransferEverything);
  const Constructor cv = hToFConstructor(cg, v, Transfer::TransferEverything);
  std::string hashFn, equalFn;
  if (k == gir::basic(BasicType::TUTF8)) {
    hashFn = "gStrHash";
    equalFn = "gStrEqual";
  } else if (k == gir::basic(BasicType::TPtr)) {
    hashFn = "gDirectHash";
    equalFn = "gDirectEqual";
  } else {
    CodeGen::notImplementedError("GHashTable key of type " + util::tshow(k) + " unsupported.");
  }
  const HashTableElementOps kOps = hashTableElementOps(k);
  const HashTableElementOps vOps = hashTableElementOps(v);
  return then(apply(P{"Map.toList"}), mapC(Map::MapFirst, ck), mapC(Map::MapSecond, cv),
              mapC(Map::MapFirst, P{kOps.pack}), mapC(Map::MapSecond, P{vOps.pack}),
              apply(M{"packGHashTable " + hashFn + " " + equalFn + " " + kOps.destroy + " " + vOps.destroy}));
}

}  // namespace

Constructor hToFRule(const CodeGen& cg, const gir::Type& t, const load::API* api, const codegen::TypeRep& hType,
                     const codegen::TypeRep& fType, Transfer transfer) {
  if (hType == fType) return Id{};
  // TransferContainer and TransferNothing therefore produce the same code here.
  const bool everything = transfer == Transfer::TransferEverything;
  if (auto c = managedRule(t, everything)) return *c;
  if (api) {
    if (auto c = apiRule(cg, t, *api, everything)) return *c;
  }
  if (t.is<gir::TByteArray>()) return M{"packGByteArray"};
  if (const auto* a = t.as<gir::TCArray>()) {
    if (auto c = cArrayPacker(*a)) return *c;
    CodeGen::notImplementedError("Don't know how to pack C array of type " + util::tshow(t));
  }
  const std::string h = codegen::typeShow(hType);
  const std::string f = codegen::typeShow(fType);
  if (auto c = hToFTextRule(h, f)) return *c;
  CodeGen::notImplementedError("Don't know how to convert " + h + " into " + f + ".\nInternal type: " + util::tshow(t));
}

Constructor hToFConstructor(CodeGen& cg, const gir::Type& t, Transfer transfer) {
  const load::API* api = cg.findAPI(t);
  const codegen::TypeRep hType = haskellType(cg, t);
  const codegen::TypeRep fType = foreignType(cg, t);
  return hToFRule(cg, t, api, hType, fType, transfer);
}

Conversion hToFPacked(CodeGen& cg, const gir::Type& element, const std::string& packer, Transfer transfer) {
  const Constructor c = hToFConstructor(cg, element, transfer);
  return then(mapC(c), apply(M{packer}));
}

Conversion hToF(CodeGen& cg, const gir::Type& t, Transfer transfer) {
  if (const auto* a = t.as<gir::TCArray>()) {
    const gir::Type& e = *a->elementType;
    // Arrays of arrays or interfaces convert each element and then pack them with the packer from
    // cArrayElementPacker; arrays of basic elements go through the rule table whole.
    if (e.is<gir::TCArray>() || e.is<gir::TInterface>()) {
      const std::string packer = cArrayElementPacker(cg, *a);
      return hToFPacked(cg, e, packer, transfer);
    }
    return apply(hToFConstructor(cg, t, transfer));
  }
  if (const auto* a = t.as<gir::TGArray>()) return hToFPacked(cg, *a->elementType, "packGArray", transfer);
  if (const auto* a = t.as<gir::TPtrArray>()) return hToFPacked(cg, *a->elementType, "packGPtrArray", transfer);
  if (const gir::Type* e = listElementType(t)) {
    // List nodes hold a single pointer, so elements that are not pointers are rejected.
    const bool isPtr = typeIsPtr(cg, *e);
    const bool single = t.is<gir::TGSList>();
    if (!isPtr) {
      CodeGen::badIntroError("'" + util::tshow(*e) + "' is not a pointer type, cannot pack into a " +
                             (single ? "GSList." : "GList."));
    }
    return hToFPacked(cg, *e, single ? "packGSList" : "packGList", transfer);
  }
  // The transfer argument is not passed on; hashTableHToF always uses full transfer.
  if (const auto* h = t.as<gir::TGHash>()) return hashTableHToF(cg, *h);
  return apply(hToFConstructor(cg, t, transfer));
}

}  // namespace corvane::marshal
