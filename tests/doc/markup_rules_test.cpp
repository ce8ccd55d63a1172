// The constructs of documentation text, each through whole parses: what a
// construct yields, and how a text that almost is one falls back to the
// other alternatives without losing a character.
#include <gtest/gtest.h>

#include "doc/code_blocks.h"
#include "doc/doc_test_util.h"
#include "doc/inline_markup.h"
#include "doc/line_start_blocks.h"

namespace corvane::doc {
namespace {

using namespace codegen;
using namespace test;

// Short builders for link and image tokens keep each case on one line, with name and address
// stored exactly as written.
Token Link_(std::string name, std::string address) { return ExternalLink{Link{std::move(name), std::move(address)}}; }
Token Img(std::string name, std::string address) { return Image{Link{std::move(name), std::move(address)}}; }

TEST(LiteralText, RunsStopAtWordsAndStopChars) {
  // No stop character may continue a literal run. Exactly 54 ASCII codes may, as may a byte above
  // ASCII such as 0x98 and also <. A comment opening is therefore only seen where a step begins,
  // not in the middle of a run.
  for (const char c : literalStopChars) EXPECT_FALSE(isLiteralRunChar(static_cast<unsigned char>(c)));
  int runChars = 0;
  for (unsigned c = 0; c < 128; ++c) runChars += isLiteralRunChar(static_cast<unsigned char>(c));
  EXPECT_EQ(runChars, 54);
  EXPECT_TRUE(isLiteralRunChar(0x98));
  EXPECT_TRUE(isLiteralRunChar('<'));

  const std::string marked = std::string(startOfTextMarker) + "(a. \n\t\r\n%  x\\ y\u00e9z";
  const DocText text(marked, Nesting{});
  // Each step parses one literal run from a byte offset in the marked string and shows the tokens
  // it yields.
  const auto step = [&](size_t pos) { return util::tshow(parseLiteralText(text, pos)->tokens); };
  EXPECT_EQ(step(0), "[Literal \"\\152(\"]");     // the marker and "(", up to the letter
  EXPECT_EQ(step(4), "[Literal \". \"]");         // up to the line feed
  EXPECT_EQ(step(6), "[Literal \"\\n\\t\\r\"]");  // a line feed starts a run, never continues one
  EXPECT_EQ(step(10), "[Literal \"%  \"]");
  EXPECT_EQ(step(14), "[Literal \"\\\\ \"]");
  // The bytes of the accented letter form a run, which stops at the ASCII letter after them.
  EXPECT_EQ(step(17), "[Literal \"\\233\"]");
  // At the end of the text no run is found, so the result is empty rather than an empty literal.
  EXPECT_FALSE(parseLiteralText(text, marked.size()));
}

TEST(BackslashEscape, FiveCharactersOnly) {
  expectParses({
      {"\\#\\@\\%\\\\\\`", {L("#@%\\`")}},
      {"\\\\`x", {L("\\`x")}},  // the escaped backslash leaves "`" to its own step
      {"\\`a` b", {L("`a` b")}},
      {"\\n", {L("\\n")}},
      {"\\|[x]|", {L("\\"), Code(std::nullopt, "x")}},
      {"a\\", {L("a\\")}},
      {"`\\` x", {Verbatim{"\\"}, L(" x")}},
  });
}

TEST(Verbatim, BetweenTwoBackquotes) {
  // Verbatim needs at least one character between the backquotes, so a bare pair stays literal. In
  // `` x` the first backquote is literal and the second opens the span. The content may span blank
  // lines and hold list or reference syntax without it being parsed, and an unclosed backquote
  // stays literal.
  expectParses({
      {"`a` `b`", {Verbatim{"a"}, L(" "), Verbatim{"b"}}},
      {"``", {L("``")}},
      {"`` x`", {L("`"), Verbatim{" x"}}},
      {"` `", {Verbatim{" "}}},
      {"`a\n\n- b #c`", {Verbatim{"a\n\n- b #c"}}},
      {"x `y", {L("x `y")}},
      {"`", {L("`")}},
  });
}

TEST(ExternalLinksAndImages, NameAndAddressAsWritten) {
  // The name ends at the first ], which must be directly followed by ( and a non-empty address.
  // The address ends at the first ), leaving the rest as text, as with b(c and the trailing ). An
  // image needs ! directly before the [. A lone ! or ! followed by a space stays literal.
  expectParses({
      {"[the manual](manual.html)", {Link_("the manual", "manual.html")}},
      {"[a](b \"t\")", {Link_("a", "b \"t\"")}},
      {"[a] (b)", {L("[a] (b)")}},
      {"[](b)", {L("[](b)")}},
      {"[a]()", {L("[a]()")}},
      {"[a](b(c))", {Link_("a", "b(c"), L(")")}},
      {"[a[b]](c)", {L("[a[b]](c)")}},
      {"[a\nb](c)", {Link_("a\nb", "c")}},
      {"[a](b", {L("[a](b")}},
      {"[![icon](i.png)](page.html)", {Link_("![icon", "i.png"), L("](page.html)")}},
      {"x ![a diagram](diagram.png)", {L("x "), Img("a diagram", "diagram.png")}},
      {"![a\nb](c)", {Img("a\nb", "c")}},
      {"![a] (b)", {L("![a] (b)")}},
      {"![a]()", {L("![a]()")}},
      {"! [a](b)", {L("! "), Link_("a", "b")}},
      {"!", {L("!")}},
  });
}

TEST(Comments, OnlyWhereAStepBegins) {
  // At the very start the literal run that holds the marker goes on through <, so no comment
  // begins there. After the word a, a new step starts at <. A comment ends at the first -->, and
  // <!--> closes nothing. Unclosed, only the opening stays literal, and the verbatim span and list
  // after it still parse.
  expectParses({
      {"a<!---->", {L("a"), Comment{""}}},
      {"a<!-- a\nb -->", {L("a"), Comment{" a\nb "}}},
      {"a<!-- --> b -->", {L("a"), Comment{" "}, L(" b -->")}},
      {"a<!--b--->", {L("a"), Comment{"b-"}}},
      {"a<!-->", {L("a<!-->")}},
      {"<!-- x -->", {L("<!-- x -->")}},
      {"a<!-- x", {L("a<!-- x")}},
      {"a<!-- `v` \n- b", {L("a<!-- "), Verbatim{"v"}, L(" \n"), UL({D({L("b")})})}},
      {"a<!---->\n- b", {L("a"), Comment{""}, L("\n"), UL({D({L("b")})})}},
  });
}

TEST(GtkDocCodeBlocks, AnnotationAndCode) {
  // A language annotation counts only directly after |[ and only as language="name" inside a
  // comment. White space, line feeds included, may surround it, the name must be non-empty and the
  // key lower-case. Otherwise the annotation is part of the code. The quoted name may hold ]|, and
  // the code then ends at the first ]| with no nesting. An unclosed block stays literal.
  expectParses({
      {"|[\nx\n]|", {Code(std::nullopt, "\nx\n")}},
      {"|[<!--language=\"C\"-->]|", {Code("C", "")}},
      {"|[<!--\n\tlanguage=\"C\"  \r\n-->x]|", {Code("C", "x")}},
      {"|[ <!-- language=\"C\" -->]|", {Code(std::nullopt, " <!-- language=\"C\" -->")}},
      {"|[<!-- language=\" C \" -->]|", {Code(" C ", "")}},
      {"|[<!-- language=\"\" -->]|", {Code(std::nullopt, "<!-- language=\"\" -->")}},
      {"|[<!-- Language=\"C\" -->]|", {Code(std::nullopt, "<!-- Language=\"C\" -->")}},
      {"|[<!-- language=\"C\" x -->]|", {Code(std::nullopt, "<!-- language=\"C\" x -->")}},
      {"|[<!-- language=\"C\" ->]|", {Code(std::nullopt, "<!-- language=\"C\" ->")}},
      {"|[<!-- language=\"C]|", {Code(std::nullopt, "<!-- language=\"C")}},
      {"|[<!-- language=\"a]|b\" -->c]|", {Code("a]|b", "c")}},
      {"|[a |[b]| c]|", {Code(std::nullopt, "a |[b"), L(" c]|")}},
      {"|[a\\]|", {Code(std::nullopt, "a\\")}},
      {"|[a]]|", {Code(std::nullopt, "a]")}},
      {"|[<!-- language=\"C\" --> x", {L("|[<!-- language=\"C\" --> x")}},
      {"x |[y]| z", {L("x "), Code(std::nullopt, "y"), L(" z")}},
      {"|[", {L("|[")}},
  });
}

TEST(FencedCodeBlocks, LanguageLineAndClosingFence) {
  // The opening fence may carry a language, trimmed at both ends with inner spaces kept and a
  // carriage return dropped. The closing fence may be indented only by spaces or tabs, not by a
  // no-break space. The line feed before the closing fence is not part of the code. Text after the
  // closing fence stays literal, and four backquotes open a block whose language is the fourth
  // backquote.
  expectParses({
      {"```c\nint x;\n```", {Code("c", "int x;")}},
      {"``` \t\r\nx\n```", {Code(std::nullopt, "x")}},
      {"```  c  sharp \nx\n```", {Code("c  sharp", "x")}},
      {"```c\r\nx\r\n```", {Code("c", "x\r")}},
      {"```\nx\n \t```", {Code(std::nullopt, "x")}},
      {"```\nx\n\u00a0```", {L("``"), Verbatim{"\nx\n\u00a0"}, L("``")}},
      {"```\nx\n```y\nz", {Code(std::nullopt, "x"), L("y\nz")}},
      {"```\nx\n````", {Code(std::nullopt, "x"), L("`")}},
      {"````\nx\n```", {Code("`", "x")}},
      {"```\n", {L("```\n")}},
      {"```", {L("```")}},
      {"```\n\n```", {Code(std::nullopt, "")}},
      {"```\n\nx\n\n```", {Code(std::nullopt, "\nx\n")}},
      {"```\nx ``` y\n```", {Code(std::nullopt, "x ``` y")}},
      {"a ```b``` c\nd\n```", {L("a"), Code("b``` c", "d")}},
      {"  ```\nx\n```", {L("  "), Code(std::nullopt, "x")}},
      {"```\n|[ `a` #b\n```", {Code(std::nullopt, "|[ `a` #b")}},
  });
}

TEST(LineStart, LineFeedsAsOneLiteral) {
  const std::string marked = std::string(startOfTextMarker) + "\n\nx\n\n\n\r\n";
  const DocText text(marked, Nesting{});
  // Each step shows the tokens and the end offset of one line-start match, or none when nothing
  // matches.
  const auto step = [&](size_t pos) {
    const auto m = parseLineStart(text, pos);
    return m ? util::tshow(m->tokens) + " to " + std::to_string(m->end) : "none";
  };
  // Consecutive line feeds are gathered into one literal. A carriage return is not gathered, so
  // the line feed after it starts a run of its own. A plain text gives an empty token list rather
  // than none.
  EXPECT_EQ(step(0), "[Literal \"\\n\\n\"] to 4");
  EXPECT_EQ(step(5), "[Literal \"\\n\\n\\n\"] to 8");
  EXPECT_EQ(step(4), "none");
  EXPECT_EQ(step(8), "none");
  EXPECT_EQ(step(9), "[Literal \"\\n\"] to 10");
  const std::string plain = std::string(startOfTextMarker) + "x";
  EXPECT_EQ(util::tshow(parseLineStart(DocText(plain, Nesting{}), 0)->tokens), "[]");
}

TEST(ListLabels, UnnumberedAndNumbered) {
  const auto label = [](const ListLabel& l, std::string_view text) {
    const auto m = l.parse(text, 0);
    // The result shows the label and its width. The width is the label plus two for the marker and
    // space, so 007 gives 5 and a 20-digit number gives 22 without any numeric limit.
    return m ? m->label + "/" + std::to_string(l.width(m->label)) : "none";
  };
  EXPECT_EQ(label(unnumberedListLabel, "- a"), "- /2");
  EXPECT_EQ(label(numberedListLabel, "007. a"), "007/5");
  EXPECT_EQ(label(numberedListLabel, "12345678901234567890. a"), "12345678901234567890/22");
  // A label must be - or ASCII digits and a dot, followed by a space.
  for (const std::string_view no : {"1) a", "1.\n", "1.a", "-\ta", "* a", "+ a", ". a", "\u0661. a"}) {
    EXPECT_EQ(label(numberedListLabel, no), "none") << no;
    EXPECT_EQ(label(unnumberedListLabel, no), "none") << no;
  }
}

TEST(SectionHeaders, LevelTitleAndEnd) {
  // A header is a run of # signs at an unindented line start, followed by white space that may
  // include line feeds, a non-empty title and a line feed. Any later # on the line, or a missing
  // final line feed, leaves the whole line literal. The level is not capped, as seven shows, and a
  // carriage return stays in the title.
  expectParses({
      {"## Usage\n", {Header(2, {L("Usage")})}},
      {"## Usage #\n", {L("## Usage #\n")}},
      {"## Usage ###\n", {L("## Usage ###\n")}},
      {"## Usage ## \n", {L("## Usage ## \n")}},
      {"##Usage\n", {L("#"), codegen::SymbolRef{codegen::CTypeRef{"Usage"}}, L("\n")}},
      {"#\tUsage\n", {Header(1, {L("Usage")})}},
      {"#\n\n  Usage\n", {Header(1, {L("Usage")})}},
      {"## Usage", {L("## Usage")}},
      {"# a # b\n", {L("# a # b\n")}},
      {"####### deep\n", {Header(7, {L("deep")})}},
      {"# \n", {L("# \n")}},
      {"# a `v` f()\n", {Header(1, {L("a "), Verbatim{"v"}, L(" "), Fn("f")})}},
      {"x\n\n\n## T\ny", {L("x\n\n\n"), Header(2, {L("T")}), L("y")}},
      {"x\n  # T\n", {L("x\n  # T\n")}},
      {"# T\r\n", {Header(1, {L("T\r")})}},
      {"a<!---->\n# T\n<!-- c -->", {L("a"), Comment{""}, L("\n"), Header(1, {L("T")}), Comment{" c "}}},
  });
}

// A "#" run that starts no header is left to the other alternatives (the
// "#" references among them), so only the absence of a header is checked.
TEST(SectionHeaders, NoHeaderWithoutWhiteSpaceAfterTheRun) {
  for (const std::string text : {"##Usage\n", "x\n#Usage\n"})
    for (const auto& t : parseGtkDoc(text).tokens) EXPECT_FALSE(t.is<SectionHeader>()) << text;
}

TEST(Lists, ItemsAndIndentation) {
  // Builds an item holding one literal, for the flat cases.
  const auto item = [](std::string text) { return D({L(std::move(text))}); };
  // One blank line between items keeps the list, and two or more end it. Items must share the
  // exact leading white space, with tabs and spaces compared as written. A numbered item needs its
  // label width of indentation, and 2024 without a dot is not a label, so it continues the nested
  // item.
  expectParses({
      {"- a\n- b", {UL({item("a"), item("b")})}},
      {"x\n- a\n- b", {L("x\n"), UL({item("a"), item("b")})}},
      {"- a\nb\n- c", {UL({item("a\nb"), item("c")})}},
      {"- a\n  b\n- c", {UL({item("a\nb"), item("c")})}},
      {"- a\n  b\nc", {UL({item("a\n  b\nc")})}},
      {"- a\n\n- b", {UL({item("a"), item("b")})}},
      {"- a\n\n\n- b", {UL({item("a")}), L("\n\n\n"), UL({item("b")})}},
      {"- a\n  b\n\n  c\n- d", {UL({item("a\nb\n\nc"), item("d")})}},
      {"- a\nb\n- c\n  d", {UL({item("a")}), L("\nb\n"), UL({item("c\nd")})}},
      {"- a\n    - b\n- c", {UL({D({L("a\n"), UL({item("b")})}), item("c")})}},
      {"- a\nb\n  - c\n- d", {UL({D({L("a\nb\n"), UL({item("c")})}), item("d")})}},
      {"  - a\n  - b", {UL({item("a"), item("b")})}},
      {"  - a\n- b", {UL({item("a")}), L("\n"), UL({item("b")})}},
      {"\t- a\n\t- b", {UL({item("a"), item("b")})}},
      {"\t  - a\n  \t- b", {UL({item("a")}), L("\n"), UL({item("b")})}},
      {"1. a\n   b\n10. c\n    d", {NumberedList{{{"1", item("a\nb")}, {"10", item("c\nd")}}}}},
      {"- a\n1. b", {UL({D({L("a\n"), NumberedList{{{"1", item("b")}}}})})}},
      {"1. a\n- b\n2024 was", {NumberedList{{{"1", D({L("a\n"), UL({item("b\n2024 was")})})}}}}},
      {"- ", {UL({D({})})}},
      {"-a", {L("-a")}},
      {"- a\n", {UL({item("a")}), L("\n")}},
      {"- a\r\n- b\r", {UL({item("a"), item("b")})}},
      {"- a\r\n\r\n- b", {UL({item("a"), item("b")})}},
      {"- - b", {UL({D({UL({item("b")})})})}},
      // A line of spaces ends the item unless it holds more than the
      // required indentation.
      {"- a\n  \n- b", {UL({item("a")}), L("\n  \n"), UL({item("b")})}},
      {"- a\n   \n- b", {UL({item("a"), item("b")})}},
      {"1.  a", {NumberedList{{{"1", item("a")}}}}},
      {"x - a", {L("x - a")}},
      {"\n\n- a", {L("\n\n"), UL({item("a")})}},
      // White space is stripped from both ends of the whole item text,
      // across its lines.
      {"-  \n   \u00a0b\u3000\n   \n- c", {UL({item("b"), item("c")})}},
      {"- a\n  b\n\n  \u00a0\n\n  c \u2003\n  ", {UL({item("a\nb\n\n\u00a0\n\nc")}), L("\n  ")}},
      {"- a\u00a0\n  \n", {UL({item("a")}), L("\n  \n")}},
      // Nested lists one level deeper per line.
      {"- a\n   - b\n      - c\n  d", {UL({D({L("a\n"), UL({D({L("b\n"), UL({item("c")})})}), L("\nd")})})}},
  });
}

}  // namespace
}  // namespace corvane::doc
