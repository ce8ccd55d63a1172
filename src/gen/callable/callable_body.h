// The Haskell wrapper function of one C callable: its type signature, its
// parameter line and the body that converts the arguments, calls C, converts
// the results and releases what the call no longer needs.
#pragma once

#include <string>
#include <vector>

#include "codegen/code_gen.h"
#include "gen/callable/callable_signature.h"
#include "gir/arg.h"
#include "gir/basic_types.h"
#include "gir/callable.h"
#include "marshal/conversion.h"

namespace corvane::gen {

// The wrapper's name: lowerName of the entry for a known symbol, "dynamic_"
// + its upperName for a dynamic one.
std::string wrapperName(const gir::Name& name, const ForeignSymbol& symbol);

// Writes the wrapper as one group and gives its name. The callable is the
// one the foreign import was written for.
std::string genCallableBody(codegen::CodeGen& cg, const gir::Name& name, const ForeignSymbol& symbol,
                            const gir::Callable& callable, marshal::ExposeClosures expose);

// Writes the lines preparing one argument for the call and gives the name of
// the value passed to C; `omitted` are the arguments the wrapper fills in
// itself.
std::string marshalCallArgument(codegen::CodeGen& cg, const std::vector<gir::Arg>& omitted, const gir::Arg& arg,
                                marshal::ExposeClosures expose);

}  // namespace corvane::gen
