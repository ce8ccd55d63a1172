// What a rule of the documentation grammar is: a function from a position in
// the marked text to either the tokens it recognised and the position after
// them, or nothing. A rule that fails has consumed nothing and left nothing
// behind; the token loop simply tries the next one at the same position.
// No failure of a single rule ever reaches the user, so a failure carries no
// labels or text.
//
// Rules match UTF-8 bytes exactly: every delimiter and every name character
// is ASCII, and a byte of 0x80 or above never belongs to one. Only the
// white-space class and the start-of-text marker (two bytes) are whole code
// points.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/gtk_doc.h"

namespace corvane::doc {

// U+0098, put in front of every text before it is parsed, so that constructs
// that must begin a line also match at the very start of the text.
inline constexpr std::string_view startOfTextMarker = "\xC2\x98";

// What a successful rule yields: its tokens and the position after them.
struct Match {
  std::vector<codegen::Token> tokens;
  size_t end;
};
using Outcome = std::optional<Match>;

// How a parse chooses among the alternatives at each position: by the first
// byte (the ordinary way), or by trying every alternative in table order (the
// plain form the dispatch must agree with).
enum class AlternativeChoice { ByFirstByte, TryAll };

class DocText;
using Rule = Outcome (*)(const DocText& text, size_t pos);

// The set of bytes an alternative can start with. An alternative never
// succeeds at a position whose first byte is outside its set.
class FirstBytes {
 public:
  static FirstBytes of(std::string_view bytes);
  static FirstBytes any();
  template <class Pred>
  static FirstBytes matching(Pred pred) {
    FirstBytes f;
    for (unsigned b = 0; b < 256; ++b)
      if (pred(static_cast<unsigned char>(b))) f.add(static_cast<unsigned char>(b));
    return f;
  }
  bool has(unsigned char b) const { return (bits_[b >> 6] >> (b & 63)) & 1u; }
  void add(unsigned char b) { bits_[b >> 6] |= uint64_t{1} << (b & 63); }

 private:
  std::array<uint64_t, 4> bits_{};
};

// One alternative of the token loop.
struct Alternative {
  std::string_view name;
  FirstBytes first;
  Rule rule;
};

// How a text being parsed sits among the documents nested in each other (a
// header's title and a list item are documents of their own).
struct Nesting {
  int depth = 0;                      // 0 for the documentation text itself
  std::string_view outermostMarked;   // the marked documentation text, for the fatal report
  AlternativeChoice choice = AlternativeChoice::ByFirstByte;
  size_t* work = nullptr;             // when set, counts attempts and bytes scanned
};

// The marked text of one parse with the scans that rules repeat. Nearby
// positions ask for the same thing (every line feed of a long run of them
// tries the line-start blocks; every unclosed "<!--" looks for the same
// "-->"), so each scan remembers its last answer and a forward walk over
// the text scans every byte a bounded number of times.
class DocText {
 public:
  DocText(std::string_view marked, Nesting nesting) : text_(marked), nesting_(nesting) {}

  std::string_view text() const { return text_; }
  size_t size() const { return text_.size(); }
  const Nesting& nesting() const { return nesting_; }

  bool at(size_t pos, char c) const { return pos < text_.size() && text_[pos] == c; }
  bool startsAt(size_t pos, std::string_view lit) const {
    return pos <= text_.size() && text_.substr(pos).starts_with(lit);
  }
  std::string_view slice(size_t from, size_t to) const { return text_.substr(from, to - from); }

  // The first position at or after `pos` whose byte fails the test (the end
  // of the text when all pass).
  template <class Pred>
  size_t runEnd(size_t pos, Pred pred) const {
    size_t end = pos;
    while (end < text_.size() && pred(static_cast<unsigned char>(text_[end]))) ++end;
    count(end - pos);
    return end;
  }
  // Past the white-space characters (whole code points) at `pos`.
  size_t whiteSpaceEnd(size_t pos) const;

  // Cached scans. Each gives the first position at or after `pos` where the
  // thing begins, or npos.
  enum class Needle { CommentCloser, CodeBlockCloser, CloseBracket, CloseParen, Backquote, DoubleQuote, LineFeed };
  static constexpr size_t needleCount = 7;
  size_t next(Needle needle, size_t pos) const;
  // A line feed, spaces and tabs, then "```".
  size_t nextClosingFence(size_t pos) const;
  // Past the run of line feeds at `pos`.
  size_t lineFeedRunEnd(size_t pos) const;

  // The line-start blocks depend only on where the line starts; a position
  // whose blocks all failed need not be tried again from another line feed.
  bool lineStartBlocksFailedAt(size_t landing) const { return failedLanding_ == landing; }
  void noteLineStartBlocksFailed(size_t landing) const { failedLanding_ = landing; }

  // The item starts of the last lenient list reading that failed its item
  // check, with its label: a lenient reading from any of them reads the same
  // items and fails the same way.
  struct FailedList {
    const void* label = nullptr;
    std::vector<size_t> itemStarts;  // ascending
  };
  FailedList& failedLenientList() const { return failedList_; }

  void count(size_t n) const {
    if (nesting_.work) *nesting_.work += n;
  }

 private:
  // The last answer of a scan: no match starts in [from, found).
  struct Memo {
    size_t from = std::string_view::npos;
    size_t found = 0;
  };
  template <class Find>
  size_t remembered(Memo& memo, size_t pos, Find find) const;

  std::string_view text_;
  Nesting nesting_;
  mutable std::array<Memo, needleCount> needles_{};
  mutable Memo fence_{};
  mutable Memo lineFeeds_{};
  mutable size_t failedLanding_ = std::string_view::npos;
  mutable FailedList failedList_;
};

inline bool isAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool isAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool isAsciiAlphaNum(unsigned char c) { return isAsciiLetter(c) || isAsciiDigit(c); }

// The text without the white space (whole code points) at its start, or at
// its end.
std::string_view stripWhiteSpaceStart(std::string_view text);
std::string_view stripWhiteSpaceEnd(std::string_view text);

// A document nested in the one being parsed (a header's title, a list item)
// is parsed once the enclosing token loop has ended, so that the stack grows
// with the nesting of documents and not with the rules between them. Until
// then it holds the text to parse as its one Literal, already marked: the
// start-of-text marker followed by the concatenation of `pieces`.
codegen::GtkDoc deferredDocument(std::span<const std::string_view> pieces);

// A one-token match.
Outcome matched(codegen::Token token, size_t end);

}  // namespace corvane::doc
