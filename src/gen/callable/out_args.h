// The memory that a wrapper allocates for out and in-out arguments before the
// call, and the lines after the call that keep the managed values passed to
// C alive until it has returned.
#pragma once

#include <string>
#include <vector>

#include "codegen/code_gen.h"
#include "gir/arg.h"

namespace corvane::gen {

// Allocates the cell (or, for a caller-allocated argument, the value) that C
// fills; gives the variable passed to C, the argument's escaped name.
std::string allocOutArg(codegen::CodeGen& cg, const gir::Arg& arg);

// After convertInArg gave `converted`: a cell holding that value, passed to C
// as converted + "'"; a caller-allocated argument passes `converted` itself.
std::string allocInoutArg(codegen::CodeGen& cg, const gir::Arg& arg, const std::string& converted);

// One touchManagedPtr line per in or in-out argument of a managed type (or a
// container of managed values).
void touchInArgs(codegen::CodeGen& cg, const std::vector<gir::Arg>& args);

}  // namespace corvane::gen
