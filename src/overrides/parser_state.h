// The computation every overrides directive runs in: given the reader state,
// a directive fails with an error text or yields its contribution to the
// overrides record and the state for the next line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "load/overrides.h"
#include "util/result.h"
#include "util/show.h"

namespace corvane::overrides {

struct ParserState {
  std::optional<std::string> currentNS;  // set by the last namespace directive
  std::vector<bool> flags;               // open if-conditions, innermost first
  bool operator==(const ParserState&) const = default;
};

inline const ParserState emptyParserState{};

// The operating systems an if-condition can name.
enum class OSType { Linux, OSX, Windows };

// The system's own operating system, fixed when it is built.
inline constexpr OSType hostOS = OSType::Linux;

struct ParseStep {
  load::Overrides overrides;
  ParserState state;
};

using ParseResult = util::Result<ParseStep>;

// A directive's handler: the rest of its line and the current state.
using DirectiveHandler = ParseResult (*)(std::string_view rest, const ParserState& state);

// Success with a contribution and the state unchanged.
inline ParseResult yield(load::Overrides contribution, const ParserState& state) {
  return ParseStep{std::move(contribution), state};
}

inline ParseResult failWith(std::string text) { return util::ErrorText{std::move(text)}; }

// A directive's syntax message: the head (which says the expected form and
// ends in a line feed), then "Got \"", the keyword, a blank, the rest as
// received and "\" instead.".
inline ParseResult syntaxError(std::string_view head, std::string_view keyword, std::string_view rest) {
  std::string text(head);
  text.append("Got \"").append(keyword).append(" ").append(rest).append("\" instead.");
  return failWith(std::move(text));
}

util::Show toShow(const ParserState& s);
util::Show toShow(OSType os);

}  // namespace corvane::overrides
