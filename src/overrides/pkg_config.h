// Installed library versions, asked of the pkg-config program. Every query
// starts the program anew; nothing is cached.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane::overrides {

// (package name as given, version text as printed)
using PkgConfigResult = std::optional<std::pair<std::string, std::string>>;

// Runs "pkg-config --modversion <package>" without a shell. Present only when
// the program succeeds and prints exactly one line, which is kept unchanged
// (no trimming; a carriage return before the line end stays). A package name
// starting with "-" would be read as an option and gives the absent result
// without running anything. A program that cannot be started raises
// std::system_error.
PkgConfigResult tryPkgConfig(const std::string& package);

// The candidate package names of a namespace: with an entry P for the
// lower-cased name in `pkgConfigMap`, P-<version> then P; otherwise the
// namespace's own packages, then <lower-cased name>-<version> and the
// lower-cased name.
std::vector<std::string> pkgConfigCandidates(const std::string& nsName, const std::string& nsVersion,
                                             const std::vector<std::string>& packages,
                                             const std::map<std::string, std::string>& pkgConfigMap);

// Queries every candidate in order and gives the first present result. In
// verbose mode it first writes "Querying pkg-config for <ns> version <v>".
PkgConfigResult pkgConfigGetVersion(const std::string& nsName, const std::string& nsVersion,
                                    const std::vector<std::string>& packages, bool verbose,
                                    const std::map<std::string, std::string>& pkgConfigMap);

}  // namespace corvane::overrides
