// The overrides reader: turns an overrides text into an overrides record, or
// the text of its first error. Lines are split at "\n" and stripped; blank
// lines and lines starting with "#" are skipped; every other line must start
// with one of fifteen keywords (tried in a fixed order), whose handler gets
// the rest of the line. Guarded directives (all but "if" and "endif", so
// "include" too) are skipped inside inactive conditional blocks. The lines' records merge in line order, earlier lines
// on the left.
#pragma once

#include <string_view>

#include "load/overrides.h"
#include "overrides/include.h"
#include "overrides/parser_state.h"
#include "util/result.h"

namespace corvane::overrides {

// Parses a whole text from emptyParserState. Included files that cannot be
// read and a pkg-config that cannot be started raise std::system_error. A
// parse that would merge more than kMaxMergedDirectives directives fails.
// `name`, the text's overrides file when given, is named by the messages of
// its include lines and of its rules' regular expressions.
util::Result<load::Overrides> parseOverrides(std::string_view text, const std::string& name = "");

// The same for a text read on its own, as a fuzzer feeds it: an include line
// or a pkg-config condition fails with an error text, and nothing outside the
// text is read or run.
util::Result<load::Overrides> parseOverridesSelfContained(std::string_view text);

// The same, inside the includes of `chain`.
util::Result<load::Overrides> parseOverridesIn(std::string_view text, IncludeChain& chain);

// One line: its record and the state for the next line, or an error text.
ParseResult readDirectiveLine(std::string_view line, const ParserState& state, IncludeChain& chain);

// Runs the handler only when every open condition holds; otherwise the line
// contributes nothing and leaves the state as it is.
ParseResult guardActive(DirectiveHandler handler, std::string_view rest, const ParserState& state);

// "namespace <name>": sets the current namespace to the stripped rest.
ParseResult parseNamespace(std::string_view rest, const ParserState& state);

}  // namespace corvane::overrides
