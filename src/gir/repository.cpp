#include "gir/repository.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "util/errors.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/show.h"
#include "util/text.h"

namespace corvane::gir {
namespace {

using util::joinPath;

const char* const kFixedGirDirectory = "/opt/homebrew/share/gir-1.0";

// Whether a text may become part of a file name without leaving its
// directory; the empty text only makes a shorter name.
bool isSafeComponent(const std::string& text) { return text.empty() || util::isSafePathComponent(text); }

std::string girFileName(const std::string& namespace_, const std::string& version) {
  return namespace_ + "-" + version + ".gir";
}

bool isExistingFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The data directories of the XDG base directory rules. Entries that are empty
// or relative are not data directories and are ignored.
std::vector<std::string> xdgDataDirectories() {
  const char* value = std::getenv("XDG_DATA_DIRS");
  const std::string dirs = value && *value ? value : "/usr/local/share/:/usr/share/";
  std::vector<std::string> result;
  for (auto& entry : util::splitOn(':', dirs))
    if (!entry.empty() && entry.front() == '/') result.push_back(std::move(entry));
  return result;
}

// The greatest "<namespace>-<version>" among the directory's ".gir" entries,
// as a version. A path that is no directory, or a directory that cannot be
// listed, has none.
std::optional<std::string> greatestVersionIn(const std::string& directory, const std::string& namespace_) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), ::closedir);
  if (!dir) return std::nullopt;
  const std::string prefix = namespace_ + "-";
  const std::string extension = ".gir";
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || !util::endsWith(name, extension)) continue;
    const std::string base = name.substr(0, name.size() - extension.size());
    if (!util::startsWith(base, prefix)) continue;
    std::string candidate = base.substr(prefix.size());
    if (!best || candidate > *best) best = std::move(candidate);
  }
  return best;
}

std::optional<std::string> probe(const std::string& directory, const std::string& namespace_,
                                 const std::optional<std::string>& version) {
  if (version) {
    const std::string path = joinPath(directory, girFileName(namespace_, *version));
    if (isExistingFile(path)) return path;
    return std::nullopt;
  }
  const auto chosen = greatestVersionIn(directory, namespace_);
  if (!chosen) return std::nullopt;
  return joinPath(directory, girFileName(namespace_, *chosen));
}

}  // namespace

std::vector<std::string> girSearchPath(const std::vector<std::string>& extraDirectories) {
  std::vector<std::string> path = extraDirectories;
  if (path.empty()) {
    // An empty entry (from "X=$X:/dir") is skipped: it must not make the
    // current directory a source of GIR files.
    if (const char* value = std::getenv("CORVANE_GIR_SEARCH_PATH"))
      for (auto& entry : util::splitOn(':', value))
        if (!entry.empty()) path.push_back(std::move(entry));
  }
  for (const auto& dir : xdgDataDirectories()) path.push_back(joinPath(dir, "gir-1.0"));
  path.push_back(kFixedGirDirectory);
  return path;
}

std::optional<std::string> findGirFile(const std::string& namespace_, const std::optional<std::string>& version,
                                       const std::vector<std::string>& searchPath) {
  if (!isSafeComponent(namespace_) || (version && !isSafeComponent(*version))) return std::nullopt;
  for (const auto& directory : searchPath)
    if (auto path = probe(directory, namespace_, version)) return path;
  return std::nullopt;
}

std::string locateGiRepository(bool verbose, const std::string& namespace_, const std::optional<std::string>& version,
                               const std::vector<std::string>& extraDirectories) {
  const std::vector<std::string> searchPath = girSearchPath(extraDirectories);
  auto path = findGirFile(namespace_, version, searchPath);
  if (!path) {
    util::fatal("Did not find a GI repository for " + namespace_ + (version ? "-" + *version : std::string()) +
                " in " + util::tshow(searchPath) + ".");
  }
  if (verbose) {
    const std::string line = "Loading GI repository: " + *path + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  return std::move(*path);
}

Document readGirFile(const std::string& path, const RootChildHook& onRootChild) {
  // The XML reader decodes the bytes by the document's own encoding
  // declaration (UTF-8 when there is none) and refuses what does not decode.
  const std::string bytes = util::readFileBytes(path);
  auto doc = parseXml(bytes, path, onRootChild);
  if (!doc.ok()) util::fatal(doc.error());
  return std::move(doc).value();
}

Document readGiRepository(bool verbose, const std::string& namespace_, const std::optional<std::string>& version,
                          const std::vector<std::string>& extraDirectories) {
  return readGirFile(locateGiRepository(verbose, namespace_, version, extraDirectories));
}

}  // namespace corvane::gir
