// The first statements of a wrapper body: the lengths of the lists passed
// with a separate length argument, with the check that lists sharing one
// length agree, and the conversion of each in-argument to its C value.
#pragma once

#include <string>
#include <vector>

#include "codegen/code_gen.h"
#include "gir/arg.h"
#include "gir/basic_types.h"
#include "gir/callable.h"

namespace corvane::gen {

// For every array that the wrapper takes (`hInArgs`) and that has a length
// argument: binds the length variable from the last such array in argument
// order, and checks every earlier one against the array after it. `name`
// labels the error text of the check.
void bindInArrayLengths(codegen::CodeGen& cg, const gir::Name& name, const gir::Callable& callable,
                        const std::vector<gir::Arg>& hInArgs);

// Converts the Haskell value of an in-argument to its C value and gives the
// variable holding it; a nullable argument is converted inside a case on its
// Maybe and gives "maybe" + its name.
std::string convertInArg(codegen::CodeGen& cg, const gir::Arg& arg);

// As convertInArg for an argument whose Haskell value is its C value: the
// value itself, or the case on its Maybe.
std::string passInArg(codegen::CodeGen& cg, const gir::Arg& arg);

}  // namespace corvane::gen
