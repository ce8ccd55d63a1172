#include "gen/types/inheritance.h"

#include <algorithm>

#include "codegen/gobject.h"
#include "load/api.h"
#include "util/errors.h"

namespace corvane::gen {

std::vector<gir::Name> instanceTree(const codegen::CodeGen& cg, const gir::Name& name) {
  static const gir::Name initiallyUnowned{"GObject", "InitiallyUnowned"};
  std::vector<gir::Name> ancestors;
  gir::Name current = name;
  while (true) {
    const auto* object = cg.findAPIByName(current).as<load::APIObject>();
    if (!object || !object->value.objParent) break;
    const gir::Name& declared = *object->value.objParent;
    gir::Name parent = declared == initiallyUnowned ? codegen::gobjectRootName() : declared;
    if (parent == name || std::find(ancestors.begin(), ancestors.end(), parent) != ancestors.end()) {
      util::fatal("Cycle in the parents of " + name.namespace_ + "." + name.name + " at " + parent.namespace_ +
                  "." + parent.name);
    }
    ancestors.push_back(parent);
    current = std::move(parent);
  }
  return ancestors;
}

}  // namespace corvane::gen
