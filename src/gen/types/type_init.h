// What ties a generated object or GObject interface type to its GLib type
// and its place in the hierarchy: the type-init import, the TypedObject (and
// GObject) instances, the Is-class with the parent-type list, and the cast.
#pragma once

#include <string>
#include <vector>

#include "codegen/code_gen.h"
#include "gir/basic_types.h"

namespace corvane::gen {

// Writes the declarations for the type `name` whose type-init function is
// `typeInit`, counting as a descendant of `parents` (nearest first), and
// returns the Haskell name of the type-init import ("c_" + typeInit). A parent
// missing from the loaded APIs ends the run.
std::string genObjectTypeInstances(codegen::CodeGen& cg, const gir::Name& name, const std::string& typeInit,
                                   const std::vector<gir::Name>& parents);

}  // namespace corvane::gen
