/*
 * Checks formatHaddock, which turns a parsed GtkDoc token list into Haddock markup text. The
 * helpers doc and render wrap a token vector in a GtkDoc and format it under one fixed
 * FormatContext. That context holds the given C2HMap (empty by default), a base URL for relative
 * links and images, and the current namespace Gdk. The tests cover inline tokens, code blocks,
 * lists, section headers and references that depend on the map, and each one compares the whole
 * output string.
 */
#include "doc/haddock_format.h"

#include <gtest/gtest.h>

namespace corvane::doc {
namespace {

using namespace codegen;

GtkDoc doc(std::vector<Token> tokens) { return GtkDoc{std::move(tokens)}; }

std::string render(std::vector<Token> tokens, const C2HMap& map = {}) {
  const FormatContext context{map, "https://docs.example/gdk", "Gdk"};
  return formatHaddock(context, doc(std::move(tokens)));
}

TEST(FormatHaddock, InlineTokens) {
  struct Case {
    const char* label;
    std::vector<Token> tokens;
    std::string text;
  };
  // Asterisk pairs become underscore pairs and a leftover single asterisk stays, so ***x**** gives
  // __ then * for the three, and ____ for the four.
  const std::vector<Case> cases = {
      {"empty", {}, ""},
      {"escaped literal", {Literal{"a/b"}}, "a\\/b"},
      {"bold", {Literal{"**b**"}}, "__b__"},
      {"three and four asterisks", {Literal{"***x****"}}, "__*x____"},
      {"verbatim", {Verbatim{"a@b"}}, "@a\\@b@"},
      {"comment dropped", {Literal{"a"}, Comment{" x "}, Literal{"b"}}, "ab"},
      {"link", {ExternalLink{Link{"a>b", "x.html"}}}, "<https://docs.example/gdk/x.html a\\>b>"},
      {"link, absolute, no name", {ExternalLink{Link{"", "https://x"}}}, "<https://x >"},
      {"image", {Image{Link{"alt", "x.png"}}}, "<<https://docs.example/gdk/x.png alt>>"},
      {"image without name", {Image{Link{"", "x.png"}}}, "<<https://docs.example/gdk/x.png>>"},
      {"local signal", {SymbolRef{LocalSignalRef{"notify-text"}}}, "[notifyText](#g:signal:notifyText)"},
      {"param", {Literal{"see "}, SymbolRef{ParamRef{"user_data"}}}, "see /@userData@/"},
  };
  // The label is streamed into each failure, so a mismatch names the case that produced it.
  for (const Case& c : cases) EXPECT_EQ(render(c.tokens), c.text) << c.label;
}

TEST(FormatHaddock, CodeBlocks) {
  // A block without a language opens with a line that holds only a tab, and one with a language
  // opens with an italic === heading. Each code line gets a > prefix, and the code is not escaped,
  // as the @< in the last case shows.
  EXPECT_EQ(render({CodeBlock{std::nullopt, "a\nb\n"}}), "\n\t\n>a\n>b\n");
  EXPECT_EQ(render({CodeBlock{Language{"C"}, "a\nb\n"}}), "\n=== /C code/\n>a\n>b\n");
  // Empty code still writes the opening line and nothing else.
  EXPECT_EQ(render({CodeBlock{std::nullopt, ""}}), "\n\t\n");
  EXPECT_EQ(render({CodeBlock{std::nullopt, "\n  x @<\n"}}), "\n\t\n>\n>  x @<\n");
}

TEST(FormatHaddock, Lists) {
  // Items are stripped line by line; an empty item leaves the next on its line.
  EXPECT_EQ(render({UnnumberedList{{doc({Literal{"first"}}), doc({Literal{"second\n   line"}})}}}),
            "* first\n* second\n  line\n");
  EXPECT_EQ(render({UnnumberedList{{doc({}), doc({Literal{"  \n x"}})}}}), "* * x\n");
  // Continuation lines are indented by the label width plus two: 1. gives three spaces and 10.
  // gives four. Each numbered item is followed by a blank line, which unnumbered items are not.
  EXPECT_EQ(render({NumberedList{{{"1", doc({Literal{"a\nb"}})}, {"10", doc({Literal{"c\nd"}})}}}}),
            "1. a\n   b\n\n10. c\n    d\n\n");
  // An empty number and an empty item still give a dot, a space and a line feed.
  EXPECT_EQ(render({NumberedList{{{"", doc({})}}}}), ". \n");
  // A nested list keeps only the item's own indentation.
  EXPECT_EQ(render({UnnumberedList{{doc({Literal{"a\n"}, UnnumberedList{{doc({Literal{"b\nc"}})}}})}}}),
            "* a\n  * b\n  c\n");
}

TEST(FormatHaddock, SectionHeaders) {
  // The level sets the number of = signs, so level 0 leaves only the separating space.
  EXPECT_EQ(render({SectionHeader{2, doc({Literal{"Usage"}})}}), "== Usage\n");
  EXPECT_EQ(render({SectionHeader{0, doc({Literal{"T"}})}}), " T\n");
  // The title goes through the same inline formatting, so an unmapped constant becomes code.
  EXPECT_EQ(render({SectionHeader{1, doc({SymbolRef{ConstantRef{"X"}}})}}), "= @/X/@\n");
}

TEST(FormatHaddock, SymbolReferencesUseTheMap) {
  // The fixed entries of the basic C names.
  const C2HMap map = cToHaskellMap(std::vector<std::pair<gir::Name, load::API>>{});
  // Even a map built from no APIs knows TRUE as P.True, while gtk_init has no entry and falls back
  // to code with ().
  EXPECT_EQ(render({SymbolRef{ConstantRef{"TRUE"}}}, map), "'P.True'");
  EXPECT_EQ(render({SymbolRef{OldFunctionRef{"gtk_init"}}}, map), "@/gtk_init()/@");
}

}  // namespace
}  // namespace corvane::doc
