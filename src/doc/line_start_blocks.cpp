#include "doc/line_start_blocks.h"

#include <algorithm>

#include "util/unicode.h"
#include "util/utf8.h"

namespace corvane::doc {

using namespace codegen;

Outcome parseLineStart(const DocText& text, size_t pos) {
  size_t after;
  std::string feeds;
  if (text.at(pos, '\n')) {
    after = pos + 1;
    feeds = "\n";
  } else if (text.startsAt(pos, startOfTextMarker)) {
    after = pos + startOfTextMarker.size();
  } else {
    return std::nullopt;
  }
  const size_t end = text.lineFeedRunEnd(after);
  feeds.append(end - after, '\n');
  Match m{{}, end};
  if (!feeds.empty()) m.tokens.push_back(Literal{std::move(feeds)});
  return m;
}

namespace {

std::optional<LabelMatch> unnumbered(std::string_view text, size_t pos) {
  if (!text.substr(pos).starts_with("- ")) return std::nullopt;
  return LabelMatch{"- ", pos + 2};
}

std::optional<LabelMatch> numbered(std::string_view text, size_t pos) {
  size_t end = pos;
  while (end < text.size() && isAsciiDigit(static_cast<unsigned char>(text[end]))) ++end;
  if (end == pos || !text.substr(end).starts_with(". ")) return std::nullopt;
  return LabelMatch{std::string(text.substr(pos, end - pos)), end + 2};
}

}  // namespace

const ListLabel unnumberedListLabel{unnumbered, [](std::string_view label) { return label.size(); }};
const ListLabel numberedListLabel{numbered, [](std::string_view label) { return label.size() + 2; }};

Outcome parseSectionHeader(const DocText& text, size_t pos) {
  const size_t level = text.runEnd(pos, [](unsigned char c) { return c == '#'; }) - pos;
  if (level == 0) return std::nullopt;
  size_t afterSeparator = pos + level;
  if (afterSeparator >= text.size() || !util::isWhiteSpace(util::nextCodePoint(text.text(), afterSeparator)))
    return std::nullopt;
  const size_t titleStart = text.whiteSpaceEnd(afterSeparator);
  const size_t titleEnd = text.runEnd(titleStart, [](unsigned char c) { return c != '#' && c != '\n'; });
  if (titleEnd == titleStart) return std::nullopt;
  size_t end;
  if (text.startsAt(titleEnd, std::string(level, '#') + "\n")) {
    end = titleEnd + level + 1;
  } else if (text.at(titleEnd, '\n')) {
    end = titleEnd + 1;
  } else {
    return std::nullopt;
  }
  const std::string_view titleText[] = {text.slice(titleStart, titleEnd)};
  GtkDoc title = deferredDocument(titleText);
  return matched(SectionHeader{static_cast<int64_t>(level), std::move(title)}, end);
}

namespace {

// A continuation line of an item: its text after the required indentation,
// and whether a blank line came before it (in the strict reading only).
struct ContinuationLine {
  bool afterBlankLine;
  std::string_view text;
};

// The parts of an item are views into the text being parsed: the item's own
// text is put together only once, for the reading that succeeds.
struct RawItem {
  size_t start;                  // where its indentation begins
  std::string_view indentation;  // spaces and tabs before the label
  std::string label;
  std::string_view firstLine;
  std::vector<ContinuationLine> continuation;
};

struct Reading {
  std::vector<Token> lineStart;
  std::vector<RawItem> items;
  size_t end;
};

bool isSpaceOrTab(unsigned char c) { return c == ' ' || c == '\t'; }

// The end of the line at `pos`: its line feed, or the end of the text.
size_t lineEnd(const DocText& text, size_t pos) {
  const size_t lineFeed = text.next(DocText::Needle::LineFeed, pos);
  return lineFeed == std::string_view::npos ? text.size() : lineFeed;
}

// A line feed, the required indentation and a non-empty line that starts no
// item: the line's text and the position at its end.
std::optional<std::pair<std::string_view, size_t>> continuationLine(const DocText& text, size_t pos,
                                                                    std::string_view required,
                                                                    const ListLabel& label) {
  if (!text.at(pos, '\n') || !text.startsAt(pos + 1, required)) return std::nullopt;
  const size_t lineStart = pos + 1 + required.size();
  const size_t end = lineEnd(text, lineStart);
  if (end == lineStart) return std::nullopt;
  const std::string_view line = text.slice(lineStart, end);
  if (label.parse(line, 0)) return std::nullopt;
  return std::pair{line, end};
}

// The rest of the label's line and the continuation lines after it; never
// fails. Gives the position at the end of the item.
size_t readBody(const DocText& text, size_t pos, IndentParsingMode mode, const ListLabel& label, RawItem& item) {
  const size_t firstEnd = lineEnd(text, pos);
  item.firstLine = text.slice(pos, firstEnd);
  std::string required(item.indentation);
  if (mode == IndentParsingMode::Strict) required.append(label.width(item.label), ' ');
  size_t at = firstEnd;
  for (;;) {
    const bool blankLineFirst = mode == IndentParsingMode::Strict && text.startsAt(at, "\n\n");
    const auto line = continuationLine(text, blankLineFirst ? at + 1 : at, required, label);
    if (!line) return at;
    item.continuation.push_back({blankLineFirst, line->first});
    at = line->second;
  }
}

// In lenient mode an item whose continuation lines are all indented by the
// label width is no lenient item: the strict reading is meant.
bool passesCheck(const RawItem& item, IndentParsingMode mode, const ListLabel& label) {
  if (item.continuation.empty() || mode == IndentParsingMode::Strict) return true;
  const std::string indent(label.width(item.label), ' ');
  return !std::all_of(item.continuation.begin(), item.continuation.end(),
                      [&](const ContinuationLine& line) { return line.text.starts_with(indent); });
}

// An item at `pos` (its indentation must be `indentation` when given).
std::optional<std::pair<RawItem, size_t>> readItem(const DocText& text, size_t pos, IndentParsingMode mode,
                                                   const ListLabel& label,
                                                   std::optional<std::string_view> indentation) {
  RawItem item{pos, {}, {}, {}, {}};
  size_t at;
  if (indentation) {
    if (!text.startsAt(pos, *indentation)) return std::nullopt;
    at = pos + indentation->size();
  } else {
    at = text.runEnd(pos, isSpaceOrTab);
  }
  item.indentation = text.slice(pos, at);
  auto labelMatch = label.parse(text.text(), at);
  if (!labelMatch) return std::nullopt;
  item.label = std::move(labelMatch->label);
  const size_t end = readBody(text, labelMatch->end, mode, label, item);
  return std::pair{std::move(item), end};
}

std::optional<Reading> readList(const DocText& text, size_t pos, IndentParsingMode mode, const ListLabel& label) {
  auto lineStart = parseLineStart(text, pos);
  if (!lineStart) return std::nullopt;
  auto& failed = text.failedLenientList();
  const bool lenient = mode == IndentParsingMode::Lenient;
  if (lenient && failed.label == &label &&
      std::binary_search(failed.itemStarts.begin(), failed.itemStarts.end(), lineStart->end))
    return std::nullopt;

  Reading reading{std::move(lineStart->tokens), {}, lineStart->end};
  auto first = readItem(text, reading.end, mode, label, std::nullopt);
  if (!first) return std::nullopt;
  const std::string_view indentation = first->first.indentation;
  reading.items.push_back(std::move(first->first));
  reading.end = first->second;
  for (;;) {
    // Checked as each item ends: the reading fails at its first failing item
    // either way, and a long list need not be read to its end first.
    if (!passesCheck(reading.items.back(), mode, label)) {
      std::vector<size_t> starts;
      for (const auto& item : reading.items) starts.push_back(item.start);
      failed = {&label, std::move(starts)};
      return std::nullopt;
    }
    const size_t separator = text.startsAt(reading.end, "\n\n") ? 2 : text.at(reading.end, '\n') ? 1 : 0;
    if (separator == 0) break;
    auto next = readItem(text, reading.end + separator, mode, label, indentation);
    if (!next) break;
    reading.items.push_back(std::move(next->first));
    reading.end = next->second;
  }
  return reading;
}

// The item's text, stripped of white space at both ends, to be parsed as a
// document of its own: its lines, each followed by a line feed (and preceded
// by one more after a blank line). No white-space character spans two pieces,
// so the pieces are stripped one by one from either end.
GtkDoc itemDocument(const RawItem& item) {
  static constexpr std::string_view lineFeed = "\n";
  std::vector<std::string_view> pieces{item.firstLine, lineFeed};
  for (const auto& line : item.continuation) {
    if (line.afterBlankLine) pieces.push_back(lineFeed);
    pieces.push_back(line.text);
    pieces.push_back(lineFeed);
  }
  while (!pieces.empty() && (pieces.back() = stripWhiteSpaceEnd(pieces.back())).empty()) pieces.pop_back();
  size_t first = 0;
  while (first < pieces.size() && (pieces[first] = stripWhiteSpaceStart(pieces[first])).empty()) ++first;
  return deferredDocument(std::span(pieces).subspan(first));
}

}  // namespace

std::optional<ListValue> parseList(const DocText& text, size_t pos, const ListLabel& label) {
  auto reading = readList(text, pos, IndentParsingMode::Lenient, label);
  if (!reading) reading = readList(text, pos, IndentParsingMode::Strict, label);
  if (!reading) return std::nullopt;
  ListValue value{std::move(reading->lineStart), {}, reading->end};
  for (const auto& item : reading->items) value.items.emplace_back(item.label, itemDocument(item));
  return value;
}

Outcome parseLineStartBlock(const DocText& text, size_t pos) {
  auto lineStart = parseLineStart(text, pos);
  if (!lineStart || text.lineStartBlocksFailedAt(lineStart->end)) return std::nullopt;
  if (auto header = parseSectionHeader(text, lineStart->end)) {
    Match m{std::move(lineStart->tokens), header->end};
    std::move(header->tokens.begin(), header->tokens.end(), std::back_inserter(m.tokens));
    return m;
  }
  if (auto list = parseList(text, pos, unnumberedListLabel)) {
    std::vector<GtkDoc> docs;
    for (auto& [label, doc] : list->items) docs.push_back(std::move(doc));
    Match m{std::move(list->lineStart), list->end};
    m.tokens.push_back(UnnumberedList{std::move(docs)});
    return m;
  }
  if (auto list = parseList(text, pos, numberedListLabel)) {
    Match m{std::move(list->lineStart), list->end};
    m.tokens.push_back(NumberedList{std::move(list->items)});
    return m;
  }
  text.noteLineStartBlocksFailed(lineStart->end);
  return std::nullopt;
}

}  // namespace corvane::doc
