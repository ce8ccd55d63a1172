// The blocks that may only begin a line: section headers and unnumbered and
// numbered lists. A line begins after a line feed or at the start-of-text
// marker; the line feeds before a block are handed back as literal text so
// that no line break is lost.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/doc_rule.h"

namespace corvane::doc {

// A line feed or the marker, then every line feed after it. Its tokens are
// empty (the marker alone) or one Literal of the line feeds taken.
Outcome parseLineStart(const DocText& text, size_t pos);

// A list item label and the position after it.
struct LabelMatch {
  std::string label;
  size_t end;
};
// How the items of one kind of list are labelled: the label parser (over any
// text, since continuation lines are tested on their own) and the width the
// label takes on its line, which continuation lines are indented by.
struct ListLabel {
  std::optional<LabelMatch> (*parse)(std::string_view text, size_t pos);
  size_t (*width)(std::string_view label);
};
// "- "; width 2.
extern const ListLabel unnumberedListLabel;
// Digits and ". "; the label is the digits, its width theirs plus 2.
extern const ListLabel numberedListLabel;

// A run of n "#", white space (over blank lines too), a title without "#" or
// line feed, then a line feed or exactly n "#" and a line feed. The title is
// a document of its own (deferred: see deferredDocument).
Outcome parseSectionHeader(const DocText& text, size_t pos);

// A list read at a line start: the line-start tokens and the (label,
// document) of every item, with the position at the end of its last line.
// Each item's document is its text without white space at either end,
// deferred (see deferredDocument).
struct ListValue {
  std::vector<codegen::Token> lineStart;
  std::vector<std::pair<std::string, codegen::GtkDoc>> items;
  size_t end;
};
// Reads the list leniently (continuation lines at the item's own
// indentation), and when that fails strictly (continuation lines indented by
// the label width, one blank line allowed between them).
std::optional<ListValue> parseList(const DocText& text, size_t pos, const ListLabel& label);

// At a line start: a section header, else an unnumbered list, else a
// numbered list, after the line-start tokens.
Outcome parseLineStartBlock(const DocText& text, size_t pos);

}  // namespace corvane::doc
