// The comment block before every wrapper that records how the callable was
// read from the introspection data.
#pragma once

#include <string_view>

#include "codegen/code_gen.h"
#include "gir/callable.h"
#include "util/show.h"

namespace corvane::gen {

// One group: the arguments, the array length arguments and the return type
// pretty-printed, the throws and skip-return flags, and a warning when a
// result other than a gboolean is skipped.
void writeCallableDump(codegen::CodeGen& cg, const gir::Callable& callable);

// "-- label: " and the first line of the value's pretty form; further lines
// indented to start under the value.
void writeDumpField(codegen::CodeGen& cg, std::string_view label, const util::Show& value);

}  // namespace corvane::gen
