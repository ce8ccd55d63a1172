// The Haskell-side shape of a wrapper: which C arguments the wrapper takes,
// which it fills in itself (array lengths, callback user data and destroy
// notifiers), which it returns, the parameter and result types, and what the
// wrapper calls (a foreign import, or a C function pointer through a dynamic
// import).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "codegen/code_gen.h"
#include "codegen/type_rep.h"
#include "gir/arg.h"
#include "gir/callable.h"
#include "marshal/conversion.h"
#include "util/show.h"

namespace corvane::gen {

// The names of a dynamic foreign import: "__dynamic_" + the C-side type name,
// and that type name.
struct DynamicWrapper {
  std::string dynamicWrapper;
  std::string dynamicType;
  bool operator==(const DynamicWrapper&) const = default;
  std::strong_ordering operator<=>(const DynamicWrapper&) const = default;
};

// The Haskell name of the foreign import declared for a C symbol.
struct KnownForeignSymbol {
  std::string symbol;
  bool operator==(const KnownForeignSymbol&) const = default;
  std::strong_ordering operator<=>(const KnownForeignSymbol&) const = default;
};
// A C function pointer, called through a dynamic import.
struct DynamicForeignSymbol {
  DynamicWrapper wrapper;
  bool operator==(const DynamicForeignSymbol&) const = default;
  std::strong_ordering operator<=>(const DynamicForeignSymbol&) const = default;
};
using ForeignSymbol = std::variant<KnownForeignSymbol, DynamicForeignSymbol>;

// The name map of a wrapper body: each argument's escaped name to the
// variable that holds its C value at the call.
using NameMap = std::map<std::string, std::string>;

// The variables a wrapper body binds for the value of a nullable variable:
// "j" or "maybe" followed by the variable with its first letter upper-cased.
std::string justVariable(const std::string& var);
std::string maybeVariable(const std::string& var);

struct Signature {
  gir::Callable signatureCallable;
  // "MonadIO m", then the constraints of the parameters in order.
  std::vector<std::string> signatureConstraints;
  // One entry per parameter: the argument it stands for (none for the
  // function pointer of a dynamic wrapper) and its type text.
  std::vector<std::pair<std::optional<gir::Arg>, std::string>> signatureArgTypes;
  std::string signatureReturnType;  // "m" applied to the output type
  bool operator==(const Signature&) const = default;
};

// The argument at an index taken from GIR data; an index that names no
// argument ends the run (`what` says whose index it is).
const gir::Arg& argAtIndex(const gir::Callable& callable, int64_t index, std::string_view what);

// Ends the run when some array length, closure or destroy index of the
// callable (or of its result) names no argument; `label` names the callable.
void checkCallableIndices(const gir::Callable& callable, std::string_view label);

// A C array whose length is held in another argument: not zero-terminated,
// no fixed size, a length index.
bool hasLengthArgument(const gir::Type& t);

// The wrapper drops the C result: skipped, or the gboolean of a throwing call.
bool skipRetVal(const gir::Callable& callable);

// The argument is passed or returned as Maybe: declared nullable and its
// foreign value is a pointer.
bool wrapMaybe(codegen::CodeGen& cg, const gir::Arg& arg);

// (array argument, its length argument) for every array with a length
// argument, the last array first.
std::vector<std::pair<gir::Arg, gir::Arg>> arrayLengthsMap(const gir::Callable& callable);

// The length arguments of arrayLengthsMap, then that of a length-counted
// array result. Duplicates are kept.
std::vector<gir::Arg> arrayLengths(const gir::Callable& callable);

// (the in-arguments the wrapper takes, the arguments it fills in itself).
std::pair<std::vector<gir::Arg>, std::vector<gir::Arg>> callableHInArgs(const gir::Callable& callable,
                                                                         marshal::ExposeClosures expose);

// The out and in-out arguments the wrapper returns (array lengths excluded).
std::vector<gir::Arg> callableHOutArgs(const gir::Callable& callable);

// Whether the wrapper takes the argument as the C pointer it passes to C: a
// dynamic wrapper does for an argument that a callback gets as the C pointer
// (marshal::passedAsCPointer), as it stands for a callback of the callback's
// Haskell type.
bool takesCPointer(const ForeignSymbol& symbol, const gir::Arg& arg);

// (constraints, parameter types) of the arguments of the wrapper calling
// `symbol`; restarts the type variables first.
std::pair<std::vector<std::string>, std::vector<std::string>> inArgInterfaces(codegen::CodeGen& cg,
                                                                              const std::vector<gir::Arg>& args,
                                                                              const ForeignSymbol& symbol,
                                                                              marshal::ExposeClosures expose);

// The output type: the result (unless dropped), then the out-arguments.
codegen::TypeRep hOutType(codegen::CodeGen& cg, const gir::Callable& callable,
                          const std::vector<gir::Arg>& outArgs);

Signature callableSignature(codegen::CodeGen& cg, const gir::Callable& callable, const ForeignSymbol& symbol,
                            marshal::ExposeClosures expose);

util::Show toShow(const DynamicWrapper& w);
util::Show toShow(const ForeignSymbol& s);
util::Show toShow(const Signature& s);

}  // namespace corvane::gen
