// The newtype over the runtime's managed pointer that represents every
// object, interface, struct and union, and the GValue instance of objects
// and interfaces, boxed structs and unions.
#pragma once

#include <string>

#include "codegen/code_gen.h"
#include "gir/basic_types.h"

namespace corvane::gen {

// "newtype T = T (SP.ManagedPtr T)" and its ManagedPtrNewtype instance; the
// heads also go to the boot file.
void genManagedPtrNewtype(codegen::CodeGen& cg, const std::string& typeName);

// The documented IsGValue instance of (Maybe T): the GType expression, and
// the functions that wrap a C pointer (given T's constructor), read a pointer
// out of a GValue and store one into it.
void genGValueInstance(codegen::CodeGen& cg, const gir::Name& name, const std::string& gtype,
                       const std::string& wrap, const std::string& getter, const std::string& setter);

// The same instance for a boxed struct or union, with its own comment.
void genBoxedGValueInstance(codegen::CodeGen& cg, const gir::Name& name, const std::string& gtype);

}  // namespace corvane::gen
