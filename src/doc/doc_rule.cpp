/*
 * Holds the helpers shared by the documentation rules: first-byte sets, DocText's scans, trimming
 * of white space by whole code points, and the building of deferred documents and one-token
 * matches. Every scan reports the bytes it examined to the nesting's work counter through count.
 * remembered keeps one memo per kind of scan, so a later query that falls inside the span of an
 * earlier answer costs no rescan.
 */
#include "doc/doc_rule.h"

#include "util/unicode.h"
#include "util/utf8.h"

namespace corvane::doc {

FirstBytes FirstBytes::of(std::string_view bytes) {
  FirstBytes f;
  for (const char c : bytes) f.add(static_cast<unsigned char>(c));
  return f;
}

FirstBytes FirstBytes::any() {
  // The set holds all 256 byte values.
  return matching([](unsigned char) { return true; });
}

size_t DocText::whiteSpaceEnd(size_t pos) const {
  // The end is found from the length that stripping removes. At pos 2 of "ab  c", the stripped
  // rest is "c", so end = 5 - 1 = 4.
  const size_t end = text_.size() - stripWhiteSpaceStart(text_.substr(pos)).size();
  count(end - pos);
  return end;
}

template <class Find>
size_t DocText::remembered(Memo& memo, size_t pos, Find find) const {
  // A query at a position between the memo's start and its answer reuses that answer, since no
  // match starts in that range. A found of npos is the largest value, so a failed search also
  // answers every later position.
  if (memo.from != std::string_view::npos && memo.from <= pos && pos <= memo.found) return memo.found;
  const size_t found = find(pos);
  // When nothing is found, the count runs to the end of the text.
  count((found == std::string_view::npos ? text_.size() : found) - pos);
  memo = Memo{pos, found};
  return found;
}

size_t DocText::next(Needle needle, size_t pos) const {
  // The literals are indexed by the Needle value, so their order must follow the enum's order.
  static constexpr std::array<std::string_view, needleCount> kTexts = {"-->", "]|", "]", ")", "`", "\"", "\n"};
  const std::string_view lit = kTexts[static_cast<size_t>(needle)];
  return remembered(needles_[static_cast<size_t>(needle)], pos, [&](size_t from) { return text_.find(lit, from); });
}

size_t DocText::nextClosingFence(size_t pos) const {
  return remembered(fence_, pos, [&](size_t from) {
    // The position returned is the line feed before the fence, not the fence itself.
    for (size_t lf = text_.find('\n', from); lf != std::string_view::npos; lf = text_.find('\n', lf + 1)) {
      size_t q = lf + 1;
      while (q < text_.size() && (text_[q] == ' ' || text_[q] == '\t')) ++q;
      if (text_.substr(q).starts_with("```")) return lf;
    }
    return std::string_view::npos;
  });
}

size_t DocText::lineFeedRunEnd(size_t pos) const {
  return remembered(lineFeeds_, pos, [&](size_t from) {
    // This scan never yields npos: with no other byte left, it answers with the text's size.
    const size_t end = text_.find_first_not_of('\n', from);
    return end == std::string_view::npos ? text_.size() : end;
  });
}

std::string_view stripWhiteSpaceStart(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t next = pos;
    // nextCodePoint advances next past one code point. The loop stops at the first code point that
    // is not white space.
    if (!util::isWhiteSpace(util::nextCodePoint(text, next))) break;
    pos = next;
  }
  return text.substr(pos);
}

std::string_view stripWhiteSpaceEnd(std::string_view text) {
  // Walks back one code point at a time, so that only the white space read
  // from the end is decoded; the text is valid UTF-8.
  size_t keep = text.size();
  while (keep > 0) {
    size_t start = keep - 1;
    while (start > 0 && keep - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    size_t pos = start;
    // Trimming stops when the decoded code point is not white space or does not end exactly at
    // keep.
    if (!util::isWhiteSpace(util::nextCodePoint(text, pos)) || pos != keep) break;
    keep = start;
  }
  return text.substr(0, keep);
}

codegen::GtkDoc deferredDocument(std::span<const std::string_view> pieces) {
  // The exact length is reserved before the marker and the pieces are appended.
  size_t size = startOfTextMarker.size();
  for (const auto piece : pieces) size += piece.size();
  std::string marked;
  marked.reserve(size);
  marked += startOfTextMarker;
  for (const auto piece : pieces) marked += piece;
  codegen::GtkDoc doc;
  doc.tokens.push_back(codegen::Literal{std::move(marked)});
  return doc;
}

Outcome matched(codegen::Token token, size_t end) {
  Match m{{}, end};
  m.tokens.push_back(std::move(token));
  return m;
}

}  // namespace corvane::doc
