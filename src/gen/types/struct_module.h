// The modules of GIR records (structs) and unions.
#pragma once

#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "gir/struct.h"
#include "gir/union.h"

namespace corvane::gen {

// The wrapper type, its boxed or wrapped-pointer code, the zero constructor,
// the fields, every method that is not a namespace-level function, and the
// method list of the methods that were generated. A failed method leaves a
// "-- XXX" line and the error. A boxed type without a type-init function ends
// the run.
void genStruct(codegen::CodeGen& cg, const gir::Name& name, const gir::Struct& s);
void genUnion(codegen::CodeGen& cg, const gir::Name& name, const gir::Union& u);

}  // namespace corvane::gen
