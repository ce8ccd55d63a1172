/*
 * Trims and splits directive lines by code point rather than by byte, so a multi-byte white space
 * character counts just like a blank.
 */
#include "overrides/words.h"

#include "util/unicode.h"
#include "util/utf8.h"

namespace corvane::overrides {

std::string_view stripWhiteSpace(std::string_view text) {
  // begin at size and end at 0 mean nothing found yet; an all-white or empty text keeps begin at
  // least end and gives the empty view.
  size_t begin = text.size(), end = 0;
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    if (!util::isWhiteSpace(util::nextCodePoint(text, pos))) {
      if (begin == text.size()) begin = start;
      end = pos;
    }
  }
  return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

std::vector<std::string> splitWords(std::string_view text) {
  std::vector<std::string> words;
  bool inWord = false;
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    const bool white = util::isWhiteSpace(util::nextCodePoint(text, pos));
    if (white) {
      inWord = false;
      continue;
    }
    if (!inWord) words.emplace_back();
    inWord = true;
    // Appends the code point's bytes exactly as they appear in the text.
    words.back().append(text.substr(start, pos - start));
  }
  return words;
}

}  // namespace corvane::overrides
