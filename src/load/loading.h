// Loading a namespace: its GIR file and, transitively, those of every
// namespace it includes, edited by the GIR rules, parsed with the aliases of
// all documents known, and completed from the typelibs.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gir/xml.h"
#include "load/api.h"
#include "load/gir_rules.h"

namespace corvane::load {

// Rule-edited documents of the dependencies, by the include pair they were
// read for.
using LoadedDocuments = std::map<IncludePair, gir::Document>;

// The (name, version) pairs of the root's "include" children (in any XML
// namespace) that have both attributes.
std::set<IncludePair> documentIncludes(const gir::Document& document);

// Reads every pair reachable from `pending` that `loaded` does not hold yet,
// smallest pending pair first, each document edited by the rules right after
// it is read, and returns `loaded` with them added.
LoadedDocuments loadGIRDependencies(bool verbose, std::set<IncludePair> pending, LoadedDocuments loaded,
                                    const std::vector<std::string>& extraDirectories,
                                    const std::vector<GIRRule>& rules);

// The namespace's information and that of its dependencies (in ascending order
// of the include pairs they were read for), with every typelib required and
// the records completed from them. Every failure ends the run; when a load has
// several faults, the first in loading order is the one reported.
std::pair<GIRInfo, std::vector<GIRInfo>> loadGIRInfo(bool verbose, const std::string& namespace_,
                                                     const std::optional<std::string>& version,
                                                     const std::vector<std::string>& extraDirectories,
                                                     const std::vector<GIRRule>& rules);

// One document alone: no rules, no includes, no aliases, no typelibs; the
// values the completion would fill keep their placeholders.
GIRInfo loadRawGIRInfo(bool verbose, const std::string& namespace_, const std::optional<std::string>& version,
                       const std::vector<std::string>& extraDirectories);

}  // namespace corvane::load
