/*
 * Tests how versions are parsed and compared, and how if lines are evaluated. The condition helper
 * runs parseIf on the text after "if" from the empty parser state, and returns either the value
 * pushed or the error text. FakePkgConfig stands in for the installed package versions and logs
 * each run. Counting those runs shows which checks come before running pkg-config, and that
 * results are not cached, not even inside blocks that are not active.
 */
#include "overrides/conditions.h"

#include <gtest/gtest.h>

#include "fake_pkg_config.h"
#include "overrides/reader.h"
#include "overrides/version.h"

using namespace corvane::overrides;
using corvane::testing::FakePkgConfig;
using corvane::util::tshow;

namespace {

// Leading zeros are dropped ("007.00" gives [7,0]). Tags after each '-' are kept, non-ASCII ones
// escaped by tshow, and numbers too large for 64 bits are kept whole.
TEST(Versions, Parsing) {
  struct Case {
    std::string text;
    std::string shown;  // tshow of the version, or the error text
  };
  const Case cases[] = {
      {"2.78.0", "Version {versionNumbers = [2,78,0], versionTags = []}"},
      {"007.00", "Version {versionNumbers = [7,0], versionTags = []}"},
      {"4.0-rc1-\u00e9\u0663", "Version {versionNumbers = [4,0], versionTags = [\"rc1\",\"\\233\\1635\"]}"},
      {"123456789012345678901234567890", "Version {versionNumbers = [123456789012345678901234567890], "
                                         "versionTags = []}"},
  };
  for (const Case& c : cases) EXPECT_EQ(tshow(versionFromText(c.text).value()), c.shown) << c.text;
  // Empty or non-numeric parts, stray dots or dashes, prefixes, signs, whitespace, CR, and dots or
  // underscores inside a tag are all rejected with the same message, which quotes the input.
  for (const char* bad : {"", "4.x", "4.", ".4", "4..0", "4.0-", "v4.0", "2.0 beta", " 1", "1\r", "1.2-a.b",
                          "1.2-a_b", "-1", "+1", "\u0663"})
    EXPECT_EQ(versionFromText(bad).error(), std::string("Could not parse version \"") + bad + "\".") << bad;
}

TEST(Versions, EqualityAndOrder) {
  const auto v = [](const char* t) { return versionFromText(t).value(); };
  // Numbers compare by value, and tag order does not matter, but a repeated tag does.
  EXPECT_EQ(v("1.02"), v("1.2"));
  EXPECT_EQ(v("1.0-a-b"), v("1.0-b-a"));
  EXPECT_FALSE(v("1.0-a-a") == v("1.0-a"));
  EXPECT_FALSE(v("1.2-beta") == v("1.2"));
  // Comparison ignores tags, so "1.2-beta" is equivalent to "1.2" though not equal; hence
  // weak_ordering.
  EXPECT_EQ(compareVersions(v("1.2-beta"), v("1.2")), std::weak_ordering::equivalent);
  // With equal leading parts, the longer version is greater, even when the extra part is 0.
  EXPECT_EQ(compareVersions(v("1.2"), v("1.2.0")), std::weak_ordering::less);
  EXPECT_EQ(compareVersions(v("1.10"), v("1.9")), std::weak_ordering::greater);
  // Beyond 64 bits: compared as numbers, leading zeros aside.
  EXPECT_EQ(compareVersions(v("99999999999999999999999.1"), v("099999999999999999999998.9")),
            std::weak_ordering::greater);
  // 2^64 against 2^64-1: the values are compared beyond uint64.
  EXPECT_EQ(compareVersions(v("18446744073709551616"), v("18446744073709551615")), std::weak_ordering::greater);
  EXPECT_EQ(compareVersions(v("100000000000000000000"), v("99999999999999999999")), std::weak_ordering::greater);
}

// The value an if line pushes, or its error text.
std::string condition(const std::string& rest) {
  // On success, the first flag is the value this if pushed.
  const ParseResult r = parseIf(rest, emptyParserState);
  if (!r) return r.error();
  return r.value().state.flags.at(0) ? "true" : "false";
}

TEST(Conditions, OperatingSystems) {
  // The host these tests expect is Linux, so only linux holds.
  EXPECT_EQ(condition("linux"), "true");
  EXPECT_EQ(condition("osx"), "false");
  EXPECT_EQ(condition("windows"), "false");
}

TEST(Conditions, ComparisonsWithTheInstalledVersion) {
  FakePkgConfig fake;
  // Each output ends in a newline, as the real program prints it.
  fake.set("glib", "2.78.0\n");
  fake.set("short", "1.2\n");
  fake.set("zeros", "1.02\n");
  fake.set("beta", "1.2-beta\n");
  fake.set("huge", "1.18446744073709551616\n");
  struct Case {
    const char* rest;
    const char* value;
  };
  // ==, and /= compare with tags, while <, <=, > and >= ignore them. So "beta" fails == 1.2 and <
  // 1.2 but passes <=, >= and /=. The table also covers extra spaces and tabs, trailing zeros,
  // leading zeros, and numbers past 64 bits.
  const Case cases[] = {
      {"pkg-config-version glib >= 2.0", "true"},      {"pkg-config-version glib > 2.77.99", "true"},
      {"pkg-config-version glib <= 2.78.0", "true"},   {"pkg-config-version glib == 2.78.0", "true"},
      {"pkg-config-version glib < 3", "true"},         {"pkg-config-version glib > 2.78.0", "false"},
      {"pkg-config-version glib /= 2.78.0", "false"},  {"pkg-config-version glib == 2.78", "false"},
      {"pkg-config-version \t glib   >=  2.0", "true"},
      {"pkg-config-version short == 1.2.0", "false"},  {"pkg-config-version short < 1.2.0", "true"},
      {"pkg-config-version zeros == 1.2", "true"},
      {"pkg-config-version beta == 1.2", "false"},     {"pkg-config-version beta < 1.2", "false"},
      {"pkg-config-version beta /= 1.2", "true"},      {"pkg-config-version beta <= 1.2", "true"},
      {"pkg-config-version beta >= 1.2", "true"},      {"pkg-config-version beta == 1.2-beta", "true"},
      {"pkg-config-version huge > 1.18446744073709551615", "true"},
      {"pkg-config-version huge < 1.18446744073709551617", "true"},
  };
  for (const Case& c : cases) EXPECT_EQ(condition(c.rest), c.value) << c.rest;
}

TEST(Conditions, FailuresInTheirOrder) {
  FakePkgConfig fake;
  fake.set("glib", "2.78.0\n");
  // The CR stays in the reported version, which then fails to parse.
  fake.set("cr", "1.0\r\n");
  // A bad required version or word count is reported before pkg-config runs.
  EXPECT_EQ(condition("pkg-config-version glib ?? 4.x"), "Could not parse version \"4.x\".");
  EXPECT_EQ(condition("pkg-config-version glib >="),
            "Syntax for `pkg-config-version' is \"pkg op version\", got \"[\"glib\",\">=\"]\".");
  EXPECT_TRUE(fake.calls().empty());
  // The operator is looked at only after both versions have parsed.
  EXPECT_EQ(condition("pkg-config-version missing != 1"), "Could not determine pkg-config version for \"missing\".");
  EXPECT_EQ(condition("pkg-config-version cr != 1"), "Could not parse version \"1.0\r\".");
  for (const char* op : {"=", "!=", "ge"})
    EXPECT_EQ(condition(std::string("pkg-config-version glib ") + op + " 1"),
              std::string("Unrecognized comparison operator \"") + op + "\".");
  // Five runs: missing, cr, and the three operator cases. This shows pkg-config runs before the
  // operator is checked.
  EXPECT_EQ(fake.calls().size(), 5u);
}

TEST(Conditions, InsideInactiveBlocksConditionsStillRun) {
  FakePkgConfig fake;
  fake.set("glib", "2.78.0\n");
  const auto r = parseOverrides(
      "if osx\n"
      "if pkg-config-version glib >= 1.0\n"
      "namespace N\n"
      "endif\n"
      "endif\n"
      "if pkg-config-version glib >= 1.0\n"
      "namespace M\n"
      "seal S\n"
      "endif\n"
      "if pkg-config-version glib < 1.0\n"
      "seal T\n"
      "endif\n");
  ASSERT_TRUE(r) << r.error();
  // Only M's S is sealed: the first namespace sits in an osx block, and T sits under a false
  // condition.
  EXPECT_EQ(r.value().sealedStructs, (std::set<corvane::gir::Name>{{"M", "S"}}));
  EXPECT_EQ(fake.calls().size(), 3u);  // nothing cached
  EXPECT_EQ(parseOverrides("if osx\nif pkg-config-version nothing >= 1\nendif\nendif").error(),
            "Could not determine pkg-config version for \"nothing\".");
}

}  // namespace
