// Wrappers of C functions, methods and constructors, and of C function
// pointers of callback types.
#pragma once

#include <string>
#include <string_view>

#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "gir/callable.h"

namespace corvane::gen {

// Writes the foreign import of the C symbol and the Haskell wrapper named
// after `name` (lowerName) into the current module; fails with a generation
// error when the callable cannot be wrapped or its symbol does not resolve.
void genCCallableWrapper(codegen::CodeGen& cg, const gir::Name& name, const std::string& symbol,
                         const gir::Callable& callable);

// Writes the "dynamic" foreign import that turns a pointer to a C function of
// the type `cType` into a Haskell function, and the wrapper
// "dynamic_" + upperName of `name` that takes the pointer first.
void genDynamicCallableWrapper(codegen::CodeGen& cg, const gir::Name& name, const std::string& cType,
                               const gir::Callable& callable);

// The Haskell name under which a C symbol is imported: foreignImportName with
// the prefix "_" when the symbol has no "_" (so that it is neither a reserved
// word nor the name of a wrapper), without one otherwise.
std::string importName(std::string_view symbol);

}  // namespace corvane::gen
