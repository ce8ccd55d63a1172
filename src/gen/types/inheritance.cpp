#include "gen/types/inheritance.h"

#include <algorithm>

#include "codegen/gobject.h"
#include "load/api.h"
#include "util/errors.h"

namespace corvane::gen {

namespace {

// The first ancestor that is the entry itself or repeats an earlier one.
const gir::Name& firstRepeat(const gir::Name& name, const std::vector<gir::Name>& ancestors) {
  for (auto it = ancestors.begin(); it != ancestors.end(); ++it) {
    if (*it == name || std::find(ancestors.begin(), it, *it) != it) return *it;
  }
  return ancestors.back();
}

}  // namespace

std::vector<gir::Name> instanceTree(const codegen::CodeGen& cg, const gir::Name& name) {
  static const gir::Name initiallyUnowned{"GObject", "InitiallyUnowned"};
  std::vector<gir::Name> ancestors;
  gir::Name current = name;
  while (true) {
    const auto* object = cg.findAPIByName(current).as<load::APIObject>();
    if (!object || !object->value.objParent) break;
    const gir::Name& declared = *object->value.objParent;
    gir::Name parent = declared == initiallyUnowned ? codegen::gobjectRootName() : declared;
    ancestors.push_back(parent);
    // More ancestors than loaded entries means one came round again; only
    // then is the list searched for it, so a long chain stays linear.
    if (ancestors.size() > cg.getAPIs().size() + 1) {
      const gir::Name& repeated = firstRepeat(name, ancestors);
      util::fatal("Cycle in the parents of " + name.namespace_ + "." + name.name + " at " + repeated.namespace_ +
                  "." + repeated.name);
    }
    current = std::move(parent);
  }
  return ancestors;
}

}  // namespace corvane::gen
