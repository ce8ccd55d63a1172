/*
 * Tests for setting up a compatibility package, one whose modules each re-export the module of the
 * same name from another package. genCompatModule builds the text of one such module, and
 * compatModuleFile maps a module name to a path relative to the current directory, refusing some
 * names. configureCompat writes every module file and returns build info that lists the modules,
 * and setupCompatWrapper runs a setup command with that hook. Each test first moves into a scratch
 * directory with InDirectory, because files are written relative to the current directory.
 * fatalText captures the message of a fatal error.
 */
#include "setup/compat.h"

#include <gtest/gtest.h>

#include "setup_fixture.h"
#include "util/files.h"
#include "util/show.h"

namespace corvane::setup {
// A namespace of its own keeps the file's names apart from those of the other
// files of its unity batch.
namespace compat_test {
namespace {

namespace fs = std::filesystem;
using setup_testing::fatalText;

// Each test gets its own directory in the "compat" group, so tests that write files never see each
// other's output.
fs::path scratch(const std::string& name) { return setup_testing::scratch("compat", name); }

// The description is read anew on each call, so later checks can compare the result with an
// untouched copy of it.
std::pair<GenericPackageDescription, HookedBuildInfo> fixturePackage() {
  return {readPackageDescription(std::string(CORVANE_FIXTURES) + "/setup/gi-gmodule.cabal"), HookedBuildInfo{}};
}

// The module keeps the old module's name and imports the target through a package-qualified import
// "as X", then exports "module X", so code that imports the old name gets everything the new
// package exports.
TEST(GenCompatModule, TenLinesLinkingTheTargetPackage) {
  EXPECT_EQ(genCompatModule("newpkg", "Data.Foo.Bar"),
            "{-# LANGUAGE PackageImports #-}\n"
            "{- | This is a backwards-compatibility module re-exporting the contents of the \n"
            "Data.Foo.Bar module in the [newpkg](https://hackage.haskell.org/package/newpkg) package.\n"
            "\n"
            "The link below will take you to the relevant entry in the "
            "[newpkg](https://hackage.haskell.org/package/newpkg) documentation.\n"
            "-}\n"
            "module Data.Foo.Bar (\n"
            "  module X) where\n"
            "\n"
            "import \"newpkg\" Data.Foo.Bar as X\n");
}

TEST(CompatModuleFile, DottedComponentsBecomeDirectories) {
  EXPECT_EQ(compatModuleFile("Foo"), "Foo.hs");
  EXPECT_EQ(compatModuleFile("Data.Foo.Bar"), "Data/Foo/Bar.hs");
  // The bad names are: an empty name, an empty component, a leading or trailing dot, a slash, a
  // parent-directory component, and an embedded NUL. The NUL string is built with an explicit
  // length of 4 because the literal would otherwise stop at the NUL. quoteString is used so the
  // message shows the name unambiguously.
  const std::vector<std::string> bad = {"", "Data..Bar", ".Foo", "Foo.", "Data/Foo", "../Foo", std::string("Fo\0o", 4)};
  for (const std::string& name : bad) {
    const std::string text = fatalText([&] { compatModuleFile(name); });
    EXPECT_TRUE(text.ends_with(" cannot name a file under the current directory.")) << text;
    EXPECT_TRUE(text.starts_with("The module name " + util::quoteString(name))) << text;
  }
}

// Digits, underscores and apostrophes may follow a component's upper-case first letter. "Setup"
// may appear as one component of a longer name; only the whole name "Setup" is refused.
TEST(CompatModuleFile, OnlyHaskellModuleNamesInAsciiAndNotTheSetupProgram) {
  EXPECT_EQ(compatModuleFile("A9_'.B'c"), "A9_'/B'c.hs");
  EXPECT_EQ(compatModuleFile("Setup.Foo"), "Setup/Foo.hs");
  EXPECT_EQ(compatModuleFile("Data.Setup"), "Data/Setup.hs");
  // These fail the character rule: line breaks, a lower-case first letter, a hyphen, a space, a
  // leading digit or underscore, and non-ASCII bytes.
  const std::vector<std::string> bad = {"Foo\nBar", "Foo.\nBar", "Foo\r", "data.Foo", "Foo.bar", "Foo-Bar",
                                        "Foo Bar",  "1Foo",       "_Foo",  "\xC3\x89t\xC3\xA9", "Fo\xC3\xB6"};
  for (const std::string& name : bad) {
    EXPECT_EQ(fatalText([&] { compatModuleFile(name); }),
              "The module name " + util::quoteString(name) +
                  " is not a Haskell module name (dot-separated components of ASCII letters, digits, underscores "
                  "and apostrophes, each starting with an upper-case letter).");
  }
  // This name passes the character rule but gets its own message, because it would overwrite the
  // setup program.
  EXPECT_EQ(fatalText([] { compatModuleFile("Setup"); }),
            "The module name \"Setup\" would write Setup.hs, the place of the package's setup program (Setup.hs or "
            "Setup.lhs).");
}

TEST(ConfigureCompat, WritesTheModulesThenListsThem) {
  const fs::path dir = scratch("write");
  setup_testing::InDirectory in(dir);
  const std::vector<std::string> modules{"Data.Foo.Bar", "Foo"};
  const LocalBuildInfo info = configureCompat("newpkg", modules, fixturePackage(), ConfigFlags{});
  EXPECT_EQ(util::utf8ReadFile("Data/Foo/Bar.hs"), genCompatModule("newpkg", "Data.Foo.Bar"));
  EXPECT_EQ(util::utf8ReadFile("Foo.hs"), genCompatModule("newpkg", "Foo"));
  // Optimisation is always turned off, whatever the flags say; the wrapper test passes -O2 and
  // gets the same result.
  EXPECT_EQ(info.withOptimization, OptimisationLevel::NoOptimisation);
  const Library& lib = info.localPkgDescr.condLibrary->condTreeData;
  EXPECT_EQ(lib.exposedModules, modules);
  EXPECT_EQ(lib.libBuildInfo.autogenModules, modules);
  // Only the library data changes; the conditional branches of the description stay as they were
  // read.
  EXPECT_EQ(info.localPkgDescr.condLibrary->condTreeComponents, fixturePackage().first.condLibrary->condTreeComponents);

  // Again over the same directory: the same files. No names: no files, empty lists.
  util::utf8WriteFile("Foo.hs", "stale");
  // A second run overwrites an existing file instead of skipping it.
  configureCompat("newpkg", modules, fixturePackage(), ConfigFlags{});
  EXPECT_EQ(util::utf8ReadFile("Foo.hs"), genCompatModule("newpkg", "Foo"));
  const fs::path empty = scratch("empty");
  setup_testing::InDirectory inEmpty(empty);
  // An empty module list creates no files and leaves the exposed list empty.
  const LocalBuildInfo none = configureCompat("newpkg", {}, fixturePackage(), ConfigFlags{});
  EXPECT_TRUE(fs::is_empty(empty));
  EXPECT_TRUE(none.localPkgDescr.condLibrary->condTreeData.exposedModules.empty());
}

TEST(ConfigureCompat, ABadNameOrTheOwnPackageStopsBeforeAnyFileAndNoLibraryAfterAll) {
  const fs::path dir = scratch("bad");
  setup_testing::InDirectory in(dir);
  // Each module would import itself.
  EXPECT_EQ(fatalText([] { configureCompat("gi-gmodule", {"Foo"}, fixturePackage(), ConfigFlags{}); }),
            "The package \"gi-gmodule\" is the one being configured (the name in \"" + std::string(CORVANE_FIXTURES) +
                "/setup/gi-gmodule.cabal\"): a compatibility package re-exports the modules of another package.");
  // Both the own-package check and the name checks run before anything is written.
  EXPECT_TRUE(fs::is_empty(dir));
  // The valid first name creates no directory, which shows every name is checked before the first
  // file is written.
  EXPECT_EQ(fatalText([] { configureCompat("newpkg", {"Good.One", "Bad..One"}, fixturePackage(), ConfigFlags{}); }),
            "The module name \"Bad..One\" cannot name a file under the current directory.");
  EXPECT_TRUE(fs::is_empty(dir));

  // The package's own setup program stays as it was.
  util::utf8WriteFile("Setup.hs", "main = defaultMain\n");
  EXPECT_TRUE(fatalText([] { configureCompat("newpkg", {"Good.One", "Setup"}, fixturePackage(), ConfigFlags{}); })
                  .starts_with("The module name \"Setup\" would write Setup.hs"));
  EXPECT_EQ(util::utf8ReadFile("Setup.hs"), "main = defaultMain\n");
  EXPECT_FALSE(fs::exists("Good"));
  fs::remove("Setup.hs");

  // The description loses its library. In contrast to the checks above, this failure comes after
  // the files are written, so Foo.hs exists afterwards.
  auto noLibrary = fixturePackage();
  noLibrary.first.condLibrary.reset();
  EXPECT_TRUE(fatalText([&] { configureCompat("newpkg", {"Foo"}, noLibrary, ConfigFlags{}); })
                  .ends_with("has no main library to hold the modules."));
  EXPECT_TRUE(fs::exists("Foo.hs"));
}

TEST(SetupCompatWrapper, RunsTheCommandWithTheCompatHook) {
  const fs::path dir = scratch("main");
  // The wrapper needs the package description in the directory. The configure step stores its
  // result under dist, where readSetupConfig finds it.
  setup_testing::copyDescription(dir);
  setup_testing::InDirectory in(dir);
  setupCompatWrapper("newpkg", {"Foo"}, {"configure", "-O2"});
  const LocalBuildInfo info = readSetupConfig("dist");
  EXPECT_EQ(info.withOptimization, OptimisationLevel::NoOptimisation);
  EXPECT_EQ(info.localPkgDescr.condLibrary->condTreeData.exposedModules, std::vector<ModuleName>{"Foo"});
  // Build runs over the directory configured above; it must return without a fatal error.
  setupCompatWrapper("newpkg", {"Foo"}, {"build"});
}

}  // namespace
}  // namespace compat_test
}  // namespace corvane::setup
