// The installed namespaces as scripts/generate-all.sh finds them, and the
// inherited overrides it passes to every run, for tests that generate each
// of them as `corvane generate` does.
#pragma once

#include <girepository.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "setup/binding.h"
#include "util/files.h"

namespace corvane::test_common {

struct NsCase {
  std::string ns;
  std::string version;
  friend void PrintTo(const NsCase& c, std::ostream* os) { *os << c.ns << " " << c.version; }
};

// Every GIR file of /usr/share/gir-1.0 whose typelib GIRepository finds.
inline std::vector<NsCase> installedNamespaces() {
  namespace fs = std::filesystem;
  std::vector<NsCase> out;
  const fs::path girDir = "/usr/share/gir-1.0";
  if (!fs::is_directory(girDir)) return out;
  std::vector<std::string> typelibDirs;
  g_irepository_get_default();  // sets the search path up
  for (GSList* l = g_irepository_get_search_path(); l; l = l->next) typelibDirs.push_back(static_cast<char*>(l->data));
  for (const auto& entry : fs::directory_iterator(girDir)) {
    const std::string stem = entry.path().stem().string();
    if (entry.path().extension() != ".gir" || stem.find('-') == std::string::npos) continue;
    bool typelib = false;
    for (const std::string& d : typelibDirs) typelib = typelib || fs::exists(fs::path(d) / (stem + ".typelib"));
    if (!typelib) continue;
    const size_t dash = stem.rfind('-');
    out.push_back({stem.substr(0, dash), stem.substr(dash + 1)});
  }
  std::sort(out.begin(), out.end(),
            [](const NsCase& a, const NsCase& b) { return a.ns + "-" + a.version < b.ns + "-" + b.version; });
  return out;
}

// The overrides files of scripts/overrides, in the order the shell's glob
// gives them.
inline std::vector<setup::TaggedOverride> inheritedOverrides() {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(fs::path(CORVANE_SOURCE_DIR) / "scripts" / "overrides"))
    if (entry.path().extension() == ".overrides") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  std::vector<setup::TaggedOverride> out;
  for (const std::string& f : files) out.push_back({f, util::utf8ReadFile(f)});
  return out;
}

}  // namespace corvane::test_common
