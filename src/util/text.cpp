/*
 * String helpers for names and messages: splitting on a character and joining, which
 * modifyQualified combines to rewrite the last dotted component. Also case-mapping of the first
 * code point, padding measured in code points, and non-overlapping replacement.
 */
#include "util/text.h"

#include "util/unicode.h"
#include "util/utf8.h"

namespace corvane::util {

std::vector<std::string> splitOn(char separator, std::string_view text) {
  // Each piece is copied whole rather than a character at a time.
  std::vector<std::string> pieces;
  size_t start = 0;
  // Each match closes the current piece, and the search resumes one past it, so "a..b" gives "a",
  // "" and "b".
  for (size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + 1)
    pieces.emplace_back(text.substr(start, at - start));
  // The rest after the last separator is always added, so empty text yields one empty piece and a
  // trailing separator yields a trailing empty piece.
  pieces.emplace_back(text.substr(start));
  return pieces;
}

std::string joinWith(std::string_view separator, const std::vector<std::string>& pieces) {
  std::string out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i) out += separator;
    out += pieces[i];
  }
  return out;
}

std::string modifyQualified(const std::function<std::string(const std::string&)>& transform,
                            std::string_view name) {
  auto parts = splitOn('.', name);
  // splitOn returns at least one piece, so back() exists; "Gtk.Widget" transforms only "Widget",
  // and a name without dots is transformed whole.
  parts.back() = transform(parts.back());
  return joinWith(".", parts);
}

namespace {

std::string mapFirst(std::string_view text, char32_t (*mapping)(char32_t)) {
  if (text.empty()) return {};
  size_t pos = 0;
  const char32_t first = nextCodePoint(text, pos);
  std::string out;
  out.reserve(4 + text.size() - pos);  // one encoded code point, then the rest
  appendUtf8(out, mapping(first));
  out.append(text.substr(pos));
  return out;
}

}  // namespace

std::string ucFirst(std::string_view text) { return mapFirst(text, toUpperSimple); }

std::string lcFirst(std::string_view text) { return mapFirst(text, toLowerSimple); }

std::string parenthesize(std::string_view text) { return "(" + std::string(text) + ")"; }

std::string prime(std::string_view text) { return std::string(text) + "'"; }

std::string padTo(int64_t width, std::string_view text) {
  const auto n = static_cast<int64_t>(codePointCount(text));
  std::string out(text);
  // Width counts code points: padTo(3, "é") adds two spaces although "é" is two bytes, and a width
  // at or below the count adds nothing.
  if (width - n > 0) out.append(static_cast<size_t>(width - n), ' ');
  return out;
}

std::string withComment(std::string_view code, std::string_view comment) {
  return padTo(40, code) + "-- " + std::string(comment);
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

bool endsWith(std::string_view text, std::string_view suffix) { return text.ends_with(suffix); }

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const size_t found = text.find(from, pos);
    const size_t end = found == std::string_view::npos ? text.size() : found;
    out.append(text.substr(pos, end - pos));
    if (found == std::string_view::npos) break;
    out.append(to);
    // Resuming past the whole match keeps matches apart: replaceAll("aaa", "aa", "b") gives "ba".
    pos = found + from.size();
  }
  return out;
}

}  // namespace corvane::util
