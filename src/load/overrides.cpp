/*
 * Gives the overrides record its empty value, merge, entry count and printed form. mergeInto does
 * the merging: it adds b into a field by field. Sets unite, maps keep a's entries, the package
 * version takes b's when set, and rules are appended. mergeOverrides applies mergeInto to a copy
 * of a, and mergeAllOverrides applies it to each record in turn, starting from an empty one.
 */
#include "load/overrides.h"

namespace corvane::load {

const Overrides& defaultOverrides() {
  // Built once, on the first call, and shared by every caller.
  static const Overrides empty;
  return empty;
}

namespace {

// Keys of either map; a's value where both have the key.
template <class K, class V>
void leftBiasedUnion(std::map<K, V>& a, const std::map<K, V>& b) {
  a.insert(b.begin(), b.end());  // insert keeps an existing entry
}

}  // namespace

void mergeInto(Overrides& a, const Overrides& b) {
  // Sets under the same key unite, so a {X:{f}} merged with b {X:{g}} gives X:{f,g}; operator[]
  // creates the entry for a key only b has.
  for (const auto& [name, elems] : b.ignoredElems) a.ignoredElems[name].insert(elems.begin(), elems.end());
  a.ignoredAPIs.insert(b.ignoredAPIs.begin(), b.ignoredAPIs.end());
  a.sealedStructs.insert(b.sealedStructs.begin(), b.sealedStructs.end());
  leftBiasedUnion(a.allocInfo, b.allocInfo);
  leftBiasedUnion(a.pkgConfigMap, b.pkgConfigMap);
  // Over a list, this makes the last record that has a version win.
  if (b.cabalPkgVersion) a.cabalPkgVersion = b.cabalPkgVersion;
  leftBiasedUnion(a.nsChooseVersion, b.nsChooseVersion);
  // Appending keeps a's rules ahead of b's.
  a.girFixups.insert(a.girFixups.end(), b.girFixups.begin(), b.girFixups.end());
  leftBiasedUnion(a.onlineDocsMap, b.onlineDocsMap);
}

Overrides mergeOverrides(const Overrides& a, const Overrides& b) {
  Overrides out = a;
  mergeInto(out, b);
  return out;
}

Overrides mergeAllOverrides(const std::vector<Overrides>& records) {
  // The merge is associative, so a left fold gives the right-nested result.
  Overrides out;
  for (const auto& r : records) mergeInto(out, r);
  return out;
}

size_t entryCount(const Overrides& o) {
  size_t n = o.ignoredAPIs.size() + o.sealedStructs.size() + o.allocInfo.size() + o.pkgConfigMap.size() +
             (o.cabalPkgVersion ? 1 : 0) + o.nsChooseVersion.size() + o.girFixups.size() + o.onlineDocsMap.size();
  // Counts members, not keys: {X:{f,g}} adds 2, and a key with an empty set adds 0.
  for (const auto& [name, elems] : o.ignoredElems) n += elems.size();
  return n;
}

util::Show toShow(const Overrides& o) {
  using util::toShow;
  return util::Show::record("Overrides", {{"ignoredElems", toShow(o.ignoredElems)},
                                          {"ignoredAPIs", toShow(o.ignoredAPIs)},
                                          {"sealedStructs", toShow(o.sealedStructs)},
                                          {"allocInfo", toShow(o.allocInfo)},
                                          {"pkgConfigMap", toShow(o.pkgConfigMap)},
                                          {"cabalPkgVersion", toShow(o.cabalPkgVersion)},
                                          {"nsChooseVersion", toShow(o.nsChooseVersion)},
                                          {"girFixups", toShow(o.girFixups)},
                                          {"onlineDocsMap", toShow(o.onlineDocsMap)}});
}

}  // namespace corvane::load
