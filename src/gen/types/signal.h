// Signals of objects and interfaces: the handler types, the functions that
// connect a handler before or after the default handler, and the signal
// information for overloaded access.
#pragma once

#include <string>

#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "gir/callable.h"
#include "gir/signal.h"

namespace corvane::gen {

// One signal of the owner; its own generation errors become a "-- XXX"
// comment and a placeholder signal information.
void genSignal(codegen::CodeGen& cg, const gir::Signal& signal, const gir::Name& owner);

// The Haskell type of the signal's handlers: the owner's type name, the
// signal's name in upper camel case and "Callback".
std::string signalCallbackType(const gir::Signal& signal, const gir::Name& owner);

// The title of the documentation subsection of the signal's items.
std::string signalSection(const gir::Signal& signal);

// The lines that turn the handler in `var` into a C function pointer and
// connect it to "obj" for the signal `signalName` with the given mode and
// detail expressions.
void genSignalConnect(codegen::CodeGen& cg, const std::string& signalName, const gir::Callable& callable,
                      const std::string& callbackType, const std::string& mode, const std::string& detail,
                      const std::string& var);

}  // namespace corvane::gen
