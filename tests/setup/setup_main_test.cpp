/*
 * Tests drive defaultMainWithHooksArgs inside fresh scratch directories and check three things:
 * what configure records in <builddir>/setup-config, what build later reads back and reports, and
 * the fatal text each bad command line raises. Configure stores the optimisation level, the build
 * directory and the package description. The hooked test checks that a build hook gets exactly
 * what readSetupConfig returns and that the .cabal file on disk stays untouched. The last tests
 * round-trip showLocalBuildInfo through parseLocalBuildInfo and compare getArgs with the process
 * arguments.
 */
#include "setup/setup_main.h"

#include <gtest/gtest.h>

#include "setup_fixture.h"
#include "util/files.h"
#include "util/show.h"

namespace corvane::setup {
// A namespace of its own keeps the file's names apart from those of the other
// files of its unity batch.
namespace setup_main_test {
namespace {

namespace fs = std::filesystem;
using setup_testing::copyDescription;
using setup_testing::fatalText;
using setup_testing::InDirectory;

// Every test passes its own name, so its directory under the setup_main group is emptied and made
// again, and runs don't share leftovers.
fs::path scratch(const std::string& name) { return setup_testing::scratch("setup_main", name); }

TEST(DefaultMain, PlainHooksRecordTheDescriptionAndTheLevel) {
  const fs::path dir = scratch("plain");
  copyDescription(dir);
  // Kept so the end of the test can check that configure never rewrites the description file.
  const std::string original = util::readFileBytes((dir / "gi-gmodule.cabal").string());
  InDirectory in(dir);

  // Without --builddir the configuration goes to dist, and -O2 maps to MaximumOptimisation.
  defaultMainWithHooksArgs(simpleUserHooks(), {"configure", "-O2"});
  const LocalBuildInfo info = readSetupConfig("dist");
  EXPECT_EQ(info.withOptimization, OptimisationLevel::MaximumOptimisation);
  EXPECT_EQ(info.buildDir, "dist");
  EXPECT_EQ(info.localPkgDescr, readPackageDescription("gi-gmodule.cabal"));
  // The fixture exposes only GI.GModule.Old and has no autogen modules, so the hooked test's
  // change to A.B and C stands out.
  EXPECT_EQ(info.localPkgDescr.condLibrary->condTreeData.exposedModules, std::vector<ModuleName>{"GI.GModule.Old"});
  EXPECT_TRUE(info.localPkgDescr.condLibrary->condTreeData.libBuildInfo.autogenModules.empty());
  // The configuration is text with an "optimisation: <level>" line.
  EXPECT_NE(util::readFileBytes("dist/setup-config").find("optimisation: MaximumOptimisation\n"), std::string::npos);

  // The last level wins; another build directory holds its own configuration.
  defaultMainWithHooksArgs(simpleUserHooks(), {"configure", "-O2", "-O0", "--builddir=other/dist"});
  // With -O2 -O0 the later -O0 gives NoOptimisation, stored under other/dist and not dist.
  EXPECT_EQ(readSetupConfig("other/dist").withOptimization, OptimisationLevel::NoOptimisation);
  defaultMainWithHooksArgs(simpleUserHooks(), {"configure"});
  // A new configure without a level overwrites dist's earlier MaximumOptimisation with
  // NormalOptimisation.
  EXPECT_EQ(readSetupConfig("dist").withOptimization, OptimisationLevel::NormalOptimisation);
  EXPECT_EQ(util::readFileBytes("gi-gmodule.cabal"), original);
}

TEST(DefaultMain, HookChangesReachBuildThroughSetupConfigOnly) {
  const fs::path dir = scratch("hooked");
  copyDescription(dir);
  const std::string original = util::readFileBytes((dir / "gi-gmodule.cabal").string());
  InDirectory in(dir);

  // The hook swaps the library's modules before calling configure. Since the file on disk still
  // lists GI.GModule.Old, build can only see A.B and C through setup-config.
  UserHooks hooks = withConfHook([](std::pair<GenericPackageDescription, HookedBuildInfo> package,
                                    const ConfigFlags& flags) {
    package.first = setLibraryModules(std::move(package.first), {"A.B", "C"});
    return configure(std::move(package), flags);
  });
  std::optional<LocalBuildInfo> built;
  // Replacing buildHook captures the info that build hands over, in place of the default build.
  hooks.buildHook = [&](const LocalBuildInfo& info, const BuildFlags&) { built = info; };
  defaultMainWithHooksArgs(hooks, {"configure"});
  // Build runs as its own invocation, so its info must come from dist/setup-config.
  defaultMainWithHooksArgs(hooks, {"build"});
  ASSERT_TRUE(built);
  EXPECT_EQ(built->localPkgDescr.condLibrary->condTreeData.exposedModules, (std::vector<ModuleName>{"A.B", "C"}));
  EXPECT_EQ(*built, readSetupConfig("dist"));
  EXPECT_EQ(util::readFileBytes("gi-gmodule.cabal"), original);
}

TEST(DefaultMain, BuildChecksTheSourceFiles) {
  const fs::path dir = scratch("build");
  // A.B is both exposed and autogen, C is another module, and sources are searched in src then
  // gen. No source file exists yet.
  util::utf8WriteFile((dir / "p.cabal").string(),
                      "name: p\nversion: 1\nlibrary\n  exposed-modules: A.B\n  other-modules: C\n"
                      "  autogen-modules: A.B\n  hs-source-dirs: src, gen\n");
  InDirectory in(dir);
  defaultMainWithHooksArgs(simpleUserHooks(), {"configure"});
  // Autogen modules are checked too. The directories appear in the order given, then the missing
  // modules.
  EXPECT_EQ(fatalText([] { defaultMainWithHooksArgs(simpleUserHooks(), {"build"}); }),
            "Missing source files of the library of p-1 (looked in src, gen): A.B, C.");
  fs::create_directories("gen/A");
  fs::create_directories("src");
  // A.B is found as gen/A/B.hs, with each dot becoming a directory, and C counts with the .hsc
  // extension.
  util::utf8WriteFile("gen/A/B.hs", "");
  util::utf8WriteFile("src/C.hsc", "");
  testing::internal::CaptureStdout();
  defaultMainWithHooksArgs(simpleUserHooks(), {"build"});
  // Success prints a count and compiles nothing.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "All 2 modules of p-1 have their source files. This setup program compiles nothing; build the package "
            "with a Haskell build tool.\n");
}

TEST(DefaultMain, ADescriptionWithAByteOrderMarkKeepsItsName) {
  const fs::path dir = scratch("mark");
  // The file starts with a UTF-8 byte-order mark. The error still names p-1, so the mark does not
  // spoil the first field. Without hs-source-dirs the search looks in ".".
  util::utf8WriteFile((dir / "p.cabal").string(), "\xEF\xBB\xBFname: p\nversion: 1\nlibrary\n  exposed-modules: A\n");
  InDirectory in(dir);
  defaultMainWithHooksArgs(simpleUserHooks(), {"configure"});
  EXPECT_EQ(fatalText([] { defaultMainWithHooksArgs(simpleUserHooks(), {"build"}); }),
            "Missing source files of the library of p-1 (looked in .): A.");
}

// Its name is recorded in the configuration, which would not read back.
TEST(DefaultMain, ConfigureRefusesADescriptionFileNameWithAControlCharacter) {
  // The names hold a line break, a tab, DEL, a C1 control character in UTF-8, and a byte that is
  // not valid UTF-8.
  for (const std::string name : {"a\nb.cabal", "a\tb.cabal", "a\x7F.cabal", "a\xC2\x85.cabal", "a\xFF.cabal"}) {
    // The same directory is emptied on every pass, so only the current name's .cabal file exists.
    const fs::path dir = scratch("control");
    util::utf8WriteFile((dir / name).string(), "name: p\nversion: 1\nlibrary\n");
    InDirectory in(dir);
    EXPECT_EQ(fatalText([] { defaultMainWithHooksArgs(simpleUserHooks(), {"configure"}); }),
              "The name of the package description " + util::quoteString(name) +
                  " is not valid UTF-8 or holds a line break or another control character: rename the file.");
    // The refusal comes before anything is written.
    EXPECT_FALSE(fs::exists("dist"));
  }
}

// name labels the instance, its scratch directory and, through PrintTo, gtest's output. error is
// the exact fatal text expected.
struct BadCommand {
  const char* name;
  std::vector<std::string> args;
  const char* error;
  friend void PrintTo(const BadCommand& c, std::ostream* os) { *os << c.name; }
};

class DefaultMainErrors : public testing::TestWithParam<BadCommand> {};

TEST_P(DefaultMainErrors, EndTheRun) {
  const fs::path dir = scratch(GetParam().name);
  copyDescription(dir);
  InDirectory in(dir);
  EXPECT_EQ(fatalText([] { defaultMainWithHooksArgs(simpleUserHooks(), GetParam().args); }), GetParam().error);
  // No failing command may leave a build directory behind.
  EXPECT_FALSE(fs::exists("dist"));
}

// An empty --builddir value and -O3 are unknown options, -O levels belong to configure only, and
// build fails when configure has not run.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultMainErrors,
    testing::Values(
        BadCommand{"NoCommand", {}, "No command given (try --help)."},
        BadCommand{"UnknownCommand", {"install"}, "Unknown command \"install\" (try --help)."},
        BadCommand{"UnknownLevel", {"configure", "-O3"},
                   "Unknown option \"-O3\" of the configure command (try --help)."},
        BadCommand{"EmptyBuildDir", {"configure", "--builddir="},
                   "Unknown option \"--builddir=\" of the configure command (try --help)."},
        BadCommand{"LevelOfBuild", {"build", "-O2"}, "Unknown option \"-O2\" of the build command (try --help)."},
        BadCommand{"BuildFirst", {"build"},
                   "There is no configuration in dist/setup-config: run the configure command first."}));

// The checks are: no .cabal file, then two files named in sorted order (a before b, though b was
// written first), then a parse error given as file:line.
TEST(DefaultMain, OneDescriptionFileAndHelp) {
  const fs::path dir = scratch("files");
  InDirectory in(dir);
  EXPECT_EQ(fatalText([] { defaultMainWithHooksArgs(simpleUserHooks(), {"configure"}); }),
            "No package description: there is no *.cabal file in the current directory.");
  util::utf8WriteFile("b.cabal", "name: b\n");
  util::utf8WriteFile("a.cabal", "name: a\n");
  EXPECT_EQ(fatalText([] { defaultMainWithHooksArgs(simpleUserHooks(), {"configure"}); }),
            "Several package descriptions in the current directory: a.cabal, b.cabal.");
  fs::remove("b.cabal");
  util::utf8WriteFile("a.cabal", "name: a\nlibrary {\n");
  EXPECT_EQ(fatalText([] { defaultMainWithHooksArgs(simpleUserHooks(), {"configure"}); }),
            "a.cabal:2: layout with braces is not supported");

  testing::internal::CaptureStdout();
  // --help prints the usage and returns normally, without configuring.
  defaultMainWithHooksArgs(simpleUserHooks(), {"configure", "--help"});
  EXPECT_TRUE(testing::internal::GetCapturedStdout().starts_with("Usage: setup COMMAND [OPTIONS]\n"));
  EXPECT_FALSE(fs::exists("dist"));
}

TEST(SetupConfig, ReadsBackWhatConfigureWrote) {
  // The fields in order are description, level, build directory.
  LocalBuildInfo info{readPackageDescription(std::string(CORVANE_FIXTURES) + "/setup/gi-gmodule.cabal"),
                      OptimisationLevel::NoOptimisation, "some/dir"};
  util::Result<LocalBuildInfo> again = parseLocalBuildInfo("some/dir", showLocalBuildInfo(info));
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(again.value(), info);

  // An empty text, version 0 of the header and an unknown level all fail with the build
  // directory's setup-config path in front.
  for (const char* bad : {"", "corvane-setup-config: 0\noptimisation: NoOptimisation\ndescription-file: x\n\n",
                          "corvane-setup-config: 1\noptimisation: Fast\ndescription-file: x\n\n"}) {
    EXPECT_TRUE(parseLocalBuildInfo("d", bad).error().starts_with("d/setup-config:")) << bad;
  }
  EXPECT_EQ(parseLocalBuildInfo("d", "corvane-setup-config: 1\noptimisation: NoOptimisation\ndescription-file: x\n\n"
                                     "name: p\n\tversion: 1\n")
                .error(),
            "d/setup-config:6: tabs in indentation are not supported");
}

TEST(GetArgs, TheProcessArgumentsWithoutTheProgram) {
  // GetArgvs starts with the program name; getArgs leaves it out.
  std::vector<std::string> expected = testing::internal::GetArgvs();
  expected.erase(expected.begin());
  EXPECT_EQ(getArgs(), expected);
}

}  // namespace
}  // namespace setup_main_test
}  // namespace corvane::setup
