// Wrappers of C functions, methods and constructors.
#pragma once

#include <string>

#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "gir/callable.h"

namespace corvane::gen {

// Writes the foreign import of the C symbol and the Haskell wrapper named
// after `name` (lowerName) into the current module; fails with a generation
// error when the callable cannot be wrapped.
void genCCallableWrapper(codegen::CodeGen& cg, const gir::Name& name, const std::string& symbol,
                         const gir::Callable& callable);

}  // namespace corvane::gen
