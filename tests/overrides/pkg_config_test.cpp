/*
 * Checks the pkg-config lookup against a FakePkgConfig, which answers per package and records each
 * run. tryPkgConfig runs the program with --modversion and one package name, and gives back the
 * name and version only for exit status zero and a single line of output. pkgConfigCandidates
 * builds the ordered list of names to try for a namespace. pkgConfigGetVersion queries every
 * candidate in that order and keeps the first answer.
 */
#include "overrides/pkg_config.h"

#include <gtest/gtest.h>

#include <system_error>

#include "fake_pkg_config.h"

using namespace corvane::overrides;
using corvane::testing::FakePkgConfig;

namespace {

TEST(PkgConfig, OutputMustBeExactlyOneLine) {
  struct Case {
    std::string output;
    int status;
    std::optional<std::string> version;
  };
  // Only one trailing newline is dropped and nothing else is trimmed, so " 1.0 \n" keeps its
  // spaces and "1.0\r\n" keeps the \r. Empty output, a second newline or any nonzero status gives
  // no result.
  const Case cases[] = {
      {"2.78.0\n", 0, "2.78.0"},   {"2.78.0", 0, "2.78.0"}, {"\n", 0, ""},
      {" 1.0 \n", 0, " 1.0 "},     {"1.0\r\n", 0, "1.0\r"}, {"2.78.0\n\n", 0, std::nullopt},
      {"", 0, std::nullopt},       {"1\n2\n", 0, std::nullopt},
      {"2.0\n", 1, std::nullopt},  {"2.0\n", 42, std::nullopt},
  };
  FakePkgConfig fake;
  for (const Case& c : cases) {
    // The same fake serves every row, with the answer for "p" set again before each query.
    fake.set("p", c.output, c.status);
    const PkgConfigResult r = tryPkgConfig("p");
    if (c.version) {
      ASSERT_TRUE(r) << c.output;
      EXPECT_EQ(r->first, "p");
      EXPECT_EQ(r->second, *c.version);
    } else {
      EXPECT_FALSE(r) << c.output;
    }
  }
}

TEST(PkgConfig, ArgumentsAreModversionAndThePackageAsOneWord) {
  FakePkgConfig fake;
  fake.set("a b;$x", "1.0\n");
  EXPECT_EQ(tryPkgConfig("a b;$x")->second, "1.0");
  // A package the fake has no answer for gives no result, but it still shows up in the recorded
  // calls below.
  EXPECT_FALSE(tryPkgConfig("unknown"));
  // A name that would read as an option never reaches the program.
  EXPECT_FALSE(tryPkgConfig("--help"));
  EXPECT_EQ(fake.calls(), (std::vector<std::string>{"--modversion|a b;$x|", "--modversion|unknown|"}));
}

TEST(PkgConfig, MuchOutputOnStandardErrorDoesNotBlock) {
  FakePkgConfig fake;
  fake.set("p", "3.0\n");
  // 1 << 20 is 1048576 bytes of standard error, and the query must still finish and return the
  // standard output.
  fake.setError("p", std::string(1 << 20, 'e'));
  EXPECT_EQ(tryPkgConfig("p")->second, "3.0");
}

TEST(PkgConfig, MissingProgramRaises) {
  FakePkgConfig fake;
  fake.hideProgram();
  EXPECT_THROW(tryPkgConfig("glib-2.0"), std::system_error);
}

TEST(PkgConfig, CandidatesOfANamespace) {
  using V = std::vector<std::string>;
  // Given packages come first, then the lower-cased name with the version, then the bare
  // lower-cased name. Duplicates such as glib-2.0 twice are kept.
  EXPECT_EQ(pkgConfigCandidates("GLib", "2.0", {"glib-2.0"}, {}), (V{"glib-2.0", "glib-2.0", "glib"}));
  EXPECT_EQ(pkgConfigCandidates("GObject", "2.0", {"a", "b"}, {}), (V{"a", "b", "gobject-2.0", "gobject"}));
  // A map entry for the lower-cased name drops the given packages and uses the mapped name plus
  // version, then the mapped name.
  EXPECT_EQ(pkgConfigCandidates("GLib", "2.0", {"glib-2.0"}, {{"glib", "glib"}}), (V{"glib-2.0", "glib"}));
  // The map is looked up by the lower-cased name only.
  EXPECT_EQ(pkgConfigCandidates("GLib", "2.0", {}, {{"GLib", "x"}}), (V{"glib-2.0", "glib"}));
  // U+0130 lower-cases to two code points, i and a combining dot above, and both go into each
  // candidate.
  EXPECT_EQ(pkgConfigCandidates("\u0130", "1", {}, {}), (V{"i\u0307-1", "i\u0307"}));
}

TEST(PkgConfig, GetVersionQueriesEveryCandidateAndKeepsTheFirstAnswer) {
  FakePkgConfig fake;
  fake.set("gtk-4.0", "4.12.0\n");
  fake.set("gtk", "9.9\n");
  testing::internal::CaptureStdout();
  // With the flag false nothing is printed. gtk is still queried after gtk-4.0 has already
  // answered.
  const PkgConfigResult r = pkgConfigGetVersion("Gtk", "4.0", {"nope"}, false, {});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(r, std::make_optional(std::make_pair(std::string("gtk-4.0"), std::string("4.12.0"))));
  EXPECT_EQ(fake.calls(), (std::vector<std::string>{"--modversion|nope|", "--modversion|gtk-4.0|",
                                                    "--modversion|gtk|"}));
}

TEST(PkgConfig, GetVersionWithAMapEntryNeverAsksForThePackages) {
  FakePkgConfig fake;
  fake.set("pkgs-own", "1.0\n");
  testing::internal::CaptureStdout();
  // With the flag true one line names the namespace and version. The map entry for "ns" replaces
  // pkgs-own, so that answer is never seen and no mapped name answers.
  const PkgConfigResult r = pkgConfigGetVersion("NS", "1.0", {"pkgs-own"}, true, {{"ns", "mapped"}});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Querying pkg-config for NS version 1.0\n");
  EXPECT_FALSE(r);
  EXPECT_EQ(fake.calls(), (std::vector<std::string>{"--modversion|mapped-1.0|", "--modversion|mapped|"}));
}

}  // namespace
