/*
 * Renders the reader state and the OS type as Show values, for printing and comparison in
 * messages.
 */
#include "overrides/parser_state.h"

namespace corvane::overrides {

util::Show toShow(const ParserState& s) {
  std::vector<util::Show> flags;
  // The flags are listed in their stored order, innermost condition first.
  for (bool f : s.flags) flags.push_back(util::toShow(f));
  return util::Show::record("ParserState",
                            {{"currentNS", util::toShow(s.currentNS)}, {"flags", util::Show::list(std::move(flags))}});
}

util::Show toShow(OSType os) {
  switch (os) {
    case OSType::Linux:
      return util::Show::atom("Linux");
    case OSType::OSX:
      return util::Show::atom("OSX");
    case OSType::Windows:
      return util::Show::atom("Windows");
  }
  // This line is reached only by a value that is none of the three enumerators.
  return util::Show::atom("Linux");
}

}  // namespace corvane::overrides
