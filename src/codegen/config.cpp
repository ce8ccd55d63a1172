/*
 * Renders a generation Config as a named record for diagnostics, with labels matching the member
 * names and overrides shown through load::toShow.
 */
#include "codegen/config.h"

namespace corvane::codegen {

util::Show toShow(const Config& c) {
  using util::Show;
  return Show::record("Config", {{"modName", Show::string(c.modName)},
                                 {"modVersion", Show::string(c.modVersion)},
                                 {"ghcPkgName", Show::string(c.ghcPkgName)},
                                 {"ghcPkgVersion", Show::string(c.ghcPkgVersion)},
                                 {"verbose", util::toShow(c.verbose)},
                                 {"overrides", load::toShow(c.overrides)}});
}

}  // namespace corvane::codegen
