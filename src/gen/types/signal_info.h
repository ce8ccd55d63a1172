// The overloading information of a signal: its information type and
// SignalInfo instance, or, when the signal could not be generated, a comment
// with the error and a placeholder instance that keeps the type declared.
#pragma once

#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "gir/signal.h"

namespace corvane::gen {

// The SignalInfo instance of the signal (called inside the overloading
// guard).
void genSignalInfoInstance(codegen::CodeGen& cg, const gir::Signal& signal, const gir::Name& owner);

// Writes what stands for a signal whose generation failed with `error`.
void signalFailureHandler(codegen::CodeGen& cg, const gir::Signal& signal, const gir::Name& owner,
                          const codegen::CGError& error);

}  // namespace corvane::gen
