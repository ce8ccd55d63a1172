// Character classes and case mappings. Single characters use the Unicode
// simple mappings (one code point to one); nothing here depends on a locale.
#pragma once

#include <string>
#include <string_view>

namespace corvane::util {

char32_t toUpperSimple(char32_t c);
char32_t toLowerSimple(char32_t c);

// Full lower-case mapping of a text: the simple mapping per code point, except
// U+0130, which becomes "i" followed by U+0307.
std::string toLowerFull(std::string_view text);

// White space wherever the system speaks of white space: U+0009-U+000D, U+0020
// and the space separators. Not U+0085, U+2028 or U+2029.
bool isWhiteSpace(char32_t c);

bool isUpperLetter(char32_t c);  // general category Lu
bool isLetter(char32_t c);       // any L* category
bool isNumber(char32_t c);       // any N* category
bool isAsciiDigit(char32_t c);
bool isAlphaNum(char32_t c);     // letter or number

// A control character (general category Cc, which holds U+0085) or the line
// and paragraph separators U+2028 and U+2029: none belongs in a name.
bool isControlOrLineBreak(char32_t c);

// Whether some character of the (valid UTF-8) text is one of those.
bool hasControlOrLineBreak(std::string_view text);

}  // namespace corvane::util
