/*
 * Tests for the text helpers. splitOn keeps empty pieces, replaceAll matches left to right without
 * overlap, and modifyQualified changes only the text after the last dot. ucFirst and lcFirst use
 * single-character case mappings, padding and withComment count code points, and parenthesize and
 * prime always add their characters.
 */
#include "util/text.h"

#include <gtest/gtest.h>

#include "util/utf8.h"

using namespace corvane::util;

TEST(SplitOn, KeepsEveryPiece) {
  using V = std::vector<std::string>;
  // Empty input gives one empty piece, not none; in each case here n separators give n+1 pieces.
  EXPECT_EQ(splitOn(':', ""), V{""});
  EXPECT_EQ(splitOn(':', "a:b"), (V{"a", "b"}));
  EXPECT_EQ(splitOn(':', ":a"), (V{"", "a"}));
  EXPECT_EQ(splitOn(':', "a:"), (V{"a", ""}));
  EXPECT_EQ(splitOn(':', "a::b"), (V{"a", "", "b"}));
  EXPECT_EQ(splitOn(':', ":"), (V{"", ""}));
  // Generic over element types.
  EXPECT_EQ(splitOn(0, std::vector<int>{1, 0, 2, 3}), (std::vector<std::vector<int>>{{1}, {2, 3}}));
}

TEST(ReplaceAll, LeftToRightWithoutOverlap) {
  EXPECT_EQ(replaceAll("", "**", "__"), "");
  // In ***x the first two stars match and the third is left over; the four stars after x become
  // two replacements.
  EXPECT_EQ(replaceAll("***x****", "**", "__"), "__*x____");
  // A two-byte UTF-8 needle is removed wherever it occurs, including at the very end.
  EXPECT_EQ(replaceAll("a\xC2\x98" "b\xC2\x98", "\xC2\x98", ""), "ab");
  EXPECT_EQ(replaceAll("abc", "z", "y"), "abc");
}

TEST(ModifyQualified, TransformsLastComponentOnly) {
  const auto c = [](const std::string& s) { return "C_" + s; };
  EXPECT_EQ(modifyQualified(c, "A.B.Name"), "A.B.C_Name");
  EXPECT_EQ(modifyQualified(c, "Name"), "C_Name");
  EXPECT_EQ(modifyQualified(c, ""), "C_");
  // An empty component between two dots is kept; only b, after the last dot, is changed.
  EXPECT_EQ(modifyQualified(c, "A..b"), "A..C_b");
  EXPECT_EQ(modifyQualified(c, ".b"), ".C_b");
  EXPECT_EQ(modifyQualified(c, "A."), "A.C_");
}

TEST(CaseOfFirstCharacter, UsesSimpleMappings) {
  EXPECT_EQ(ucFirst("button"), "Button");
  EXPECT_EQ(lcFirst("Button"), "button");
  EXPECT_EQ(lcFirst("ABC"), "aBC");
  EXPECT_EQ(ucFirst(""), "");
  EXPECT_EQ(lcFirst(""), "");
  // ß has no single-character upper case, so it stays as it is.
  EXPECT_EQ(ucFirst("\u00DF"), "\u00DF");          // full upper case is two characters
  // dž maps to the capital DŽ, not to the title-case Dž.
  EXPECT_EQ(ucFirst("\u01C6x"), "\u01C4x");        // upper, not title case
  // The simple mapping of İ gives a plain i with no combining dot added.
  EXPECT_EQ(lcFirst("\u0130"), "i");                // simple mapping of dotted I
  EXPECT_EQ(ucFirst("_a"), "_a");
  EXPECT_EQ(ucFirst("1a"), "1a");
}

TEST(Padding, CountsCodePoints) {
  EXPECT_EQ(padTo(5, "ab"), "ab   ");
  EXPECT_EQ(padTo(2, "abcd"), "abcd");
  // é is two bytes but one code point, so two spaces bring it to width 3.
  EXPECT_EQ(padTo(3, "\u00E9"), "\u00E9  ");
  EXPECT_EQ(padTo(-1, "x"), "x");
  const std::string c = withComment("x", "c");
  // The code is padded to 40 code points before the marker, and 40 plus the four characters of "--
  // c" gives 44.
  EXPECT_EQ(c, "x" + std::string(39, ' ') + "-- c");
  EXPECT_EQ(codePointCount(c), 44u);
  const std::string forty(40, 'y');
  // At 40 code points no padding and no separating space is added.
  EXPECT_EQ(withComment(forty, "c"), forty + "-- c");
  EXPECT_EQ(withComment("x", ""), "x" + std::string(39, ' ') + "-- ");
}

TEST(Wrapping, AlwaysAddsCharacters) {
  // No check for existing parentheses is made, so wrapping always adds two characters.
  EXPECT_EQ(parenthesize(""), "()");
  EXPECT_EQ(parenthesize("(a)"), "((a))");
  EXPECT_EQ(prime(""), "'");
  EXPECT_EQ(prime("x'"), "x''");
}
