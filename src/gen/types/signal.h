// Signals of objects and interfaces.
#pragma once

#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "gir/signal.h"

namespace corvane::gen {

// One signal of the owner; its own generation errors become a "-- XXX"
// comment and a placeholder signal information.
void genSignal(codegen::CodeGen& cg, const gir::Signal& signal, const gir::Name& owner);

}  // namespace corvane::gen
