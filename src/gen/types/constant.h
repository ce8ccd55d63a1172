// Constants, generated into the namespace's shared Constants module.
#pragma once

#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "gir/constant.h"

namespace corvane::gen {

void genConstant(codegen::CodeGen& cg, const gir::Name& name, const gir::Constant& constant);

}  // namespace corvane::gen
