// Namespace-level C functions, written into the namespace's shared Functions
// module.
#pragma once

#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "gir/function.h"

namespace corvane::gen {

// One group: the marker comment and the wrapper with its export, or, when the
// wrapper cannot be generated, a "-- XXX" line and the error. A moved
// function writes nothing. Never fails with a generation error.
void genFunction(codegen::CodeGen& cg, const gir::Name& name, const gir::Function& function);

}  // namespace corvane::gen
