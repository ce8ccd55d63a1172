#include "setup/compat.h"

#include <gtest/gtest.h>

#include "setup_fixture.h"
#include "util/files.h"
#include "util/show.h"

namespace corvane::setup {
namespace {

namespace fs = std::filesystem;
using setup_testing::fatalText;

fs::path scratch(const std::string& name) { return setup_testing::scratch("compat", name); }

std::pair<GenericPackageDescription, HookedBuildInfo> fixturePackage() {
  return {readPackageDescription(std::string(CORVANE_FIXTURES) + "/setup/gi-gmodule.cabal"), HookedBuildInfo{}};
}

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
  const std::vector<std::string> bad = {"", "Data..Bar", ".Foo", "Foo.", "Data/Foo", "../Foo", std::string("Fo\0o", 4)};
  for (const std::string& name : bad) {
    const std::string text = fatalText([&] { compatModuleFile(name); });
    EXPECT_TRUE(text.ends_with(" cannot name a file under the current directory.")) << text;
    EXPECT_TRUE(text.starts_with("The module name " + util::quoteString(name))) << text;
  }
}

TEST(ConfigureCompat, WritesTheModulesThenListsThem) {
  const fs::path dir = scratch("write");
  setup_testing::InDirectory in(dir);
  const std::vector<std::string> modules{"Data.Foo.Bar", "Foo"};
  const LocalBuildInfo info = configureCompat("newpkg", modules, fixturePackage(), ConfigFlags{});
  EXPECT_EQ(util::utf8ReadFile("Data/Foo/Bar.hs"), genCompatModule("newpkg", "Data.Foo.Bar"));
  EXPECT_EQ(util::utf8ReadFile("Foo.hs"), genCompatModule("newpkg", "Foo"));
  EXPECT_EQ(info.withOptimization, OptimisationLevel::NoOptimisation);
  const Library& lib = info.localPkgDescr.condLibrary->condTreeData;
  EXPECT_EQ(lib.exposedModules, modules);
  EXPECT_EQ(lib.libBuildInfo.autogenModules, modules);
  EXPECT_EQ(info.localPkgDescr.condLibrary->condTreeComponents, fixturePackage().first.condLibrary->condTreeComponents);

  // Again over the same directory: the same files. No names: no files, empty lists.
  util::utf8WriteFile("Foo.hs", "stale");
  configureCompat("newpkg", modules, fixturePackage(), ConfigFlags{});
  EXPECT_EQ(util::utf8ReadFile("Foo.hs"), genCompatModule("newpkg", "Foo"));
  const fs::path empty = scratch("empty");
  setup_testing::InDirectory inEmpty(empty);
  const LocalBuildInfo none = configureCompat("newpkg", {}, fixturePackage(), ConfigFlags{});
  EXPECT_TRUE(fs::is_empty(empty));
  EXPECT_TRUE(none.localPkgDescr.condLibrary->condTreeData.exposedModules.empty());
}

TEST(ConfigureCompat, ABadNameStopsBeforeAnyFileAndNoLibraryAfterAll) {
  const fs::path dir = scratch("bad");
  setup_testing::InDirectory in(dir);
  EXPECT_EQ(fatalText([] { configureCompat("newpkg", {"Good.One", "Bad..One"}, fixturePackage(), ConfigFlags{}); }),
            "The module name \"Bad..One\" cannot name a file under the current directory.");
  EXPECT_TRUE(fs::is_empty(dir));

  auto noLibrary = fixturePackage();
  noLibrary.first.condLibrary.reset();
  EXPECT_TRUE(fatalText([&] { configureCompat("newpkg", {"Foo"}, noLibrary, ConfigFlags{}); })
                  .ends_with("has no main library to hold the modules."));
  EXPECT_TRUE(fs::exists("Foo.hs"));
}

TEST(SetupCompatWrapper, RunsTheCommandWithTheCompatHook) {
  const fs::path dir = scratch("main");
  setup_testing::copyDescription(dir);
  setup_testing::InDirectory in(dir);
  setupCompatWrapper("newpkg", {"Foo"}, {"configure", "-O2"});
  const LocalBuildInfo info = readSetupConfig("dist");
  EXPECT_EQ(info.withOptimization, OptimisationLevel::NoOptimisation);
  EXPECT_EQ(info.localPkgDescr.condLibrary->condTreeData.exposedModules, std::vector<ModuleName>{"Foo"});
  setupCompatWrapper("newpkg", {"Foo"}, {"build"});
}

}  // namespace
}  // namespace corvane::setup
