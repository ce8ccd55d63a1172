#include "gen/moved_items.h"

#include <set>
#include <string>
#include <vector>

namespace corvane::gen {

namespace {

void dropMovedMethods(std::vector<gir::Method>& methods) {
  std::erase_if(methods, [](const gir::Method& m) { return m.methodMovedTo.has_value(); });
}

}  // namespace

std::optional<load::API> dropMovedItems(load::API api) {
  if (const auto* f = api.as<load::APIFunction>()) {
    if (f->value.fnMovedTo) return std::nullopt;
  } else if (auto* i = std::get_if<load::APIInterface>(&api.v)) {
    dropMovedMethods(i->value.ifMethods);
  } else if (auto* o = std::get_if<load::APIObject>(&api.v)) {
    dropMovedMethods(o->value.objMethods);
  } else if (auto* s = std::get_if<load::APIStruct>(&api.v)) {
    dropMovedMethods(s->value.structMethods);
  } else if (auto* u = std::get_if<load::APIUnion>(&api.v)) {
    dropMovedMethods(u->value.unionMethods);
  }
  return api;
}

APIEntry dropDuplicatedFields(gir::Name name, load::API api) {
  if (auto* flags = std::get_if<load::APIFlags>(&api.v)) {
    std::set<std::string> seen;
    std::vector<gir::EnumerationMember> kept;
    for (auto& m : flags->value.enumeration.enumMembers)
      if (seen.insert(m.enumMemberName).second) kept.push_back(std::move(m));
    flags->value.enumeration.enumMembers = std::move(kept);
  }
  return {std::move(name), std::move(api)};
}

}  // namespace corvane::gen
