// The statements around the C call of a wrapper: the call itself, the
// release of call-scoped callbacks, the release of what was allocated for the
// arguments, and the final return.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "codegen/code_gen.h"
#include "gen/callable/callable_signature.h"
#include "gir/arg.h"
#include "gir/basic_types.h"
#include "gir/callable.h"
#include "marshal/transfer.h"

namespace corvane::gen {

// The release statements of one argument from its label (the name-map
// variable) and length expression: marshal::freeInArg after the call,
// marshal::freeInArgOnError on the error branch.
using ArgRelease = std::function<marshal::Statements(codegen::CodeGen&, const gir::Arg&, const std::string& label,
                                                     const std::string& lengthExpr)>;

// "result <- " (or "_ <- "), "propagateGError $ " for a throwing call, the
// callee and the prepared argument variables.
void writeForeignCall(codegen::CodeGen& cg, const gir::Callable& callable, const ForeignSymbol& symbol,
                      const std::vector<std::string>& argNames);

// Frees the function pointer of every callback argument with call scope.
void releaseCallScopeCallbacks(codegen::CodeGen& cg, const gir::Callable& callable, const NameMap& nameMap);

// The release statements of all arguments, in argument order (not written).
marshal::Statements freeInArgs(codegen::CodeGen& cg, const ArgRelease& release, const gir::Callable& callable,
                               const NameMap& nameMap);

// "return ..." of the result (unless dropped) and the out-values. A result
// that is not dropped must have been converted.
void writeReturnLine(codegen::CodeGen& cg, const std::optional<gir::Type>& returnType, bool skipReturn, bool throws,
                     const std::optional<std::string>& result, const std::vector<std::string>& outArgs);

}  // namespace corvane::gen
