#include "gen/types/properties.h"

namespace corvane::gen {

// Will write the object's attribute list and property accessors; writes
// nothing yet.
void genObjectProperties(codegen::CodeGen&, const gir::Name&, const gir::Object&) {}

// Will write the interface's attribute list and property accessors; writes
// nothing yet.
void genInterfaceProperties(codegen::CodeGen&, const gir::Name&, const gir::Interface&) {}

// Will write the namespaced property labels; writes nothing yet.
void genNamespacedPropLabels(codegen::CodeGen&, const gir::Name&, const std::vector<gir::Property>&,
                             const std::vector<gir::Method>&) {}

}  // namespace corvane::gen
