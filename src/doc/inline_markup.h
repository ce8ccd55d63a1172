// The inline constructs of documentation text: backslash escapes, verbatim
// text, external links, images, markup comments and the literal text that
// takes whatever no other alternative does. Each is an alternative of the
// token loop and tried only where a step of it begins.
#pragma once

#include <string_view>

#include "doc/doc_rule.h"

namespace corvane::doc {

// The characters a backslash protects: each would otherwise open a reference
// or a construct.
inline constexpr std::string_view escapableChars = "#@%\\`";

// The ASCII characters that end a literal run (each may still begin one).
inline constexpr std::string_view literalStopChars = "\n!#%-:@[\\_`|";

// Whether a byte may continue a literal run: every byte of a non-ASCII
// character does; an ASCII one does unless it is a letter, a digit or a stop
// character, so that the next step starts on it.
bool isLiteralRunChar(unsigned char c);

// "\" and one escapable character: a Literal of that character.
Outcome parseBackslashEscape(const DocText& text, size_t pos);
// "`", one or more characters other than "`", "`": Verbatim of the inside.
Outcome parseVerbatim(const DocText& text, size_t pos);
// "[" name "](" address ")", both non-empty, each ending at its first closer.
Outcome parseExternalLink(const DocText& text, size_t pos);
// "![" name "](" address ")", the name possibly empty.
Outcome parseImage(const DocText& text, size_t pos);
// "<!--" text "-->": the text up to the first closer after the opener.
Outcome parseComment(const DocText& text, size_t pos);
// Any one character and the literal run after it; fails only at the end.
Outcome parseLiteralText(const DocText& text, size_t pos);

}  // namespace corvane::doc
