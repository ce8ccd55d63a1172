// After the call: the out-array lengths are read, the C result and the
// out-arguments become Haskell values (C arrays unpacked with their lengths),
// and containers whose ownership passed to the wrapper are released.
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

namespace corvane::gen {

// Applied to the variable of a length argument: the identity, or util::prime
// when the length was peeked after the call.
using LengthNaming = std::function<std::string(const std::string&)>;

// "n' <- peek n" for every out or in-out length argument, once per name.
void peekOutArrayLengths(codegen::CodeGen& cg, const gir::Callable& callable, const NameMap& nameMap);

// Converts "result"; none when the wrapper drops the result or there is
// none. `name` is the wrapper's entry (for the NULL check's text).
std::optional<std::string> convertResult(codegen::CodeGen& cg, const gir::Name& name, const gir::Callable& callable,
                                         const NameMap& nameMap);

// One Haskell variable per out-argument, in order.
std::vector<std::string> unmarshalOutArgs(codegen::CodeGen& cg, const gir::Callable& callable,
                                          const NameMap& nameMap, const std::vector<gir::Arg>& outArgs);

// Unpacks the C array held in `var` (not zero-terminated) by its fixed size
// or its length argument, then releases what the transfer says.
std::string convertOutCArray(codegen::CodeGen& cg, const gir::Callable& callable, const gir::Type& t,
                             const std::string& var, const NameMap& nameMap, gir::Transfer transfer,
                             const LengthNaming& lengthNaming);

}  // namespace corvane::gen
