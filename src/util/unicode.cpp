/*
 * Classifies code points and maps case through ICU's per-character functions. The text-level
 * functions walk UTF-8 with nextCodePoint and rebuild it with appendUtf8.
 */
#include "util/unicode.h"

#include <unicode/uchar.h>

#include "util/utf8.h"

namespace corvane::util {

char32_t toUpperSimple(char32_t c) { return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c))); }

char32_t toLowerSimple(char32_t c) { return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c))); }

std::string toLowerFull(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const char32_t c = nextCodePoint(text, pos);
    // U+0130 alone maps to two code points; every other code point goes through the one-to-one
    // simple mapping.
    if (c == 0x130) {
      out += "i";
      appendUtf8(out, 0x307);
    } else {
      appendUtf8(out, toLowerSimple(c));
    }
  }
  return out;
}

bool isWhiteSpace(char32_t c) {
  if ((c >= 0x09 && c <= 0x0D) || c == 0x20) return true;
  // The ASCII test above covers tab through carriage return, and space. Above U+007F only category
  // Zs counts, so U+00A0 and U+3000 do.
  return c > 0x7F && u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool isUpperLetter(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_UPPERCASE_LETTER; }

bool isLetter(char32_t c) {
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
      return true;
    default:
      return false;
  }
}

bool isNumber(char32_t c) {
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
      return true;
    default:
      return false;
  }
}

bool isAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }

bool isAlphaNum(char32_t c) { return isLetter(c) || isNumber(c); }

// The code points below 0x20 and from 0x7F to 0x9F are exactly category Cc, so no ICU query is
// needed.
bool isControlOrLineBreak(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

bool hasControlOrLineBreak(std::string_view text) {
  for (size_t pos = 0; pos < text.size();)
    if (isControlOrLineBreak(nextCodePoint(text, pos))) return true;
  return false;
}

}  // namespace corvane::util
