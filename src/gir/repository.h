// Finding and reading the GIR file of a namespace on the GIR search path.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gir/xml.h"

namespace corvane::gir {

// The directories searched for GIR files, in order: `extraDirectories` (or,
// when empty, the non-empty pieces of CORVANE_GIR_SEARCH_PATH), each XDG
// data directory joined with "gir-1.0", then "/opt/homebrew/share/gir-1.0".
std::vector<std::string> girSearchPath(const std::vector<std::string>& extraDirectories);

// The path of the GIR file of `namespace_` in the first directory of
// `searchPath` that has one: "<namespace>-<version>.gir" when a version is
// given, otherwise the greatest version (plain text order) among the
// directory's "<namespace>-*.gir" entries. Nothing when no directory has one.
std::optional<std::string> findGirFile(const std::string& namespace_, const std::optional<std::string>& version,
                                       const std::vector<std::string>& searchPath);

// Finds the namespace's GIR file (see findGirFile) and announces the path on
// standard output when verbose. Not found ends the run.
std::string locateGiRepository(bool verbose, const std::string& namespace_, const std::optional<std::string>& version,
                               const std::vector<std::string>& extraDirectories);

// Parses a GIR file in the encoding it declares, calling the hook with each
// child of the root as it is read. Not a regular file or malformed XML end
// the run; a file that cannot be read raises std::system_error.
Document readGirFile(const std::string& path, const RootChildHook& onRootChild = {});

// readGirFile of locateGiRepository.
Document readGiRepository(bool verbose, const std::string& namespace_, const std::optional<std::string>& version,
                          const std::vector<std::string>& extraDirectories);

}  // namespace corvane::gir
