/*
 * Implements the inline alternatives. Each parser gets the text and a position and returns no
 * outcome when its construct does not start exactly there; on success it returns a match of one
 * token and the position just after the construct. External links and images share linkFrom and
 * differ only in their opener and in whether the name may be empty. parseLiteralText is the
 * fallback, and it consumes at least one character.
 */
#include "doc/inline_markup.h"

namespace corvane::doc {

using namespace codegen;

namespace {

constexpr std::string_view kLinkSeparator = "](";
constexpr std::string_view kCommentOpener = "<!--";
constexpr std::string_view kCommentCloser = "-->";

// The name and address of a link whose "[" stands at `open`.
std::optional<std::pair<Link, size_t>> linkFrom(const DocText& text, size_t open, bool emptyNameAllowed) {
  const size_t nameStart = open + 1;
  const size_t close = text.next(DocText::Needle::CloseBracket, nameStart);
  // A missing "]" rejects the construct. So does an empty name such as "[](x)" when empty names
  // are not allowed. The name ends at the first "]", so "[a]b](c)" is no link.
  if (close == std::string_view::npos || (close == nameStart && !emptyNameAllowed)) return std::nullopt;
  // The "]" must be followed directly by "(", so "[a] (b)" is not a link.
  if (!text.startsAt(close, kLinkSeparator)) return std::nullopt;
  const size_t addressStart = close + kLinkSeparator.size();
  const size_t paren = text.next(DocText::Needle::CloseParen, addressStart);
  // An empty address, as in "[a]()", fails too. On success the position returned is the one after
  // ")".
  if (paren == std::string_view::npos || paren == addressStart) return std::nullopt;
  return std::pair{Link{std::string(text.slice(nameStart, close)), std::string(text.slice(addressStart, paren))},
                   paren + 1};
}

}  // namespace

bool isLiteralRunChar(unsigned char c) {
  // Any byte of 0x80 or above continues the run, so a multi-byte UTF-8 character is never split
  // between tokens.
  if (c >= 0x80) return true;
  return !isAsciiAlphaNum(c) && literalStopChars.find(static_cast<char>(c)) == std::string_view::npos;
}

Outcome parseBackslashEscape(const DocText& text, size_t pos) {
  // A backslash that is the last byte of the text is no escape.
  if (!text.at(pos, '\\') || pos + 1 >= text.size()) return std::nullopt;
  const char c = text.text()[pos + 1];
  if (escapableChars.find(c) == std::string_view::npos) return std::nullopt;
  // For example, "\#" yields Literal "#" and the position pos + 2.
  return matched(Literal{std::string(1, c)}, pos + 2);
}

Outcome parseVerbatim(const DocText& text, size_t pos) {
  if (!text.at(pos, '`')) return std::nullopt;
  const size_t close = text.next(DocText::Needle::Backquote, pos + 1);
  // An empty pair "``" fails, which leaves the backquote to the literal fallback.
  if (close == std::string_view::npos || close == pos + 1) return std::nullopt;
  return matched(Verbatim{std::string(text.slice(pos + 1, close))}, close + 1);
}

Outcome parseExternalLink(const DocText& text, size_t pos) {
  if (!text.at(pos, '[')) return std::nullopt;
  auto link = linkFrom(text, pos, false);
  if (!link) return std::nullopt;
  return matched(ExternalLink{std::move(link->first)}, link->second);
}

Outcome parseImage(const DocText& text, size_t pos) {
  if (!text.startsAt(pos, "![")) return std::nullopt;
  // linkFrom starts at the "[" after "!", so the name begins at pos + 2 and an empty name such as
  // "![](x)" is accepted.
  auto link = linkFrom(text, pos + 1, true);
  if (!link) return std::nullopt;
  return matched(Image{std::move(link->first)}, link->second);
}

Outcome parseComment(const DocText& text, size_t pos) {
  if (!text.startsAt(pos, kCommentOpener)) return std::nullopt;
  const size_t start = pos + kCommentOpener.size();
  const size_t close = text.next(DocText::Needle::CommentCloser, start);
  if (close == std::string_view::npos) return std::nullopt;
  // An unclosed "<!--" fails. A closed comment keeps its inside in the token, although TokenWriter
  // renders Comment as nothing.
  return matched(Comment{std::string(text.slice(start, close))}, close + kCommentCloser.size());
}

Outcome parseLiteralText(const DocText& text, size_t pos) {
  if (pos >= text.size()) return std::nullopt;
  // The first character is taken whatever it is, so the token loop always advances. For example,
  // at "ab" the run stops after "a", because a letter ends the run and begins a new step.
  const size_t end = text.runEnd(pos + 1, isLiteralRunChar);
  return matched(Literal{std::string(text.slice(pos, end))}, end);
}

}  // namespace corvane::doc
