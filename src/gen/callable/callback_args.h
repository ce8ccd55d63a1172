// Callback arguments of a wrapper: the Haskell function becomes a C function
// pointer through the allocator and adapter of the callback's module, and the
// user-data and destroy-notify arguments that go with it are filled in by the
// wrapper according to the callback's scope.
#pragma once

#include <string>

#include "codegen/code_gen.h"
#include "gen/callable/callable_signature.h"
#include "gir/arg.h"
#include "gir/callable.h"
#include "gir/callback.h"
#include "marshal/conversion.h"

namespace corvane::gen {

// Writes the lines that make the C function pointer of a callback argument
// and gives its variable (the primed name, or "maybe" + the name for a
// nullable argument).
std::string prepareInCallback(codegen::CodeGen& cg, const gir::Arg& arg, const gir::Callback& callback,
                              marshal::ExposeClosures expose);

// The "let" lines binding the user-data and destroy-notify arguments of every
// argument with a closure, from the prepared names.
void bindCallbackClosures(codegen::CodeGen& cg, const gir::Callable& callable, const NameMap& nameMap);

}  // namespace corvane::gen
