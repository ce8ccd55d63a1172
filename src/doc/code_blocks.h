// Code blocks in documentation text: the gtk-doc form "|[" ... "]|" with an
// optional language annotation, and the Markdown form fenced by "```". Their
// code is kept exactly as written; nothing inside is parsed.
#pragma once

#include <optional>

#include "doc/doc_rule.h"

namespace corvane::doc {

// "|[", an optional annotation, the code, "]|". The code ends at the first
// "]|" after the annotation (or after the opener, when the annotation is
// missing or malformed; its text is then code).
Outcome parseCodeBlock(const DocText& text, size_t pos);

// Right after "|[": "<!--", white space, "language=\"", a non-empty name up
// to the next double quote, the quote, white space, "-->". The language is
// the name as written.
struct LanguageAnnotation {
  codegen::Language language;
  size_t end;
};
std::optional<LanguageAnnotation> parseLanguageAnnotation(const DocText& text, size_t pos);

// Spaces and tabs, "```", the rest of the line as the language (trimmed;
// none when blank), a line feed, the code, then a line feed, spaces and tabs
// and "```". The fence may open mid-line; it must close at a line start.
Outcome parseFencedCodeBlock(const DocText& text, size_t pos);

}  // namespace corvane::doc
