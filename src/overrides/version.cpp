/*
 * Parses version texts into lists of canonical number strings and tags, and compares them. Numbers
 * are made canonical while parsing, which lets compareVersions order them by length and then
 * character by character, without converting them to integers.
 */
#include "overrides/version.h"

#include <algorithm>

#include "util/unicode.h"
#include "util/utf8.h"

namespace corvane::overrides {

namespace {

// "007" becomes "7"; "000" and "0" both become "0".
std::string canonicalNumber(std::string_view digits) {
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return "0";
  return std::string(digits.substr(first));
}

// Both strings are canonical, so a longer one is a larger number: "10" beats "9" by length, and
// digit strings of equal length order as text.
std::strong_ordering compareNumbers(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return a.size() <=> b.size();
  return a <=> b;
}

}  // namespace

util::Result<Version> versionFromText(std::string_view text) {
  const auto failure = [&] { return util::ErrorText{"Could not parse version \"" + std::string(text) + "\"."}; };
  Version v;
  size_t pos = 0;
  // Numbers: the first one, then each after a ".".
  do {
    // Skips the "." that the loop condition just saw; the first number has none before it.
    if (!v.numbers.empty()) ++pos;  // the "."
    const size_t start = pos;
    while (pos < text.size() && util::isAsciiDigit(static_cast<unsigned char>(text[pos]))) ++pos;
    // An empty number fails, as in "2." or ".1".
    if (pos == start) return failure();
    v.numbers.push_back(canonicalNumber(text.substr(start, pos - start)));
  } while (pos < text.size() && text[pos] == '.');
  // Tags: each after a "-".
  while (pos < text.size() && text[pos] == '-') {
    ++pos;
    const size_t start = pos;
    while (pos < text.size()) {
      size_t next = pos;
      // nextCodePoint advances only the copy, so pos stays before the first code point that is not
      // a letter or number.
      if (!util::isAlphaNum(util::nextCodePoint(text, next))) break;
      pos = next;
    }
    // "1.0-" and "1.0--a" fail on an empty tag.
    if (pos == start) return failure();
    v.tags.emplace_back(text.substr(start, pos - start));
  }
  // Anything left over fails the whole text, such as the trailing blank in "1.0 ".
  if (pos != text.size()) return failure();
  return v;
}

bool operator==(const Version& a, const Version& b) {
  if (a.numbers != b.numbers) return false;
  // Sorted copies make tags "a","b" equal to "b","a".
  std::vector<std::string> ta = a.tags, tb = b.tags;
  std::sort(ta.begin(), ta.end());
  std::sort(tb.begin(), tb.end());
  return ta == tb;
}

std::weak_ordering compareVersions(const Version& a, const Version& b) {
  const size_t n = std::min(a.numbers.size(), b.numbers.size());
  for (size_t i = 0; i < n; ++i)
    if (auto c = compareNumbers(a.numbers[i], b.numbers[i]); c != 0) return c;
  // "1.0" is less than "1.0.0". Tags are ignored here, so "1.0-a" and "1.0-b" rank the same
  // although operator== calls them different.
  return a.numbers.size() <=> b.numbers.size();
}

util::Show toShow(const Version& v) {
  std::vector<util::Show> numbers;
  for (const auto& n : v.numbers) numbers.push_back(util::Show::atom(n));
  return util::Show::record("Version", {{"versionNumbers", util::Show::list(std::move(numbers))},
                                        {"versionTags", util::toShow(v.tags)}});
}

}  // namespace corvane::overrides
