// The configuration of one generation run.
#pragma once

#include <string>

#include "load/overrides.h"
#include "util/show.h"

namespace corvane::codegen {

struct Config {
  std::string modName;     // the GIR namespace being generated, e.g. Gtk
  std::string modVersion;  // its version
  std::string ghcPkgName;  // the binding package being generated
  std::string ghcPkgVersion;
  bool verbose = false;
  load::Overrides overrides;  // merged
};

util::Show toShow(const Config& c);

}  // namespace corvane::codegen
