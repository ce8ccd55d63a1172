// Small text helpers used to build names, comments and messages. Lengths and
// widths count code points.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace corvane::util {

namespace detail {
template <class Piece, class Seq, class Elem>
std::vector<Piece> splitPieces(const Elem& separator, const Seq& sequence) {
  std::vector<Piece> pieces(1);
  for (const auto& e : sequence) {
    if (e == separator) {
      pieces.emplace_back();
    } else {
      pieces.back().push_back(e);
    }
  }
  return pieces;
}
}  // namespace detail

// The pieces between separators; always one piece more than separators.
template <class Seq, class Elem>
  requires(!std::is_convertible_v<const Seq&, std::string_view>)
std::vector<Seq> splitOn(const Elem& separator, const Seq& sequence) {
  return detail::splitPieces<Seq>(separator, sequence);
}

std::vector<std::string> splitOn(char separator, std::string_view text);

std::string joinWith(std::string_view separator, const std::vector<std::string>& pieces);

// Applies `transform` to the last dot-separated component of `name`.
std::string modifyQualified(const std::function<std::string(const std::string&)>& transform,
                            std::string_view name);

std::string ucFirst(std::string_view text);
std::string lcFirst(std::string_view text);
std::string parenthesize(std::string_view text);
std::string prime(std::string_view text);
std::string padTo(int64_t width, std::string_view text);

// The code padded to column 40, then "-- " and the comment.
std::string withComment(std::string_view code, std::string_view comment);

// Every occurrence of `from` (non-empty), left to right without overlap,
// replaced by `to`.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

bool startsWith(std::string_view text, std::string_view prefix);
bool endsWith(std::string_view text, std::string_view suffix);

}  // namespace corvane::util
