/*
 * Turns an overrides text into one merged record, reading it line by line: each line is stripped,
 * matched against the keyword table and handed to its handler with the state left by the line
 * before. Handlers return a record and the next state; parseOverridesIn merges the records in line
 * order and carries the state forward. The IncludeChain is shared by a text and everything it
 * includes, and it counts merged entries across all of them. Guarded handlers go through
 * guardActive, so the open conditions in the state decide whether a line counts.
 */
#include "overrides/reader.h"

#include <algorithm>
#include <string>

#include "overrides/conditions.h"
#include "overrides/gir_directives.h"
#include "overrides/type_directives.h"
#include "overrides/value_directives.h"
#include "overrides/words.h"
#include "util/text.h"

namespace corvane::overrides {

namespace {

using LineHandler = ParseResult (*)(std::string_view rest, const ParserState& state, IncludeChain& chain);

// Adapts a two-argument handler to the table's signature: the include chain is dropped, and
// guardActive decides whether the handler runs.
template <DirectiveHandler H>
ParseResult guarded(std::string_view rest, const ParserState& state, IncludeChain&) {
  return guardActive(H, rest, state);
}

// Whether every open condition holds.
bool isActive(const ParserState& state) {
  // True on an empty flag list, so outside any if block every guarded directive runs.
  return std::find(state.flags.begin(), state.flags.end(), false) == state.flags.end();
}

// An include inside an inactive block reads nothing, like the other guarded
// directives: "if windows" / "include win.overrides" / "endif" leaves a Linux
// build alone.
ParseResult guardedInclude(std::string_view rest, const ParserState& state, IncludeChain& chain) {
  if (!isActive(state)) return yield(load::Overrides{}, state);
  return parseInclude(rest, state, chain);
}

// Runs the handler whatever the open conditions are, so an endif is still read inside an inactive
// block.
template <DirectiveHandler H>
ParseResult unguarded(std::string_view rest, const ParserState& state, IncludeChain&) {
  return H(rest, state);
}

// Not guarded, so it runs in inactive blocks too. chain.external is passed on to parseIf, and
// parseOverridesSelfContained sets it to false.
ParseResult ifLine(std::string_view rest, const ParserState& state, IncludeChain& chain) {
  return parseIf(rest, state, chain.external);
}

// The first table entry whose keyword begins the line wins. The blank that ends a keyword keeps
// "namespace " from taking "namespace-version Gtk 3.0", where "namespace" is followed by "-" and
// not by a blank.
struct Directive {
  std::string_view keyword;  // matched at the start of the stripped line
  LineHandler handler;
};

// In the order the keywords are tried; every keyword but "endif" ends in a
// blank, which belongs to it.
constexpr Directive kDirectives[] = {
    {"namespace ", guarded<parseNamespace>},
    {"ignore ", guarded<parseIgnore>},
    {"seal ", guarded<parseSeal>},
    {"alloc-info ", guarded<parseAllocInfo>},
    {"pkg-config-name ", guarded<parsePkgConfigName>},
    {"cabal-pkg-version ", guarded<parseCabalPkgVersion>},
    {"namespace-version ", guarded<parseNsVersion>},
    {"set-attr ", guarded<parseSetAttr>},
    {"delete-attr ", guarded<parseDeleteAttr>},
    {"add-node ", guarded<parseAddNode>},
    {"delete-node ", guarded<parseDeleteNode>},
    {"C-docs-url ", guarded<parseDocsURL>},
    {"if ", ifLine},
    {"endif", unguarded<parseEndif>},
    {"include ", guardedInclude},
};

}  // namespace

ParseResult guardActive(DirectiveHandler handler, std::string_view rest, const ParserState& state) {
  // A skipped line gives an empty record and the unchanged state, so it adds nothing to the merge
  // count.
  if (!isActive(state)) return yield(load::Overrides{}, state);
  return handler(rest, state);
}

ParseResult parseNamespace(std::string_view rest, const ParserState& state) {
  ParserState next = state;
  // The line was stripped before the keyword matched, so the rest always holds a non-blank
  // character and the name is never empty; "namespace   Gtk  " sets "Gtk".
  next.currentNS = std::string(stripWhiteSpace(rest));
  return yield(load::Overrides{}, next);
}

ParseResult readDirectiveLine(std::string_view line, const ParserState& state, IncludeChain& chain) {
  const std::string_view stripped = stripWhiteSpace(line);
  // Blank and comment lines give an empty record and leave the state untouched.
  if (stripped.empty() || stripped[0] == '#') return yield(load::Overrides{}, state);
  // The rest keeps any further blanks after the keyword, and handlers strip or split it
  // themselves. The blank in a keyword must be a plain space: "seal" followed by a tab matches no
  // entry and gives the error below.
  for (const Directive& d : kDirectives)
    if (util::startsWith(stripped, d.keyword)) return d.handler(stripped.substr(d.keyword.size()), state, chain);
  return failWith("Could not understand \"" + std::string(stripped) + "\".");
}

util::Result<load::Overrides> parseOverridesIn(std::string_view text, IncludeChain& chain) {
  // An empty piece before the end stays in the list and is read as a blank line.
  std::vector<std::string> lines = util::splitOn('\n', text);
  // A final line feed ends the last line without starting another.
  if (lines.back().empty()) lines.pop_back();
  ParserState state = emptyParserState;
  load::Overrides result;
  for (const auto& line : lines) {
    ParseResult r = readDirectiveLine(line, state, chain);
    // The first failing line ends the parse, and the records of earlier lines are dropped.
    if (!r) return util::ErrorText{r.error()};
    ParseStep step = std::move(r).value();
    const size_t entries = load::entryCount(step.overrides);
    // Each addition below first passes this test, so chain.merged does not pass
    // kMaxMergedDirectives and the subtraction cannot wrap. For example, with a limit of 10 and 8
    // already merged, a line of 3 entries fails.
    if (entries > kMaxMergedDirectives - chain.merged) {
      chain.tooMany = true;
      return util::ErrorText{"The text and its includes come to more than " + std::to_string(kMaxMergedDirectives) +
                             " directives, counting those of an included file again at every include."};
    }
    chain.merged += entries;
    load::mergeInto(result, step.overrides);
    // The state moves on only after the line's record is merged, so a namespace line affects only
    // the lines after it.
    state = std::move(step.state);
  }
  return result;
}

util::Result<load::Overrides> parseOverrides(std::string_view text, const std::string& name) {
  IncludeChain chain;
  chain.names.push_back(name);
  util::Result<load::Overrides> result = parseOverridesIn(text, chain);
  // A failed parse is returned as it is. An unnamed text keeps its regular expressions without a
  // file name.
  if (!result || name.empty()) return result;
  load::Overrides overrides = std::move(result).value();
  load::setRegexFile(overrides.girFixups, name);
  return overrides;
}

util::Result<load::Overrides> parseOverridesSelfContained(std::string_view text) {
  IncludeChain chain;
  chain.external = false;
  return parseOverridesIn(text, chain);
}

}  // namespace corvane::overrides
