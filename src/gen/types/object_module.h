// The module of one GIR class.
#pragma once

#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "gir/object.h"

namespace corvane::gen {

// The wrapper type with its instances, GValue support, method list, and for
// GObject classes the signal and property code, then every method. A method
// that fails leaves a "-- XXX" line, the error and a placeholder method
// information; any other generation error ends the module.
void genObject(codegen::CodeGen& cg, const gir::Name& name, const gir::Object& object);

}  // namespace corvane::gen
