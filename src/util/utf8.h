// The one UTF-8 decoder of the system. Input files are validated once, when
// read; everything after works on valid UTF-8 and walks it with nextCodePoint.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::util {

struct Utf8Error {
  size_t offset;        // byte offset of the first bad sequence
  std::string message;  // what is wrong with it
};

// Strict decoding as the Unicode standard defines it: no overlong forms, no
// surrogates, nothing above U+10FFFF, no truncated sequence.
std::optional<Utf8Error> validateUtf8(std::string_view bytes);

// Decodes the code point at `pos` and advances `pos` past it. Bounds-checked:
// a malformed or truncated sequence yields U+FFFD and advances one byte, so a
// walk over any bytes terminates without reading outside the buffer.
char32_t nextCodePoint(std::string_view text, size_t& pos);

void appendUtf8(std::string& out, char32_t cp);
std::string encodeUtf8(char32_t cp);

// Number of code points.
size_t codePointCount(std::string_view text);

}  // namespace corvane::util
