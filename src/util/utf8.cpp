/*
 * One strict decoder, decodeAt, serves both validateUtf8, which reports the first malformed
 * sequence with its offset, and nextCodePoint, which turns such a sequence into U+FFFD and moves
 * on one byte. codePointCount counts through nextCodePoint, and appendUtf8 encodes back.
 */
#include "util/utf8.h"

#include <cstdio>

namespace corvane::util {
namespace {

struct Decoded {
  char32_t cp;
  size_t length;  // 0 when malformed
  const char* problem;
};

Decoded decodeAt(std::string_view s, size_t pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(pos);
  if (b0 < 0x80) return {b0, 1, nullptr};
  size_t need;
  char32_t cp;
  char32_t min;
  // Lead bytes C0, C1 and F5 to FF are refused here: C0 and C1 could only start overlong forms,
  // and F5 and above only values beyond U+10FFFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    return {0, 0, "invalid leading byte"};
  }
  // The last continuation byte is at pos + need, so that index must lie below s.size().
  if (pos + need >= s.size())
    return {0, 0, "truncated sequence"};
  for (size_t i = 1; i <= need; ++i) {
    const unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) return {0, 0, "invalid continuation byte"};
    // For C3 A9: 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    cp = (cp << 6) | (b & 0x3F);
  }
  // E0 80 80 decodes to 0, below the 0x800 that a three-byte form needs, so it is overlong.
  if (cp < min) return {0, 0, "overlong encoding"};
  if (cp >= 0xD800 && cp <= 0xDFFF) return {0, 0, "encoded surrogate"};
  if (cp > 0x10FFFF) return {0, 0, "code point above U+10FFFF"};
  return {cp, need + 1, nullptr};
}

}  // namespace

std::optional<Utf8Error> validateUtf8(std::string_view bytes) {
  size_t pos = 0;
  while (pos < bytes.size()) {
    const Decoded d = decodeAt(bytes, pos);
    if (d.length == 0) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "%s (byte 0x%02X at offset %zu)", d.problem,
                    static_cast<unsigned>(static_cast<unsigned char>(bytes[pos])), pos);
      return Utf8Error{pos, buf};
    }
    pos += d.length;
  }
  return std::nullopt;
}

char32_t nextCodePoint(std::string_view text, size_t& pos) {
  const Decoded d = decodeAt(text, pos);
  if (d.length == 0) {
    ++pos;
    return 0xFFFD;
  }
  pos += d.length;
  return d.cp;
}

void appendUtf8(std::string& out, char32_t cp) {
  // The branch is chosen by range: 0xE9 takes the two-byte form, 0xC0 | 0x03 and 0x80 | 0x29,
  // giving C3 A9.
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string encodeUtf8(char32_t cp) {
  std::string s;
  appendUtf8(s, cp);
  return s;
}

size_t codePointCount(std::string_view text) {
  size_t n = 0;
  // A malformed byte counts as one code point, since nextCodePoint steps over it alone.
  for (size_t pos = 0; pos < text.size(); ++n) nextCodePoint(text, pos);
  return n;
}

}  // namespace corvane::util
