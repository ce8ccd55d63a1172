#include "load/overrides.h"

namespace corvane::load {

const Overrides& defaultOverrides() {
  static const Overrides empty;
  return empty;
}

namespace {

// Keys of either map; a's value where both have the key.
template <class K, class V>
std::map<K, V> leftBiasedUnion(const std::map<K, V>& a, const std::map<K, V>& b) {
  std::map<K, V> out = a;
  out.insert(b.begin(), b.end());  // insert keeps an existing entry
  return out;
}

template <class T>
std::set<T> setUnion(const std::set<T>& a, const std::set<T>& b) {
  std::set<T> out = a;
  out.insert(b.begin(), b.end());
  return out;
}

}  // namespace

Overrides mergeOverrides(const Overrides& a, const Overrides& b) {
  Overrides out;
  out.ignoredElems = a.ignoredElems;
  for (const auto& [name, elems] : b.ignoredElems) out.ignoredElems[name].insert(elems.begin(), elems.end());
  out.ignoredAPIs = setUnion(a.ignoredAPIs, b.ignoredAPIs);
  out.sealedStructs = setUnion(a.sealedStructs, b.sealedStructs);
  out.allocInfo = leftBiasedUnion(a.allocInfo, b.allocInfo);
  out.pkgConfigMap = leftBiasedUnion(a.pkgConfigMap, b.pkgConfigMap);
  out.cabalPkgVersion = b.cabalPkgVersion ? b.cabalPkgVersion : a.cabalPkgVersion;
  out.nsChooseVersion = leftBiasedUnion(a.nsChooseVersion, b.nsChooseVersion);
  out.girFixups = a.girFixups;
  out.girFixups.insert(out.girFixups.end(), b.girFixups.begin(), b.girFixups.end());
  out.onlineDocsMap = leftBiasedUnion(a.onlineDocsMap, b.onlineDocsMap);
  return out;
}

Overrides mergeAllOverrides(const std::vector<Overrides>& records) {
  // The merge is associative, so a left fold gives the right-nested result.
  Overrides out;
  for (const auto& r : records) out = mergeOverrides(out, r);
  return out;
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
