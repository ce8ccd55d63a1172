/*
 * Builds the Haskell text of the runtime call that turns a foreign pointer into a managed value.
 * The three public functions choose the pair of runtime functions by kind: boxed, plain pointer,
 * or GObject. They then hand off to wrapOrNew, which picks the "wrap" or "new" half from the
 * transfer mode.
 */
#include "marshal/wrappers.h"

#include "codegen/gobject.h"
#include "util/text.h"

namespace corvane::marshal {

using gir::Transfer;

namespace {

// Each word ends in a blank, so joining it with the constructor name gives "wrapBoxed Foo", which
// is then parenthesized.
Constructor wrapOrNew(const char* wrap, const char* fresh, Transfer transfer, const std::string& conName) {
  // Only full transfer takes over the pointer; TransferNothing and TransferContainer both get the
  // "new" function, since the C side keeps the value.
  const char* word = transfer == Transfer::TransferEverything ? wrap : fresh;
  return M{util::parenthesize(word + conName)};
}

}  // namespace

Constructor boxedWrapper(const std::string& conName, Transfer transfer) {
  return wrapOrNew("wrapBoxed ", "newBoxed ", transfer, conName);
}

Constructor structWrapper(bool boxed, const codegen::TypeRep& hType, Transfer transfer) {
  const std::string name = codegen::typeConName(hType);
  // A non-boxed struct has no boxed type to copy or reference, so it falls back to the plain
  // pointer pair.
  if (boxed) return boxedWrapper(name, transfer);
  return wrapOrNew("wrapPtr ", "newPtr ", transfer, name);
}

Constructor objectWrapper(const codegen::CodeGen& cg, const gir::Type& t, const codegen::TypeRep& hType,
                          Transfer transfer) {
  const bool gobject = codegen::isGObject(cg, t);
  const std::string name = codegen::typeConName(hType);
  if (gobject) return wrapOrNew("wrapObject ", "newObject ", transfer, name);
  return wrapOrNew("wrapPtr ", "newPtr ", transfer, name);
}

}  // namespace corvane::marshal
