// Walks along the class hierarchy of the loaded APIs.
#pragma once

#include <vector>

#include "codegen/code_gen.h"
#include "gir/basic_types.h"

namespace corvane::gen {

// The ancestors of the object `name`, nearest first, along objParent; a
// parent GObject.InitiallyUnowned is replaced by GObject.Object. A name that
// is not an object has none; a parent that is not an object is listed and
// ends the walk. A name missing from the loaded APIs, or a cycle, ends the
// run.
std::vector<gir::Name> instanceTree(const codegen::CodeGen& cg, const gir::Name& name);

}  // namespace corvane::gen
