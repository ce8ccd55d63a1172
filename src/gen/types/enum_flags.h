// Enumerations and flags types, generated into the namespace's shared Enums
// and Flags modules.
#pragma once

#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "gir/enum_flags.h"

namespace corvane::gen {

void genEnum(codegen::CodeGen& cg, const gir::Name& name, const gir::Enumeration& enumeration);
// The enumeration held by the flags type.
void genFlags(codegen::CodeGen& cg, const gir::Name& name, const gir::Enumeration& flags);

}  // namespace corvane::gen
