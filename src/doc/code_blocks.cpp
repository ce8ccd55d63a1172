/*
 * Recognises code blocks for the token loop. Each parser either yields a one-token match, a
 * CodeBlock with an optional language and the code verbatim, or yields nothing. parseCodeBlock
 * tries parseLanguageAnnotation right after "|[". The closing searches go through DocText's
 * remembered scans, so retries from nearby positions reuse earlier answers.
 */
#include "doc/code_blocks.h"

namespace corvane::doc {

using namespace codegen;

namespace {

constexpr std::string_view kFence = "```";

bool isBlank(unsigned char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<LanguageAnnotation> parseLanguageAnnotation(const DocText& text, size_t pos) {
  constexpr std::string_view kOpener = "<!--";
  constexpr std::string_view kAttribute = "language=\"";
  constexpr std::string_view kCloser = "-->";
  if (!text.startsAt(pos, kOpener)) return std::nullopt;
  const size_t attribute = text.whiteSpaceEnd(pos + kOpener.size());
  if (!text.startsAt(attribute, kAttribute)) return std::nullopt;
  const size_t nameStart = attribute + kAttribute.size();
  const size_t quote = text.next(DocText::Needle::DoubleQuote, nameStart);
  // An empty name such as language="" fails the annotation, so its text becomes part of the code.
  if (quote == std::string_view::npos || quote == nameStart) return std::nullopt;
  const size_t closer = text.whiteSpaceEnd(quote + 1);
  if (!text.startsAt(closer, kCloser)) return std::nullopt;
  return LanguageAnnotation{Language{std::string(text.slice(nameStart, quote))}, closer + kCloser.size()};
}

Outcome parseCodeBlock(const DocText& text, size_t pos) {
  if (!text.startsAt(pos, "|[")) return std::nullopt;
  const auto annotation = parseLanguageAnnotation(text, pos + 2);
  // Without a well-formed annotation, the code starts right after "|[".
  const size_t codeStart = annotation ? annotation->end : pos + 2;
  const size_t closer = text.next(DocText::Needle::CodeBlockCloser, codeStart);
  if (closer == std::string_view::npos) return std::nullopt;
  std::optional<Language> language;
  if (annotation) language = annotation->language;
  // closer + 2 skips the two bytes of "]|".
  return matched(CodeBlock{std::move(language), std::string(text.slice(codeStart, closer))}, closer + 2);
}

Outcome parseFencedCodeBlock(const DocText& text, size_t pos) {
  // Spaces and tabs before the opening fence are skipped.
  const size_t fence = text.runEnd(pos, isBlank);
  if (!text.startsAt(fence, kFence)) return std::nullopt;
  const size_t lineStart = fence + kFence.size();
  const size_t lineEnd = text.next(DocText::Needle::LineFeed, lineStart);
  // An opening line with no line feed after it cannot hold code, so the rule fails.
  if (lineEnd == std::string_view::npos) return std::nullopt;
  const size_t codeStart = lineEnd + 1;
  // nextClosingFence answers with the line feed before the closing fence, so that line feed is
  // left out of the code.
  const size_t closing = text.nextClosingFence(codeStart);
  if (closing == std::string_view::npos) return std::nullopt;
  // For "```c\nx\n  ```", lineEnd is 4, codeStart is 5 and closing is 6. The blanks run to 9, so
  // end is 12 and the code is "x".
  const size_t end = text.runEnd(closing + 1, isBlank) + kFence.size();

  // The opening line is trimmed at both ends, so "``` c " gives the language "c".
  const std::string_view rest =
      stripWhiteSpaceStart(stripWhiteSpaceEnd(text.slice(lineStart, lineEnd)));
  std::optional<Language> language;
  if (!rest.empty()) language = Language{std::string(rest)};
  return matched(CodeBlock{std::move(language), std::string(text.slice(codeStart, closing))}, end);
}

}  // namespace corvane::doc
