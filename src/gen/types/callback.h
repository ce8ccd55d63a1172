// Callback types, generated into the namespace's shared Callbacks module.
#pragma once

#include <optional>
#include <string>

#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "gir/callback.h"

namespace corvane::gen {

// The callback's declaration as a comment, its C and Haskell types, the
// caller of C function pointers of the type and the adapters from Haskell
// callbacks; a generation error leaves a "-- XXX" comment after the
// declaration.
void genCallback(codegen::CodeGen& cg, const gir::Name& name, const gir::Callback& callback);

// Why genCallback leaves the callback's types out, found by generating them
// on `cg` as it does (its declaration comment aside): the text of the
// generation error or of the unsupported skipped return. Nothing when they
// are generated.
std::optional<std::string> callbackGenerationError(codegen::CodeGen& cg, const gir::Name& name,
                                                   const gir::Callback& callback);

}  // namespace corvane::gen
