// Properties of objects and interfaces.
#pragma once

#include <vector>

#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "gir/interface.h"
#include "gir/method.h"
#include "gir/object.h"
#include "gir/property.h"

namespace corvane::gen {

// The attribute list over the type's own and inherited properties and the
// accessors of its own; failures of single properties are caught inside.
void genObjectProperties(codegen::CodeGen& cg, const gir::Name& name, const gir::Object& object);
void genInterfaceProperties(codegen::CodeGen& cg, const gir::Name& name, const gir::Interface& iface);

// The namespaced attribute labels of the type's properties.
void genNamespacedPropLabels(codegen::CodeGen& cg, const gir::Name& name, const std::vector<gir::Property>& properties,
                             const std::vector<gir::Method>& methods);

}  // namespace corvane::gen
