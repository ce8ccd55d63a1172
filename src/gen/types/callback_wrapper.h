// Adapters from Haskell callbacks to the C calling convention: the wrapper
// "wrap_" + name that converts the C arguments of one call, calls the Haskell
// callback and writes its results back, and the "let" bindings that adapt a
// Haskell callback for the function-pointer maker.
#pragma once

#include <functional>
#include <string>

#include "codegen/code_gen.h"
#include "gir/arg.h"
#include "gir/basic_types.h"
#include "gir/callable.h"

namespace corvane::gen {

// Which form the wrapper takes: a callback type's (the storage place of its
// own function pointer first, released after the call) or a signal's (the
// handler receives the emitting object; the user data is ignored).
enum class WrapperForm { Callback, Signal };

// Writes the wrapper "wrap_" + name as one group (exported in the callback
// form under the section). A generation error of its body leaves a body that
// fails with a message when called.
void genWrapperFunction(codegen::CodeGen& cg, const std::string& section, const gir::Callable& callable,
                        const std::string& name, WrapperForm form);

// Writes the conversion of one C argument that the Haskell callback receives
// and gives the name passed to it. An argument passed as the C pointer
// (marshal::passedAsCPointer) is passed as it is, in a Maybe when nullable.
// An out-argument, or a C array of fixed size that is not zero-terminated,
// ends the run.
std::string convertCallbackInArg(codegen::CodeGen& cg, const gir::Callable& callable, const gir::Arg& arg);

// Converts the C value in `name`, which may be null, into a Maybe: the
// conversion runs only for a non-null value and gives the converted name.
// Gives "maybe" + the name. A type without null value ends the run.
std::string genNullableArgument(codegen::CodeGen& cg, const std::string& name,
                                const std::function<std::string()>& conversion, const gir::Type& type);

// Writes the "let" lines that bind the Haskell callback in `var`, adapted to
// the wrapper of the callback type `name` (its closure arguments dropped
// first when it has some); gives the name of the adapted value.
std::string genCallbackWrapping(codegen::CodeGen& cg, const gir::Callable& callable, const std::string& var,
                                const std::string& name, WrapperForm form);

}  // namespace corvane::gen
