/*
 * Assembles one fixed table of grammar alternatives: symbol references first, then the markup
 * rules, with literal text last. It also builds a per-byte index of the entries that can begin at
 * each byte. parseToken tries the candidates for the current byte in table order and keeps the
 * first success, and parseTokens repeats it until it fails. Both tables are function-local statics
 * built on first use.
 */
#include "doc/token_loop.h"

#include <array>
#include <cstdint>
#include <vector>

#include "doc/code_blocks.h"
#include "doc/inline_markup.h"
#include "doc/line_start_blocks.h"
#include "doc/symbol_refs.h"

namespace corvane::doc {

namespace {

std::vector<Alternative> buildTable() {
  const auto refs = symbolReferenceAlternatives();
  std::vector<Alternative> table(refs.begin(), refs.end());
  const Alternative markup[] = {
      {"parseBackslashEscape", FirstBytes::of("\\"), parseBackslashEscape},
      {"parseCodeBlock", FirstBytes::of("|"), parseCodeBlock},
      {"parseFencedCodeBlock", FirstBytes::of(" \t`"), parseFencedCodeBlock},
      {"parseVerbatim", FirstBytes::of("`"), parseVerbatim},
      {"parseExternalLink", FirstBytes::of("["), parseExternalLink},
      {"parseImage", FirstBytes::of("!"), parseImage},
      // A line feed, or the first byte of the start-of-text marker.
      {"parseLineStartBlock", FirstBytes::of("\n\xC2"), parseLineStartBlock},
      {"parseComment", FirstBytes::of("<"), parseComment},
      {"parseLiteralText", FirstBytes::any(), parseLiteralText},
  };
  // Appending after the references means a reference is tried before any markup that shares its
  // first byte, as with parseExternalLink after every "[" reference.
  table.insert(table.end(), std::begin(markup), std::end(markup));
  return table;
}

const std::vector<Alternative>& table() {
  static const std::vector<Alternative> t = buildTable();
  return t;
}

// For each byte, the indexes of the alternatives that can start with it, in
// table order.
using Dispatch = std::array<std::vector<uint8_t>, 256>;

Dispatch buildDispatch() {
  // Entries are stored as uint8_t, so the table must stay under 256 alternatives. The inner loop
  // keeps each byte's list in table order.
  Dispatch d;
  const auto& t = table();
  for (unsigned b = 0; b < 256; ++b)
    for (size_t i = 0; i < t.size(); ++i)
      if (t[i].first.has(static_cast<unsigned char>(b))) d[b].push_back(static_cast<uint8_t>(i));
  return d;
}

const Dispatch& dispatch() {
  static const Dispatch d = buildDispatch();
  return d;
}

}  // namespace

std::span<const Alternative> tokenAlternatives() { return table(); }

Outcome parseToken(const DocText& text, size_t pos) {
  if (pos >= text.size()) return std::nullopt;
  const auto& t = table();
  auto attempt = [&](const Alternative& alternative) {
    // Each attempt is counted on the text before the rule runs, in both modes.
    text.count(1);
    return alternative.rule(text, pos);
  };
  if (text.nesting().choice == AlternativeChoice::TryAll) {
    // TryAll ignores the dispatch and offers every alternative, whatever the byte.
    for (const auto& alternative : t)
      if (auto m = attempt(alternative)) return m;
    return std::nullopt;
  }
  // The cast maps bytes of 0x80 and above to indexes 128 to 255 rather than to negative ones.
  for (const uint8_t i : dispatch()[static_cast<unsigned char>(text.text()[pos])])
    if (auto m = attempt(t[i])) return m;
  return std::nullopt;
}

Match parseTokens(const DocText& text, size_t pos) {
  Match loop{{}, pos};
  // Never fails: at worst it returns no tokens and `pos` itself.
  while (auto step = parseToken(text, loop.end)) {
    std::move(step->tokens.begin(), step->tokens.end(), std::back_inserter(loop.tokens));
    loop.end = step->end;
  }
  return loop;
}

}  // namespace corvane::doc
