// The module of one GIR interface.
#pragma once

#include <vector>

#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "gir/interface.h"

namespace corvane::gen {

// The wrapper type; for a GObject interface its type instances, GValue
// instance and property code, otherwise its own Is-class and wrapped-pointer
// instances; then the method list, every method that is not a namespace-level
// function, every signal (each under its own handler) and the signal list.
void genInterface(codegen::CodeGen& cg, const gir::Name& name, const gir::Interface& iface);

// The parent types of a GObject interface: each prerequisite that is a
// GObject followed by its ancestors, each name once, at its first place.
std::vector<gir::Name> interfaceParents(const codegen::CodeGen& cg, const std::vector<gir::Name>& prerequisites);

}  // namespace corvane::gen
