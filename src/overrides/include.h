// The include directive: parses another file as an overrides text of its own
// (fresh reader state) and contributes its record at the include line.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "load/overrides.h"
#include "overrides/parser_state.h"

namespace corvane::overrides {

// How deep includes may nest: a chain of more files than this ends the parse
// with an error text instead of exhausting the stack.
inline constexpr size_t kMaxIncludeDepth = 200;

// How many directives one parse may merge. Every line's contribution counts,
// and an included file's record counts again at every include that merges
// it, on every level up to the text parsed: so files that include each other
// repeatedly cannot double the record per level until memory runs out. Real
// overrides files hold a few hundred directives at most.
inline constexpr size_t kMaxMergedDirectives = 100000;

// A file by device and inode.
using FileIdentity = std::pair<dev_t, ino_t>;

// What the includes of one parse share.
struct IncludeChain {
  // The files being included, outermost first, so that a file including
  // itself (directly or through others) ends the parse with an error text
  // instead of recursing without end.
  std::vector<FileIdentity> files;
  // The name of the text parsed (empty when it has none), then the path of
  // each file in `files`: the last names the file whose include lines are
  // read, for the message of one that cannot be read.
  std::vector<std::string> names;
  // Whether the text may reach outside itself. When not, an include line and
  // a pkg-config condition fail with an error text, and no file is read and
  // no program started.
  bool external = true;

  // An included file starts from the empty reader state whatever the state
  // of the line that includes it, and include paths are relative to the
  // working directory, not to the including file; so a file's record depends
  // only on its text and on pkg-config's answers, and a file included again
  // during the parse merges the record of its first parse instead of being
  // read and parsed again. Only successful parses are kept: the first error
  // ends the whole parse.
  struct Parsed {
    load::Overrides overrides;
    size_t height;  // how many levels of includes nest below the file
  };
  std::map<FileIdentity, Parsed> parsed;
  // The largest number of files that `files` has held so far (it measures a
  // file's height while it is parsed).
  size_t deepest = 0;
  // Set when the includes nest too deeply, so that only the outermost levels
  // name their file in the message.
  bool tooDeep = false;
  // Directives merged so far in the whole parse (see kMaxMergedDirectives).
  size_t merged = 0;
  // Set when they would come to more than kMaxMergedDirectives: the message
  // then passes the includes unchanged, for the caller to name the file it
  // parsed.
  bool tooMany = false;
};

// `path` is used unchanged, relative to the working directory. Refused with
// an error text when the chain allows nothing external. A file that cannot
// be read raises std::system_error; one that is not a regular file (a FIFO, a
// device) or is not valid UTF-8 ends the run. Each of these messages names
// the file of the include line when the chain knows it. The regular
// expressions of the included file's rules name that file.
// Errors of the included text come back as "Error when parsing included
// '<path>': <error>". Includes nested more than kMaxIncludeDepth files deep
// fail with an error text that names the first three files of the chain and
// the file that was one too many. Past kMaxMergedDirectives the error text
// of the parse that hit the bound comes back as it is.
ParseResult parseInclude(std::string_view path, const ParserState& state, IncludeChain& chain);

}  // namespace corvane::overrides
