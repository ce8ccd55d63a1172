/*
 * Rewrites one entry just before generation. A moved function is dropped whole, moved methods are
 * removed from an entry's method list, and flags members that repeat a name are removed.
 */
#include "gen/moved_items.h"

#include <set>
#include <string>
#include <vector>

namespace corvane::gen {

std::optional<load::API> dropMovedItems(load::API api) {
  if (const auto* f = api.as<load::APIFunction>()) {
    // An empty result tells the caller that the whole function entry is gone.
    if (f->value.fnMovedTo) return std::nullopt;
  } else if (std::vector<gir::Method>* methods = entryMethods(api)) {
    std::erase_if(*methods, [](const gir::Method& m) { return m.methodMovedTo.has_value(); });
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
