/*
 * Checks the gtk-doc parser end to end: fixed texts are parsed and their printed form is compared
 * with the printed form of the expected tokens, covering each construct, the driver's literal
 * merging and U+0098 marker removal, and stripped parsing. Other tests cover the fatal report on
 * failure, including how it cuts a long input at 200 bytes, and the nesting limit through lists
 * and header titles. The last tests check the alternative table: parsing by dispatch must print
 * the same as trying every alternative in order on random markup, and a work counter must grow
 * linearly on texts built to provoke rescanning.
 */
#include "doc/gtk_doc_parser.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <variant>

#include "common/fatal_text.h"
#include "doc/doc_test_util.h"
#include "doc/token_loop.h"
#include "util/errors.h"

namespace corvane::doc {
namespace {

using namespace codegen;
using namespace test;

TEST(ParseGtkDoc, EveryConstructAndItsBorderCases) {
  // Single-literal documents, reused below as list items and numbered-list entries.
  const GtkDoc a = D({L("a")}), b = D({L("b")}), c = D({L("c")});
  // Spacing matters in the comment cases: a comment glued to text splits it into its own token,
  // while the spaced form stays inside one literal.
  expectParses({
      {"", {}},
      {"   ", {L("   ")}},
      {"a\u0098", {L("a\u0098")}},
      {"a<!-- x -->b", {L("a"), Comment{" x "}, L("b")}},
      {"a <!-- x --> b", {L("a <!-- x --> b")}},
      {"\\#foo \\@bar", {L("#foo @bar")}},
      {"`a\\`b", {Verbatim{"a\\"}, L("b")}},
      {"|[<!-- language=\"C\" -->\ncode\n]|", {Code("C", "\ncode\n")}},
      {"foo ```c\nx\n```", {L("foo"), Code("c", "x")}},
      {"```\n```", {L("``"), Verbatim{"\n"}, L("``")}},
      {"[a[b](c)", {ExternalLink{Link{"a[b", "c"}}}},
      {"![](x.png)", {Image{Link{"", "x.png"}}}},
      {"x\n- a\n  b\n- c", {L("x\n"), UL({D({L("a\nb")}), c})}},
      {"- a\n  - b\n- c", {UL({a}), L("\n"), UL({b}), L("\n"), UL({c})}},
      {"1. a\n2. b", {NumberedList{{{"1", a}, {"2", b}}}}},
      {"## Usage ##\n", {Header(2, {L("Usage ")})}},
      {"## T\n- a", {Header(2, {L("T")}), L("- a")}},
      {"foo\u0098- a", {L("foo"), UL({a})}},
  });
  // Unlike the plain parse above, which keeps "   " as a literal, stripping leading whitespace
  // leaves an empty document.
  EXPECT_EQ(util::tshow(parseStrippedGtkDoc("   ")), shown({}));
}

TEST(ParseGtkDoc, DriverCleanUp) {
  expectParses({
      // Prose comes out of many steps as one literal.
      {"Hello, world.", {L("Hello, world.")}},
      // A first construct leaves the marker as a literal of its own, removed.
      {"`v` x", {Verbatim{"v"}, L(" x")}},
      // Only the first token loses its U+0098.
      {"(\u0098a `v` \u0098b", {L("(a "), Verbatim{"v"}, L(" \u0098b")}},
      {"\u0098", {L("")}},
      // Literals on either side of a reference, comment or code span stay apart.
      {"see f() now", {L("see "), Fn("f"), L(" now")}},
      // Literals before a list are not merged into the items.
      {"x\n- a", {L("x\n"), UL({D({L("a")})})}},
  });
  EXPECT_EQ(util::tshow(parseStrippedGtkDoc(" \t\u00a0\n a ")), shown({L("a ")}));
  EXPECT_EQ(util::tshow(parseStrippedGtkDoc("")), shown({}));
}

TEST(CoalesceLiterals, MergesRunsOnly) {
  // "d", "" and "e" form one run, so the empty literal vanishes into "de"; the comment and
  // verbatim tokens break runs.
  const std::vector<Token> in = {L("a"), L("b"), Comment{"c"}, L("d"), L(""), L("e"), Verbatim{"f"}};
  EXPECT_EQ(util::tshow(D(coalesceLiterals(in))), shown({L("ab"), Comment{"c"}, L("de"), Verbatim{"f"}}));
  const std::vector<Token> nested = {UL({D({L("a")})}), L("b")};
  // Merging stays at the top level: the single literal inside the list item is untouched and the
  // result equals the input.
  EXPECT_EQ(coalesceLiterals(nested), nested);
}

TEST(GtkDocParseFailure, FatalMessage) {
  const std::string text = test_common::fatalText([] { gtkDocParseFailure({{"a", "b"}, "x"}, "\u0098in\u0098put"); });
  EXPECT_EQ(text, util::terrorText("gtk-doc parsing failed with error \"a > b: x\" on the input \"input\""));
  // With an empty path only the message appears; quote characters inside the input are shown
  // unescaped.
  const std::string bare = test_common::fatalText([] { gtkDocParseFailure({{}, "x"}, "\u0098\"q\""); });
  EXPECT_EQ(bare, util::terrorText("gtk-doc parsing failed with error \"x\" on the input \"\"q\"\""));

  // A long input is cut to 200 bytes, before a character that would cross
  // them; its markers do not count.
  const auto quoted = [](const std::string& input) {
    return test_common::fatalText([&] { gtkDocParseFailure({{}, "x"}, input); });
  };
  // Two marker bytes plus 200 bytes of text, but markers are not counted, so exactly 200 bytes fit
  // and no "(its first ...)" suffix is added.
  const std::string exact = "\u0098" + std::string(200, 'a');
  EXPECT_EQ(quoted(exact), util::terrorText("gtk-doc parsing failed with error \"x\" on the input \"" +
                                            std::string(200, 'a') + "\""));
  // Without markers this is 199 + 2 + 1000 = 1201 bytes; the two-byte é would occupy bytes 200 and
  // 201, so the quote stops after 199.
  const std::string crossing = "\u0098" + std::string(199, 'a') + "\u00e9\u0098" + std::string(1000, 'b');
  EXPECT_EQ(quoted(crossing), util::terrorText("gtk-doc parsing failed with error \"x\" on the input \"" +
                                               std::string(199, 'a') + "\" (its first 199 of 1201 bytes)"));
  // 198 + 2 + 1 = 201 bytes; é ends exactly at byte 200, so it is kept and only the final "b" is
  // cut.
  const std::string fits = "\u0098" + std::string(198, 'a') + "\u00e9b";
  EXPECT_EQ(quoted(fits), util::terrorText("gtk-doc parsing failed with error \"x\" on the input \"" +
                                           std::string(198, 'a') + "\u00e9\" (its first 200 of 201 bytes)"));
}

// Each "- " opens a list inside the previous item, so depth 3 gives "- - - a".
std::string nestedLists(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "- ";
  return text + "a";
}

TEST(ParseGtkDoc, NestingIsBounded) {
  // Exactly maxDocumentNesting levels must still parse; the loop follows the first item of each
  // leading list down to the innermost document.
  GtkDoc doc = parseGtkDoc(nestedLists(maxDocumentNesting));
  int depth = 0;
  while (!doc.tokens.empty() && doc.tokens[0].is<UnnumberedList>()) {
    GtkDoc inner = doc.tokens[0].as<UnnumberedList>()->items.at(0);
    doc = std::move(inner);
    ++depth;
  }
  EXPECT_EQ(depth, maxDocumentNesting);
  EXPECT_EQ(util::tshow(doc), shown({L("a")}));

  // The report quotes the start of the text only.
  const std::string deep = nestedLists(maxDocumentNesting + 1);
  // One more level fails. The expected suffix assumes this text is longer than 200 bytes, so only
  // its start is quoted.
  EXPECT_EQ(test_common::fatalText([&] { parseGtkDoc(deep); }),
            util::terrorText("gtk-doc parsing failed with error \"documentation nested too deeply\" on the input \"" +
                             deep.substr(0, 200) + "\" (its first 200 of " + std::to_string(deep.size()) +
                             " bytes)"));
  // Header titles count as nesting too.
  std::string headed = "# " + nestedLists(maxDocumentNesting) + "\n";
  // A header title adds a level, so the same list depth under "# " goes over the limit.
  EXPECT_TRUE(test_common::fatalText([&] { parseGtkDoc(headed); }).find("nested too deeply") != std::string::npos);
}

TEST(TokenLoop, TableOrderAndFirstBytes) {
  std::vector<std::string> names;
  for (const auto& a : tokenAlternatives()) names.emplace_back(a.name);
  ASSERT_GE(names.size(), 10u);
  // The size check above ensures at least one alternative precedes these last nine, so the front
  // name differs from the tail.
  const std::vector<std::string> tail(names.end() - 9, names.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"parseBackslashEscape", "parseCodeBlock", "parseFencedCodeBlock",
                                            "parseVerbatim", "parseExternalLink", "parseImage", "parseLineStartBlock",
                                            "parseComment", "parseLiteralText"}));
  EXPECT_EQ(names.front(), "parseOldFunctionRef");
}

// Random texts drawn from what the alternatives react to: whole constructs
// (references of every form, links, images, code blocks), or their
// beginnings, among the pieces of markup (brackets, sigils, backquotes,
// comments, lists and headers at line starts, digits and dots, escapes and
// the start-of-text marker).
std::string randomText(std::mt19937& rng) {
  static const std::vector<std::string> constructs = {
      "[func@Gtk.show]", "[method@Gtk.Widget.show]", "[ctor@Gtk.Widget.new]", "[signal@Gtk.Widget::x-y]",
      "[id@gtk_show]", "[property@Gtk.Widget:x-y]", "[vfunc@Gtk.Widget.show]", "[class@Gtk.Widget]",
      "[iface@Gtk.Able]", "[enum@Gtk.Mode]", "[struct@Gtk.Box]", "[enum@Gtk.Mode.a_b]", "#GtkWidget::x-y",
      "#GtkWidget:x-y", "#GtkWidget.show()", "#GtkWidget.a_b", "#GtkWidget", "::x-y", "%TRUE", "@p", "show()",
      "gtk_show", "[a](b)", "![](x.png)", "![a](b.png)", "|[x]|", "`v`"};
  static const std::vector<std::string> pieces = {
      "[", "]", "](", "(", ")", "()", ".", "..", ":", "#", "@", "%", "`", "```", "```c\n", "<", "<!--", "-->",
      "!", "![", "\n", "\n", "\n- ", "\n-", "- ", "\n1. ", "1. ", "12", "3.", "1", "\n# ", "# ", "##", "|[",
      "]|", "|", "<!-- language=\"C\" -->", " ", "  ", "\t", "\\", "\u0098", "\u00a0", "\u00e9", "\r", "\"",
      "*", "x", "word"};
  std::uniform_int_distribution<size_t> pickConstruct(0, constructs.size() - 1);
  std::uniform_int_distribution<size_t> pickPiece(0, pieces.size() - 1);
  // Zero to thirty draws, so the empty text is among the inputs.
  std::uniform_int_distribution<int> length(0, 30);
  std::uniform_int_distribution<int> kind(0, 5);
  std::string text;
  for (int n = length(rng); n > 0; --n) {
    const int k = kind(rng);
    // Kinds 3 to 5 (half the draws) add a piece, kinds 1 and 2 a whole construct, and kind 0 a
    // prefix.
    if (k >= 3) {
      text += pieces[pickPiece(rng)];
      continue;
    }
    const std::string& construct = constructs[pickConstruct(rng)];
    // One time in three only its beginning.
    std::uniform_int_distribution<size_t> cut(1, construct.size() - 1);
    text += k > 0 ? construct : construct.substr(0, cut(rng));
  }
  return text;
}

// How many documents hold each kind of token, and each kind of reference,
// at any depth.
struct KindCounts {
  // Indexed by variant index; each entry counts documents, not occurrences.
  std::array<int, std::variant_size_v<Token::Variant>> tokens{};
  std::array<int, std::variant_size_v<codegen::CRef>> refs{};

  void count(const GtkDoc& doc) {
    // Fresh flags per document, so one document adds at most 1 to each kind however often the kind
    // recurs.
    std::array<bool, std::variant_size_v<Token::Variant>> tokenSeen{};
    std::array<bool, std::variant_size_v<codegen::CRef>> refSeen{};
    mark(doc, tokenSeen, refSeen);
    for (size_t i = 0; i < tokens.size(); ++i) tokens[i] += tokenSeen[i];
    for (size_t i = 0; i < refs.size(); ++i) refs[i] += refSeen[i];
  }

  template <class TokenSeen, class RefSeen>
  static void mark(const GtkDoc& doc, TokenSeen& tokenSeen, RefSeen& refSeen) {
    for (const Token& t : doc.tokens) {
      tokenSeen[t.v.index()] = true;
      if (const auto* r = t.as<codegen::SymbolRef>()) refSeen[r->ref.index()] = true;
      // Recurses into header titles and list items, the same places wellFormed walks.
      if (const auto* h = t.as<codegen::SectionHeader>()) mark(h->title, tokenSeen, refSeen);
      if (const auto* u = t.as<codegen::UnnumberedList>())
        for (const auto& item : u->items) mark(item, tokenSeen, refSeen);
      if (const auto* n = t.as<codegen::NumberedList>())
        for (const auto& item : n->items) mark(item.second, tokenSeen, refSeen);
    }
  }
};

TEST(TokenLoop, DispatchAgreesWithTryingAllInOrder) {
  // A fixed seed makes any failing text reproducible.
  std::mt19937 rng(20240613);
  constexpr int kTexts = 20000;
  KindCounts counts;
  for (int i = 0; i < kTexts; ++i) {
    const std::string text = randomText(rng);
    const GtkDoc dispatched = parseGtkDoc(text);
    // TryAll makes the parser attempt every alternative in table order instead of dispatching, so
    // the two printed results must match.
    Nesting tryAll;
    tryAll.choice = AlternativeChoice::TryAll;
    ASSERT_EQ(util::tshow(dispatched), util::tshow(parseGtkDocWith(text, tryAll))) << util::tshow(text);
    // The first-token marker check is skipped when the input contains U+0098 itself, since such a
    // marker may legitimately merge into the first literal.
    ASSERT_TRUE(wellFormed(dispatched, text.find("\u0098") == std::string::npos)) << util::tshow(text);
    counts.count(dispatched);
  }
  // Every kind of token and of reference turns up in many of the texts.
  for (size_t i = 0; i < counts.tokens.size(); ++i) EXPECT_GE(counts.tokens[i], kTexts / 100) << "token kind " << i;
  for (size_t i = 0; i < counts.refs.size(); ++i) EXPECT_GE(counts.refs[i], kTexts / 100) << "reference kind " << i;
}

size_t workOf(const std::string& text) {
  size_t work = 0;
  Nesting counted;
  // The parser adds to this counter through the pointer while it runs, so the total is read after
  // the call returns.
  counted.work = &work;
  parseGtkDocWith(text, counted);
  return work;
}

// The work done (alternatives tried and bytes scanned) grows with the text,
// not with its square, on texts where a naive reading rescans.
TEST(TokenLoop, WorkStaysLinear) {
  // Integer division, so work is measured in whole units per input byte.
  const auto perByte = [](const std::string& text) { return workOf(text) / text.size(); };
  // Each text repeats a trigger without completing it: bare line starts, unclosed comment openers,
  // a header followed by long spacing, unmatched brackets, backquotes and pipes, unclosed fences,
  // and list items ended by unindented lines.
  const std::vector<std::string> texts = {
      std::string(20000, '\n'),
      [] {
        std::string t;
        for (int i = 0; i < 5000; ++i) t += "x<!--";
        return t;
      }(),
      std::string(20000, '\n') + "# " + std::string(20000, ' '),
      std::string(20000, '\n') + std::string(20000, ' ') + "x",
      std::string(10000, '[') + std::string(10000, '`') + std::string(10000, '|') + "|[" + std::string(5000, '!'),
      [] {
        std::string t;
        for (int i = 0; i < 3000; ++i) t += "```x\na";
        return t;
      }(),
      [] {
        std::string t;
        for (int i = 0; i < 3000; ++i) t += "- a\nd\n";
        return t + "- a\n  b\n";
      }(),
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text.substr(0, 12));
    // The bound is constant, so 20000 newlines must cost fewer than 800000 units; quadratic
    // rescanning would exceed it.
    EXPECT_LT(perByte(text), 40u);
  }
}

}  // namespace
}  // namespace corvane::doc
