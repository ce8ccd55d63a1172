// Compatibility packages built by Cabal to the end: the package that holds
// the modules, the compatibility package configured by
// setupCompatWrapper, built and registered, and a program that imports a
// module through it; and the names that stop configure.
#include <gtest/gtest.h>

#include "cabal_sandbox.h"

namespace corvane::compat_package_test {
namespace {

using cabal_testing::Sandbox;
using cabal_testing::snapshot;
namespace fs = std::filesystem;

// A compatibility package oldpkg whose Setup.hs re-exports `modules` (a
// Haskell list) of `target`; `library` is the rest of its library section.
fs::path compatPackage(const Sandbox& box, const std::string& folder, const std::string& target,
                       const std::string& modules, const std::string& library = "  build-depends: base, newpkg\n") {
  // Sandbox::package only adds its default Setup.hs when none is given, so this one stays: it
  // imports Corvane.CabalHooks, which custom-setup's setup-depends on corvane-setup makes visible.
  // `target` goes inside a Haskell string literal and `modules` in as Haskell source, both
  // unescaped, so the refusal cases reach the wrapper's checks exactly as written.
  return box.package(
      folder, {{"oldpkg.cabal",
                "cabal-version: 2.2\nname: oldpkg\nversion: 1.0\nbuild-type: Custom\n\ncustom-setup\n"
                "  setup-depends: base, corvane-setup\n\nlibrary\n" + library + "  default-language: Haskell2010\n"},
               {"Setup.hs", "{-# LANGUAGE OverloadedStrings #-}\nimport Corvane.CabalHooks\n\nmain :: IO ()\n"
                            "main = setupCompatWrapper \"" + target + "\" " + modules + "\n"}});
}

// The path runs from installing newpkg into the sandbox's database, through configuring oldpkg
// (which writes the re-exporting modules), to compiling a program that can reach newpkg only
// through oldpkg.
TEST(CompatPackage, BuildsToTheEnd) {
  const Sandbox box("compat");
  const fs::path target = box.package(
      "newpkg", {{"newpkg.cabal",
                  "cabal-version: 2.2\nname: newpkg\nversion: 2.0\nbuild-type: Simple\n\nlibrary\n"
                  "  exposed-modules: Data.Foo.Bar, Top\n  build-depends: base\n  default-language: Haskell2010\n"},
                 {"Data/Foo/Bar.hs", "module Data.Foo.Bar (greeting) where\n\ngreeting :: String\n"
                                     "greeting = \"hello from newpkg\"\n"},
                 {"Top.hs", "module Top (top) where\n\ntop :: Int\ntop = 42\n"}});
  box.install(target);
  // Sandbox::install fails with ASSERT inside a helper, which returns only from that helper;
  // without this check the test would go on with newpkg missing.
  ASSERT_FALSE(testing::Test::HasFatalFailure());

  // Its modules go where its library's sources are.
  const fs::path compat = compatPackage(box, "oldpkg", "newpkg", "[\"Data.Foo.Bar\", \"Top\"]",
                                        "  hs-source-dirs: src, other\n  build-depends: base, newpkg\n");
  // The -O2 given here is expected to come out as NoOptimisation in the stored configuration that
  // ShowBuildConfig.hs prints below.
  const util::ProcessResult configure =
      box.setup(compat, {"configure", "--prefix=" + (compat / "installed").string(), "-O2"});
  ASSERT_TRUE(configure.succeeded()) << configure.standardError;
  // With hs-source-dirs "src, other", the module is expected in the first directory, src. Its text
  // re-exports the whole newpkg module through a PackageImports import, which names newpkg so that
  // oldpkg's own module of the same name cannot be picked instead.
  EXPECT_EQ(util::utf8ReadFile((compat / "src/Data/Foo/Bar.hs").string()),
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
  EXPECT_TRUE(fs::exists(compat / "src/Top.hs"));
  // ShowBuildConfig.hs reads the configuration saved in dist; each generated module should be
  // listed both as exposed and as autogen.
  const util::ProcessResult config =
      box.run(compat, {"runghc", std::string(CORVANE_SOURCE_DIR) + "/tests/haskell/ShowBuildConfig.hs", "dist"});
  EXPECT_EQ(config.standardOutput,
            "exposed: Data.Foo.Bar Top\nautogen: Data.Foo.Bar Top\noptimisation: NoOptimisation\n");
  for (const std::string step : {"build", "install"}) {
    const util::ProcessResult r = box.setup(compat, {step});
    ASSERT_TRUE(r.succeeded()) << step << ":\n" << r.standardOutput << r.standardError;
  }

  // The program sees newpkg only through oldpkg.
  const fs::path program = box.package("program", {{"Main.hs", "import Data.Foo.Bar (greeting)\nimport Top (top)\n\n"
                                                                "main :: IO ()\nmain = putStrLn (greeting ++ \" \" ++ "
                                                                "show top)\n"}});
  // -hide-all-packages leaves only base and oldpkg visible, so Data.Foo.Bar and Top can resolve
  // only through oldpkg's re-exports. Both package databases are passed so that newpkg, which
  // oldpkg depends on, is still found.
  std::vector<std::string> ghc = {"ghc", "-v0", "-hide-all-packages", "-package", "base", "-package", "oldpkg"};
  for (const std::string& option : box.packageDbOptions("-package-db=")) ghc.push_back(option);
  ghc.insert(ghc.end(), {"Main.hs", "-o", "main"});
  const util::ProcessResult compiled = box.run(program, ghc);
  ASSERT_TRUE(compiled.succeeded()) << compiled.standardOutput << compiled.standardError;
  // "hello from newpkg 42" needs both re-exported modules: the greeting comes from Data.Foo.Bar
  // and the 42 from Top.
  const util::ProcessResult ran = box.run(program, {(program / "main").string()});
  EXPECT_TRUE(ran.succeeded());
  EXPECT_EQ(ran.standardOutput, "hello from newpkg 42\n");
}

// Every name is checked before any file is written.
TEST(CompatPackage, ConfigureStopsAtANameBeforeWritingAnything) {
  const Sandbox box("compat-refusals");
  const std::string notAName =
      " is not a Haskell module name (dot-separated components of ASCII letters, digits, underscores and "
      "apostrophes, each starting with an upper-case letter).\n";
  const std::string notAPackage =
      " given to setupCompatWrapper is not a package name (components of ASCII letters and digits joined by \"-\", "
      "each holding a letter).\n";
  // Each case gives the target, the module list and the exact standard error. Most lists start
  // with a valid "Good", so the check has to go past the first name. The refusals cover a module
  // named Setup, a duplicate, a target equal to the package itself, names with quotes, braces,
  // comment marks or backslashes, and "gi-4", whose last component holds no letter.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"newpkg", "[\"Good\", \"Data../x\"]", "The module name \"Data../x\"" + notAName},
      {"newpkg", "[\"Good\", \"Data.foo\"]", "The module name \"Data.foo\"" + notAName},
      {"newpkg", "[\"Good\", \"\"]", "The module name \"\"" + notAName},
      {"newpkg", "[\"Setup\"]",
       "The module name \"Setup\" would write Setup.hs, the place of the package's setup program.\n"},
      {"newpkg", "[\"Good\", \"Other\", \"Good\"]", "The module name \"Good\" is given twice.\n"},
      {"oldpkg", "[\"Good\"]",
       "The package \"oldpkg\" is the one being configured: a compatibility package re-exports the modules of "
       "another package.\n"},
      // The target is written into each module's import.
      {"tg\\\"t", "[\"Good\"]", "The package name \"tg\\\"t\"" + notAPackage},
      {"", "[\"Good\"]", "The package name \"\"" + notAPackage},
      {"a-}b", "[\"Good\"]", "The package name \"a-}b\"" + notAPackage},
      {"p/*q", "[\"Good\"]", "The package name \"p/*q\"" + notAPackage},
      {"tail\\\\", "[\"Good\"]", "The package name \"tail\\\\\"" + notAPackage},
      {"gi-4", "[\"Good\"]", "The package name \"gi-4\"" + notAPackage},
  };
  // The counter gives each case a fresh package folder, case0, case1 and so on.
  int n = 0;
  for (const auto& [target, modules, message] : cases) {
    SCOPED_TRACE(target + " " + modules);
    const fs::path dir = compatPackage(box, "case" + std::to_string(n++), target, modules);
    // Comparing snapshots taken before and after requires a refused configure to leave every file
    // unchanged and add none, not even a partial module.
    const auto before = snapshot(dir);
    const util::ProcessResult r = box.setup(dir, {"configure"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.standardError, message);
    EXPECT_EQ(snapshot(dir), before);
  }
  // Without hs-source-dirs, the modules go into the package's folder.
  const fs::path plain = compatPackage(box, "plain", "newpkg", "[\"Data.Foo.Bar\"]", "  build-depends: base\n");
  const util::ProcessResult configure = box.setup(plain, {"configure"});
  EXPECT_TRUE(configure.succeeded()) << configure.standardError;
  EXPECT_TRUE(fs::exists(plain / "Data/Foo/Bar.hs"));
}

}  // namespace
}  // namespace corvane::compat_package_test
