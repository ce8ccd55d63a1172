// Applies the merged overrides to the loaded namespaces: leaves out ignored
// entries, removes ignored methods and signals, hides the fields of sealed
// structs and lays the given allocation functions over the entries' own.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gir/documentation.h"
#include "gir/method.h"
#include "load/api.h"
#include "load/overrides.h"

namespace corvane::load {

// The main namespace's entries by name, and those of all dependencies (an
// earlier dependency wins a name over a later one). Reads only ignoredElems,
// ignoredAPIs, sealedStructs and allocInfo. Cannot fail. The infos are taken
// by value so that a caller done with them can move their entries in.
std::pair<std::map<gir::Name, API>, std::map<gir::Name, API>> filterAPIsAndDeps(
    const Overrides& overrides, GIRInfo main, std::vector<GIRInfo> dependencies);

// The methods whose plain name is not in the set, in their order.
std::vector<gir::Method> dropIgnoredElems(const std::vector<gir::Method>& methods,
                                          const std::set<std::string>& ignored);

// Each of the given operations, unless it is unknown; then the entry's own.
gir::AllocationInfo mergeAllocationInfo(const gir::AllocationInfo& own, const gir::AllocationInfo& given);

}  // namespace corvane::load
