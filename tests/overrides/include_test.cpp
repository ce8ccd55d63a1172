#include "overrides/include.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <system_error>

#include "fake_pkg_config.h"
#include "gir/xml.h"
#include "load/gir_rules.h"
#include "overrides/reader.h"
#include "util/errors.h"
#include "util/files.h"

using namespace corvane::overrides;
using corvane::gir::Name;

namespace {

// Each test runs in a fresh working directory, since include paths are
// relative to it.
class Include : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    char dirTemplate[] = "/tmp/corvane-include-XXXXXX";
    dir_ = mkdtemp(dirTemplate);
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(saved_);
    std::filesystem::remove_all(dir_);
  }
  static void file(const std::string& path, const std::string& text) {
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent);
    corvane::util::utf8WriteFile(path, text);
  }
  static std::string error(const std::string& text) {
    const auto r = parseOverrides(text);
    EXPECT_FALSE(r);
    return r ? "" : r.error();
  }

 private:
  std::filesystem::path saved_, dir_;
};

TEST_F(Include, ErrorsOfIncludedFilesAreWrappedAtEveryLevel) {
  file("b.ovr", "# b\ninclude sub/c.ovr\n");
  file("sub/c.ovr", "namespace X\n  junk  here \n");
  EXPECT_EQ(error("include b.ovr"),
            "Error when parsing included 'b.ovr': Error when parsing included 'sub/c.ovr': "
            "Could not understand \"junk  here\".");
}

TEST_F(Include, IncludedFilesHaveAStateOfTheirOwn) {
  file("ignore.ovr", "ignore W\n");
  EXPECT_EQ(error("namespace N\ninclude ignore.ovr"),
            "Error when parsing included 'ignore.ovr': 'ignore' requires a namespace to be defined first.");
  file("endif.ovr", "endif\n");
  EXPECT_EQ(error("if linux\ninclude endif.ovr\nendif"),
            "Error when parsing included 'endif.ovr': 'endif' with no matching 'if'.");
  // Its namespace and open blocks end with it.
  file("ns.ovr", "namespace Inner\nif osx\n");
  const auto r = parseOverrides("namespace Outer\ninclude ns.ovr\nseal S");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r.value().sealedStructs, (std::set<Name>{{"Outer", "S"}}));
}

TEST_F(Include, IncludeInInactiveBlocksReadsNothingAndMergesInLineOrder) {
  file("inc.ovr", "namespace I\nseal S\nC-docs-url A inc\nC-docs-url B inc\ncabal-pkg-version inc\n");
  file("win.ovr", "namespace W\nseal S\n");
  const auto r = parseOverrides(
      "C-docs-url A before\n"
      "if windows\n"
      "include win.ovr\n"
      "include missing.ovr\n"
      "endif\n"
      "if linux\n"
      "include inc.ovr\n"
      "endif\n"
      "C-docs-url B after\n"
      "C-docs-url C after\n");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r.value().sealedStructs, (std::set<Name>{{"I", "S"}}));
  EXPECT_EQ(r.value().onlineDocsMap,
            (std::map<std::string, std::string>{{"A", "before"}, {"B", "inc"}, {"C", "after"}}));
  EXPECT_EQ(r.value().cabalPkgVersion, "inc");
}

TEST_F(Include, EmptyRepeatedAndOddlyNamedFiles) {
  file("empty.ovr", "");
  file("comments.ovr", "# only\n\n");
  file("rule.ovr", "delete-node x\n");
  file(" spaced.ovr", "delete-node y\n");
  const auto r = parseOverrides("include empty.ovr\ninclude comments.ovr\ninclude rule.ovr\ninclude rule.ovr\n"
                                "include  spaced.ovr");
  ASSERT_TRUE(r) << r.error();
  ASSERT_EQ(r.value().girFixups.size(), 3u);
  EXPECT_EQ(r.value().girFixups[0], r.value().girFixups[1]);
  EXPECT_NE(r.value().girFixups[1], r.value().girFixups[2]);
}

TEST_F(Include, CyclesEndWithAnErrorText) {
  file("self.ovr", "include self.ovr\n");
  EXPECT_EQ(error("include self.ovr"),
            "Error when parsing included 'self.ovr': Include cycle: 'self.ovr' is already being included.");
  file("a.ovr", "include b.ovr\n");
  file("b.ovr", "include ./a.ovr\n");
  EXPECT_EQ(error("include a.ovr"),
            "Error when parsing included 'a.ovr': Error when parsing included 'b.ovr': "
            "Include cycle: './a.ovr' is already being included.");
}

TEST_F(Include, UnreadableFilesAreNotErrorTexts) {
  EXPECT_THROW(parseOverrides("include missing.ovr"), std::system_error);
  std::filesystem::create_directory("dir.ovr");
  EXPECT_THROW(parseOverrides("include dir.ovr"), std::system_error);
  file("bad.ovr", "\xff\xfe");
  EXPECT_THROW(parseOverrides("include bad.ovr"), corvane::util::FatalError);
}

// A file that cannot be read, and a rule's pattern that does not compile when
// the rules are applied, long after the files were read, name the overrides
// file that holds the line: the text's own name or the included path.
TEST_F(Include, MessagesNameTheFileOfTheLine) {
  const auto unreadable = [](const std::string& text) -> std::string {
    try {
      parseOverrides(text, "own.ovr");
    } catch (const std::system_error& e) {
      return e.what();
    }
    ADD_FAILURE() << "read: " << text;
    return "";
  };
  file("inner.ovr", "include missing.ovr\n");
  EXPECT_EQ(unreadable("include missing.ovr"),
            "cannot open missing.ovr (included from \"own.ovr\"): No such file or directory");
  EXPECT_EQ(unreadable("include inner.ovr"),
            "cannot open missing.ovr (included from \"inner.ovr\"): No such file or directory");
  std::filesystem::create_directory("dir.ovr");
  EXPECT_EQ(unreadable("include dir.ovr"), "cannot read dir.ovr (included from \"own.ovr\"): Is a directory");

  file("rules.ovr", "delete-node ~[\n");
  file("again.ovr", "include rules.ovr\n");
  const auto r = parseOverrides("delete-node ~(\ninclude again.ovr\ninclude rules.ovr", "own.ovr");
  ASSERT_TRUE(r) << r.error();
  const auto document = corvane::gir::parseXml("<repository><f name='n'/></repository>", "t.gir");
  ASSERT_TRUE(document.ok());
  const auto failure = [&](size_t rule) -> std::string {
    try {
      corvane::load::applyGIRRules({r.value().girFixups.at(rule)}, document.value());
    } catch (const corvane::util::FatalError& e) {
      return e.text().substr(0, e.text().find(" does not compile"));
    }
    ADD_FAILURE() << "rule " << rule << " applied";
    return "";
  };
  EXPECT_EQ(failure(0), "The regular expression \"(\" of a GIR rule in the overrides file \"own.ovr\"");
  for (size_t rule : {1, 2})
    EXPECT_EQ(failure(rule), "The regular expression \"[\" of a GIR rule in the overrides file \"rules.ovr\"");
}

TEST_F(Include, FilesThatAreNotRegularEndTheRunNamingThePath) {
  ASSERT_EQ(::mkfifo("fifo.ovr", 0600), 0);
  for (const std::string path : {"fifo.ovr", "/dev/zero"}) {
    try {
      parseOverrides("include " + path);
      ADD_FAILURE() << path << " was read";
    } catch (const corvane::util::FatalError& e) {
      EXPECT_EQ(e.text(), "Input file \"" + path + "\" is not a regular file.");
    }
  }
}

// name(1) .. name(n), each including the next; the last includes `last`.
void chainOfFiles(const std::string& name, int n, const std::string& last) {
  auto path = [&](int i) { return name + std::to_string(i) + ".ovr"; };
  for (int i = 1; i <= n; ++i)
    corvane::util::utf8WriteFile(path(i), "# level " + std::to_string(i) + "\ninclude " + (i < n ? path(i + 1) : last));
}

// The message of a chain of includes too deep: its first three files, then
// the one that was one too many.
std::string tooDeep(const std::string& name, const std::string& at) {
  std::string text;
  for (int i = 1; i <= 3; ++i) text += "Error when parsing included '" + name + std::to_string(i) + ".ovr': ";
  return text + "...: Includes nested more than 200 files deep, at '" + at + "'.";
}

TEST_F(Include, ChainsDeeperThanTheLimitEndWithAnErrorNamingTheirFirstFiles) {
  file("leaf.ovr", "delete-node leaf\n");
  chainOfFiles("f", static_cast<int>(kMaxIncludeDepth) - 1, "leaf.ovr");
  const auto atLimit = parseOverrides("include f1.ovr");
  ASSERT_TRUE(atLimit) << atLimit.error();
  EXPECT_EQ(atLimit.value().girFixups.size(), 1u);

  chainOfFiles("f", 2000, "leaf.ovr");
  EXPECT_EQ(error("include f1.ovr"),
            "Error when parsing included 'f1.ovr': Error when parsing included 'f2.ovr': "
            "Error when parsing included 'f3.ovr': ...: Includes nested more than 200 files deep, at 'f201.ovr'.");
}

// Each level holds a rule and includes the next level twice: the record is
// that of the files read each time (2^n copies of the leaf's rule), while
// each file is parsed once, so the leaf's condition runs pkg-config once.
TEST_F(Include, FilesIncludedAgainMergeTheirRecordAgainAndAreParsedOnce) {
  corvane::testing::FakePkgConfig fake;
  fake.set("glib", "2.78.0\n");
  const int levels = 5;
  file("l" + std::to_string(levels) + ".ovr", "if pkg-config-version glib >= 1.0\ndelete-node leaf\nendif\n");
  for (int i = levels - 1; i >= 0; --i) {
    const std::string next = "include l" + std::to_string(i + 1) + ".ovr\n";
    file("l" + std::to_string(i) + ".ovr", "delete-node level" + std::to_string(i) + "\n" + next + next);
  }
  // The same rules written out in the order the includes give them.
  std::function<std::string(int)> flat = [&](int i) -> std::string {
    if (i == levels) return "delete-node leaf\n";
    return "delete-node level" + std::to_string(i) + "\n" + flat(i + 1) + flat(i + 1);
  };
  const auto r = parseOverrides("include l0.ovr\ninclude l1.ovr");
  ASSERT_TRUE(r) << r.error();
  const auto expected = parseOverrides(flat(0) + flat(1));
  ASSERT_TRUE(expected);
  EXPECT_EQ(r.value().girFixups.size(), 32u + 16u + 31u + 15u);
  EXPECT_EQ(r.value(), expected.value());
  EXPECT_EQ(fake.calls().size(), 1u);
}

// A list of rules, unlike the sets, grows with every include that merges it:
// files including the next one twice over a single rule would double it per
// level. Past kMaxMergedDirectives directives merged the parse ends, with an
// error text that no include wraps.
TEST_F(Include, MergedDirectivesEndAtTheBoundWithOneUnwrappedError) {
  const std::string tooMany = "The text and its includes come to more than 100000 directives, counting those of an "
                              "included file again at every include.";
  const auto doubling = [](int levels) {
    file("d" + std::to_string(levels) + ".ovr", "delete-attr GModule@namespace/Module@record glib:get-type\n");
    for (int i = levels - 1; i >= 0; --i) {
      const std::string next = "include d" + std::to_string(i + 1) + ".ovr\n";
      file("d" + std::to_string(i) + ".ovr", next + next);
    }
  };
  doubling(10);
  const auto shallow = parseOverrides("include d0.ovr");
  ASSERT_TRUE(shallow) << shallow.error();
  EXPECT_EQ(shallow.value().girFixups.size(), 1024u);
  doubling(64);
  EXPECT_EQ(error("include d0.ovr"), tooMany);

  // Every line counts: a text of exactly the bound parses, one more fails.
  std::string text;
  for (size_t i = 0; i < kMaxMergedDirectives; ++i) text += "delete-node n\n";
  ASSERT_TRUE(parseOverrides(text));
  EXPECT_EQ(error(text + "namespace N\nseal S\n"), tooMany);
}

// A file parsed near the top, included again where its own includes would
// nest too deeply, fails as it would when read afresh.
TEST_F(Include, ARememberedFileIncludedDeeperStillRespectsTheLimit) {
  file("leaf.ovr", "delete-node leaf\n");
  chainOfFiles("deep", 150, "leaf.ovr");
  chainOfFiles("pad", 60, "deep1.ovr");
  ASSERT_TRUE(parseOverrides("include deep1.ovr"));
  EXPECT_EQ(error("include deep1.ovr\ninclude pad1.ovr"), tooDeep("pad", "deep141.ovr"));
}

// A text read on its own reaches nothing outside it, in active blocks or not,
// and the same text read by the command does.
TEST_F(Include, SelfContainedTextsReadNoFileAndRunNoProgram) {
  corvane::testing::FakePkgConfig fake;
  fake.set("glib", "2.78.0\n");
  file("a.ovr", "namespace A\nseal S\n");
  EXPECT_EQ(parseOverridesSelfContained("namespace N\ninclude a.ovr").error(),
            "Cannot include 'a.ovr': this text is read without its includes.");
  for (const char* text : {"if pkg-config-version glib >= 1.0\nendif", "if osx\nif pkg-config-version glib >= 1\n"})
    EXPECT_EQ(parseOverridesSelfContained(text).error(),
              "Cannot run pkg-config for \"glib\": this text is read without running programs.");
  EXPECT_TRUE(fake.calls().empty());
  // Conditions that need no program still hold.
  const auto r = parseOverridesSelfContained("if linux\nnamespace N\nseal S\nendif\nif windows\nseal T\nendif\n");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r.value().sealedStructs, (std::set<Name>{{"N", "S"}}));
  ASSERT_TRUE(parseOverrides("include a.ovr\nif pkg-config-version glib >= 1.0\nendif"));
  EXPECT_EQ(fake.calls().size(), 1u);
}

}  // namespace
