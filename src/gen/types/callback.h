// Callback types, generated into the namespace's shared Callbacks module.
#pragma once

#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "gir/callback.h"

namespace corvane::gen {

void genCallback(codegen::CodeGen& cg, const gir::Name& name, const gir::Callback& callback);

}  // namespace corvane::gen
