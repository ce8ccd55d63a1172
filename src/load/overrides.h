// The overrides record: what overrides texts ask of loading and generation
// (ignored entries and members, sealed structs, allocation functions, GIR
// rules, documentation locations, package facts), its empty value and its
// merge.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gir/basic_types.h"
#include "gir/documentation.h"
#include "load/gir_rules.h"
#include "util/show.h"

namespace corvane::load {

struct Overrides {
  // Per API entry, the names of its methods and signals to leave out.
  std::map<gir::Name, std::set<std::string>> ignoredElems;
  std::set<gir::Name> ignoredAPIs;
  // Structs whose fields are hidden.
  std::set<gir::Name> sealedStructs;
  std::map<gir::Name, gir::AllocationInfo> allocInfo;
  // Lower-cased namespace name to pkg-config package name.
  std::map<std::string, std::string> pkgConfigMap;
  std::optional<std::string> cabalPkgVersion;
  // Namespace name to the namespace version to use.
  std::map<std::string, std::string> nsChooseVersion;
  // Applied in this order.
  std::vector<GIRRule> girFixups;
  // Namespace name to the base address of its online C documentation.
  std::map<std::string, std::string> onlineDocsMap;

  bool operator==(const Overrides&) const = default;
};

// Every map and set empty, no package version, no rules: the merge's identity.
const Overrides& defaultOverrides();

// The merge a <> b: maps keep a's value for a key both hold (ignoredElems
// unites the sets), sets unite, the package version is b's when b has one,
// and a's rules come before b's. Associative, not commutative.
Overrides mergeOverrides(const Overrides& a, const Overrides& b);

// a becomes a <> b.
void mergeInto(Overrides& a, const Overrides& b);

// r1 <> (r2 <> (... <> (rn <> defaultOverrides))): earlier records win the
// maps, the last package version wins, rules stay in list order.
Overrides mergeAllOverrides(const std::vector<Overrides>& records);

// How many entries the record holds: every ignored member, ignored entry,
// sealed struct, map entry and rule, and the package version when set.
size_t entryCount(const Overrides& o);

util::Show toShow(const Overrides& o);

}  // namespace corvane::load
