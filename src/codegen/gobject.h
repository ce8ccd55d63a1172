// Whether a type is a GObject: an object whose parent chain reaches
// GObject.Object, or an interface with a prerequisite that does. Entries are
// looked up in the loaded APIs; a missing one ends the run, and so does a
// cycle in the parents or prerequisites.
#pragma once

#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "load/api.h"

namespace corvane::codegen {

// GObject.Object.
const gir::Name& gobjectRootName();

// True when `name` is `parent` or descends from it: along the parent chain of
// an object, through every prerequisite of an interface (all looked up before
// any is searched, and all searched).
bool apiDoParentSearch(const CodeGen& cg, const gir::Name& parent, const gir::Name& name, const load::API& api);

bool apiIsGObject(const CodeGen& cg, const gir::Name& name, const load::API& api);
bool nameIsGObject(const CodeGen& cg, const gir::Name& name);
// False, without any lookup, for every type but TInterface.
bool isGObject(const CodeGen& cg, const gir::Type& type);

}  // namespace corvane::codegen
