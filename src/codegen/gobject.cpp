#include "codegen/gobject.h"

#include <algorithm>
#include <vector>

#include "util/errors.h"

namespace corvane::codegen {

namespace {

// The first entry of the chain that repeats an earlier one.
const gir::Name& firstRepeat(const std::vector<gir::Name>& chain) {
  for (size_t i = 1; i < chain.size(); ++i) {
    if (std::find(chain.begin(), chain.begin() + i, chain[i]) != chain.begin() + i) return chain[i];
  }
  return chain.back();
}

// `chain` holds the entries being searched on the way down, to stop at a
// cycle instead of recursing without end. A chain longer than the number of
// loaded entries (and the first, which may be another) must hold one twice, which finds a cycle without searching
// the chain at every step (long parent chains stay linear); the cycle is
// named by the entry that first came round again.
bool parentSearch(const CodeGen& cg, const gir::Name& parent, const gir::Name& name, const load::API& api,
                  std::vector<gir::Name>& chain) {
  if (name == parent) return true;
  chain.push_back(name);
  if (chain.size() > cg.getAPIs().size() + 1) {
    const gir::Name& repeated = firstRepeat(chain);
    util::fatal("Cycle in the parents or prerequisites of " + repeated.namespace_ + "." + repeated.name);
  }
  bool found = false;
  if (const auto* object = api.as<load::APIObject>()) {
    if (const auto& p = object->value.objParent) found = parentSearch(cg, parent, *p, cg.findAPIByName(*p), chain);
  } else if (const auto* iface = api.as<load::APIInterface>()) {
    const std::vector<gir::Name>& prerequisites = iface->value.ifPrerequisites.get();
    std::vector<const load::API*> apis;
    for (const auto& p : prerequisites) apis.push_back(&cg.findAPIByName(p));
    for (size_t i = 0; i < prerequisites.size(); ++i) {
      const bool viaThis = parentSearch(cg, parent, prerequisites[i], *apis[i], chain);
      found = found || viaThis;
    }
  }
  chain.pop_back();
  return found;
}

}  // namespace

const gir::Name& gobjectRootName() {
  static const gir::Name root{"GObject", "Object"};
  return root;
}

bool apiDoParentSearch(const CodeGen& cg, const gir::Name& parent, const gir::Name& name, const load::API& api) {
  std::vector<gir::Name> chain;
  return parentSearch(cg, parent, name, api, chain);
}

bool apiIsGObject(const CodeGen& cg, const gir::Name& name, const load::API& api) {
  return apiDoParentSearch(cg, gobjectRootName(), name, api);
}

bool nameIsGObject(const CodeGen& cg, const gir::Name& name) {
  const load::API& api = cg.findAPIByName(name);
  return apiIsGObject(cg, name, api);
}

bool isGObject(const CodeGen& cg, const gir::Type& type) {
  const auto* iface = type.as<gir::TInterface>();
  if (!iface) return false;
  return nameIsGObject(cg, iface->name);
}

}  // namespace corvane::codegen
