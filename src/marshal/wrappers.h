// The runtime function that turns a foreign pointer into a managed Haskell
// value: a "wrap" function takes over what the C side transferred in full, a
// "new" function makes its own reference or copy of a pointer the C side
// keeps. Each result is M of "(" + function + " " + constructor name + ")".
#pragma once

#include <string>

#include "codegen/code_gen.h"
#include "codegen/type_rep.h"
#include "gir/basic_types.h"
#include "marshal/conversion.h"

namespace corvane::marshal {

// wrapBoxed / newBoxed of the given constructor name.
Constructor boxedWrapper(const std::string& conName, gir::Transfer transfer);
// Boxed: as boxedWrapper; otherwise wrapPtr / newPtr. The name is the
// constructor name of the Haskell type.
Constructor structWrapper(bool boxed, const codegen::TypeRep& hType, gir::Transfer transfer);
// wrapObject / newObject for GObject types, wrapPtr / newPtr for others.
Constructor objectWrapper(const codegen::CodeGen& cg, const gir::Type& t, const codegen::TypeRep& hType,
                          gir::Transfer transfer);

}  // namespace corvane::marshal
