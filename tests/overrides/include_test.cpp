#include "overrides/include.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "fake_pkg_config.h"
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
