/*
 * Asks pkg-config for the installed version of a package through "pkg-config --modversion".
 * tryPkgConfig makes one query and accepts only a single line of output. pkgConfigCandidates lists
 * the package names to try for a GIR namespace. pkgConfigGetVersion queries them all in that order
 * and returns the first answer.
 */
#include "overrides/pkg_config.h"

#include <iostream>

#include "util/process.h"
#include "util/unicode.h"
#include "util/utf8.h"

namespace corvane::overrides {

namespace {

// The output as text: bytes that are not UTF-8 become U+FFFD.
std::string outputText(const std::string& bytes) {
  if (!util::validateUtf8(bytes)) return bytes;
  std::string text;
  for (size_t pos = 0; pos < bytes.size();) util::appendUtf8(text, util::nextCodePoint(bytes, pos));
  return text;
}

}  // namespace

PkgConfigResult tryPkgConfig(const std::string& package) {
  // A name starting with "-" is never run, because pkg-config would read it as an option instead
  // of a package.
  if (!package.empty() && package[0] == '-') return std::nullopt;
  const util::ProcessResult run = util::runProcess("pkg-config", {"--modversion", package});
  if (!run.succeeded()) return std::nullopt;
  const std::string& out = run.standardOutput;
  // Exactly one line: a "\n" may end it, and no other "\n" may occur.
  const size_t newline = out.find('\n');
  // "4.6.1\n" is accepted, since its newline is the last byte. "4.6.1" with no newline is accepted
  // as well. An empty output and "4.6\nx" are rejected.
  if (out.empty() || (newline != std::string::npos && newline + 1 != out.size())) return std::nullopt;
  return std::make_pair(package, outputText(out.substr(0, newline)));
}

std::vector<std::string> pkgConfigCandidates(const std::string& nsName, const std::string& nsVersion,
                                             const std::vector<std::string>& packages,
                                             const std::map<std::string, std::string>& pkgConfigMap) {
  // For example, nsName "Gtk" with version "3.0", no map entry and packages {"p"} gives {"p",
  // "gtk-3.0", "gtk"}. If the map sends "gtk" to "q", the result is {"q-3.0", "q"} and the
  // packages are ignored.
  const std::string lowered = util::toLowerFull(nsName);
  if (auto it = pkgConfigMap.find(lowered); it != pkgConfigMap.end())
    return {it->second + "-" + nsVersion, it->second};
  std::vector<std::string> candidates = packages;
  candidates.push_back(lowered + "-" + nsVersion);
  candidates.push_back(lowered);
  return candidates;
}

PkgConfigResult pkgConfigGetVersion(const std::string& nsName, const std::string& nsVersion,
                                    const std::vector<std::string>& packages, bool verbose,
                                    const std::map<std::string, std::string>& pkgConfigMap) {
  if (verbose) std::cout << "Querying pkg-config for " << nsName << " version " << nsVersion << std::endl;
  PkgConfigResult first;
  // Every candidate is queried, even after one has answered.
  for (const auto& candidate : pkgConfigCandidates(nsName, nsVersion, packages, pkgConfigMap)) {
    PkgConfigResult result = tryPkgConfig(candidate);
    // Only the earliest candidate that answered is kept; later answers are discarded.
    if (!first) first = std::move(result);
  }
  return first;
}

}  // namespace corvane::overrides
