// The include directive: parses another file as an overrides text of its own
// (fresh reader state) and contributes its record at the include line.
#pragma once

#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "overrides/parser_state.h"

namespace corvane::overrides {

// The files being included, outermost first, by device and inode, so that a
// file including itself (directly or through others) ends the parse with an
// error text instead of recursing without end.
struct IncludeChain {
  std::vector<std::pair<dev_t, ino_t>> files;
  // Whether the text may reach outside itself. When not, an include line and
  // a pkg-config condition fail with an error text, and no file is read and
  // no program started.
  bool external = true;
};

// `path` is used unchanged, relative to the working directory. Refused with
// an error text when the chain allows nothing external. A file that cannot
// be read raises std::system_error; one that is not a regular file (a FIFO, a
// device) or is not valid UTF-8 ends the run.
// Errors of the included text come back as "Error when parsing included
// '<path>': <error>".
ParseResult parseInclude(std::string_view path, const ParserState& state, IncludeChain& chain);

}  // namespace corvane::overrides
