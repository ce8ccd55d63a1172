// Documentation comments of function and method wrappers: the wrapper's own
// documentation, and the comments after each parameter type and after the
// result type of its signature.
#pragma once

#include "codegen/code_gen.h"
#include "doc/haddock.h"
#include "gir/arg.h"
#include "gir/callable.h"
#include "gir/documentation.h"

namespace corvane::doc {

// The entry's documentation, converted from its GIR markup, as a Haddock
// comment at the position.
// Pending: writes nothing until documentation rendering exists.
void writeDocumentation(codegen::CodeGen& cg, RelativeDocPosition position, const gir::Documentation& documentation);

// The comment after a parameter's type line, from the argument's C name and
// documentation.
// Pending: writes nothing until documentation rendering exists.
void writeArgDocumentation(codegen::CodeGen& cg, const gir::Arg& arg);

// The comment after the result line; `skipReturn` tells whether the result
// is dropped.
// Pending: writes nothing until documentation rendering exists.
void writeReturnDocumentation(codegen::CodeGen& cg, const gir::Callable& callable, bool skipReturn);

}  // namespace corvane::doc
