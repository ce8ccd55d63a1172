/*
 * Tests for the Haskell-style show rendering. They cover string quoting with Haskell escapes,
 * parentheses around negative or compound constructor arguments, Maybe, list, map and record
 * forms, and a pretty printer. The pretty printer must differ from the one-line form only in white
 * space and keep each line within 80 characters.
 */
#include "util/show.h"

#include <gtest/gtest.h>

#include "util/text.h"

using namespace corvane::util;

TEST(Show, QuotesTextsWithHaskellEscapes) {
  EXPECT_EQ(tshow(std::string("a\"b")), "\"a\\\"b\"");
  EXPECT_EQ(tshow(std::string("back\\slash")), "\"back\\\\slash\"");
  // é is code point 233, written in decimal; \& follows because the next character is a digit that
  // would otherwise extend the number, and the next line shows it is left out before a letter.
  EXPECT_EQ(quoteString("\u00E91"), "\"\\233\\&1\"");
  EXPECT_EQ(quoteString("\u00E9x"), "\"\\233x\"");
  // \SO followed by H would read as the single escape \SOH, so \& separates them; before A no
  // separator is needed.
  EXPECT_EQ(quoteString("\x0EH"), "\"\\SO\\&H\"");
  EXPECT_EQ(quoteString("\x0E" "A"), "\"\\SOA\"");
  EXPECT_EQ(quoteString("\t\n\r\a\b\v\f"), "\"\\t\\n\\r\\a\\b\\v\\f\"");
  EXPECT_EQ(quoteString(std::string("\0\x1F\x7F", 3)), "\"\\NUL\\US\\DEL\"");
  // A character beyond the Basic Multilingual Plane is also one decimal escape of its code point,
  // 128512.
  EXPECT_EQ(quoteString("\U0001F600"), "\"\\128512\"");
}

TEST(Show, NumbersAndPrecedence) {
  EXPECT_EQ(tshow(int64_t{40}), "40");
  EXPECT_EQ(tshow(int64_t{-1}), "-1");
  // A negative number as the argument of Just is parenthesized, while the list below shows
  // elements that are not.
  EXPECT_EQ(tshow(std::optional<int64_t>(-1)), "Just (-1)");
  EXPECT_EQ(tshow(std::optional<int64_t>()), "Nothing");
  EXPECT_EQ(tshow(std::vector<int64_t>{1, -2}), "[1,-2]");
  EXPECT_EQ(tshow(std::vector<int64_t>{}), "[]");
  EXPECT_EQ(tshow(std::optional<std::optional<bool>>(std::optional<bool>(true))), "Just (Just True)");
}

TEST(Show, RecordsAndMaps) {
  const Show r = Show::record("R", {{"a", toShow(int64_t{1})}, {"b", toShow(std::string("x"))}});
  EXPECT_EQ(showOneLine(r), "R {a = 1, b = \"x\"}");
  // A record used as a constructor argument gets parentheses as well.
  EXPECT_EQ(showOneLine(Show::con("Just", {r})), "Just (R {a = 1, b = \"x\"})");
  const std::map<std::string, int64_t> m{{"k", 2}};
  // Maps print as fromList over key and value tuples, with no space after the tuple comma.
  EXPECT_EQ(tshow(m), "fromList [(\"k\",2)]");
}

// The pretty form keeps every token of the one-line form: only white space
// differs.
TEST(Show, PrettyFormKeepsTokens) {
  std::vector<Show> fields;
  std::vector<std::pair<std::string, Show>> rec;
  // Eight fields with long names make the one-line form far wider than 80 characters, so the
  // pretty form must wrap.
  for (int i = 0; i < 8; ++i)
    rec.push_back({"someLongFieldName" + std::to_string(i),
                   Show::con("Just", {Show::record("Inner", {{"x", toShow(int64_t{-i})},
                                                            {"y", toShow(std::string("text value"))}})})});
  const Show big = Show::con("Wrapper", {Show::list({Show::record("Outer", rec), toShow(true)})});
  const std::string pretty = showPretty(big);
  const std::string flat = showOneLine(big);
  EXPECT_NE(pretty.find('\n'), std::string::npos);
  // Drops spaces and newlines outside string literals so the two forms compare token for token; a
  // quote after a backslash does not toggle the in-string flag, so escaped quotes stay inside the
  // string.
  const auto strip = [](std::string s) {
    std::string out;
    bool inString = false;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '"' && (i == 0 || s[i - 1] != '\\')) inString = !inString;
      if (!inString && (s[i] == ' ' || s[i] == '\n')) continue;
      out += s[i];
    }
    return out;
  };
  EXPECT_EQ(strip(pretty), strip(flat));
  for (const auto& line : splitOn('\n', pretty)) EXPECT_LE(line.size(), 80u) << line;
  // Short values stay on one line.
  EXPECT_EQ(showPretty(Show::con("Just", {toShow(true)})), "Just True");
}
