// Overloaded access to the methods and signals of objects, interfaces,
// structs and unions: the method-resolution type family and its instances,
// the method information instances and the type-level signal lists. All of it
// is written inside the caller's overloading block.
#pragma once

#include <string>
#include <vector>

#include "codegen/code_gen.h"
#include "gen/types/inheritance.h"
#include "gir/basic_types.h"
#include "gir/interface.h"
#include "gir/method.h"
#include "gir/object.h"

namespace corvane::gen {

// The information type of the owner's method as the current module names it:
// the owner's type name, the method's label with its first letter upper-cased
// and "MethodInfo", qualified by the owner's module.
std::string methodInfoTypeName(codegen::CodeGen& cg, const gir::Name& owner, const gir::Method& method);

// The method-resolution type family of the type over the ordinary methods of
// the list (each with its owner), the label, record-field and method-proxy
// instances, and the summary of the methods in the methods section.
void genMethodList(codegen::CodeGen& cg, const gir::Name& name, const std::vector<OwnedMethod>& methods);

// The information type of a generated ordinary method and its
// OverloadedMethod and OverloadedMethodInfo instances; the method carries the
// callable its wrapper was generated from (instance argument first).
void genMethodInfo(codegen::CodeGen& cg, const gir::Name& owner, const gir::Method& method);
// The same information type for a method whose generation failed, with
// instances that report the method as unsupported.
void genUnsupportedMethodInfo(codegen::CodeGen& cg, const gir::Name& owner, const gir::Method& method);

// The type-level signal list over the type's own and inherited signals; an
// object that does not descend from GObject.Object gets none.
void genObjectSignals(codegen::CodeGen& cg, const gir::Name& name, const gir::Object& object);
void genInterfaceSignals(codegen::CodeGen& cg, const gir::Name& name, const gir::Interface& iface);

}  // namespace corvane::gen
