// Binding packages built by Cabal: the walk-through of
// docs/binding-package.md with the files of the page, through cabal
// v2-build and through runghc Setup.hs, as far as the imports of the runtime
// library, which does not exist; then what ends configure, and the dry run.
#include <gtest/gtest.h>

#include <regex>

#include "cabal_sandbox.h"

namespace corvane::binding_package_test {
namespace {

using cabal_testing::Sandbox;
using cabal_testing::snapshot;
namespace fs = std::filesystem;

const fs::path kSource = CORVANE_SOURCE_DIR;

// The fenced block under the heading "### `NAME`" of the walk-through.
std::string pageFile(const std::string& name) {
  const std::string page = util::utf8ReadFile((kSource / "docs/binding-package.md").string());
  const size_t heading = page.find("\n### `" + name + "`\n");
  if (heading == std::string::npos) {
    ADD_FAILURE() << "docs/binding-package.md has no file " << name;
    return "";
  }
  const size_t open = page.find("\n```", heading + 1);
  const size_t start = page.find('\n', open + 1) + 1;
  const size_t close = page.find("\n```\n", start);
  return page.substr(start, close + 1 - start);
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& w : util::splitOn(' ', text))
    if (!w.empty()) out.push_back(w);
  return out;
}

// The names of `corvane modules` with the options given, as Cabal must list
// them.
std::vector<std::string> moduleList(const Sandbox& box, const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {CORVANE_BINARY, "modules"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const util::ProcessResult r = box.run(box.root(), command);
  EXPECT_TRUE(r.succeeded()) << r.standardError;
  std::vector<std::string> names = util::splitOn('\n', r.standardOutput);
  names.pop_back();
  return names;
}

// What a build at verbosity 2 shows: GHC compiling the binding package's
// library got its modules in the order of `modules`, without any
// optimisation option, and stopped only at imports of the runtime
// library's Data.GI.Base modules, with at least one.
void expectBuildStopsAtTheRuntime(const util::ProcessResult& build, const std::string& package,
                                  const std::vector<std::string>& modules) {
  EXPECT_FALSE(build.succeeded());
  const std::string output = build.standardOutput + build.standardError;
  std::vector<std::string> ghc;
  for (const std::string& line : util::splitOn('\n', output)) {
    if (line.find(" --make ") != std::string::npos && line.find("-this-unit-id " + package) != std::string::npos)
      ghc = words(line);
  }
  ASSERT_FALSE(ghc.empty()) << "no GHC command line for " << package << ":\n" << output;
  std::vector<std::string> handed;
  for (const std::string& w : ghc) {
    if (w.starts_with("GI.")) handed.push_back(w);
    EXPECT_FALSE(w.starts_with("-O")) << "GHC was given " << w;
  }
  EXPECT_EQ(handed, modules);

  size_t errors = 0;
  const std::regex error(R"(\n[^\n]*: error:\n\s*([^\n]*))");
  for (auto it = std::sregex_iterator(output.begin(), output.end(), error); it != std::sregex_iterator(); ++it) {
    ++errors;
    EXPECT_TRUE((*it)[1].str().starts_with("Could not find module \xE2\x80\x98" "Data.GI.Base."))
        << (*it)[0].str();
  }
  EXPECT_GT(errors, 0u) << output;
}

// The folder of the walk-through, /tmp/bindings there: the binding package
// and the stand-in with the page's files.
fs::path walkThroughFolder(const Sandbox& box) {
  const fs::path bindings = box.folder("bindings");
  const fs::path package = bindings / "gi-glib";
  const fs::path overloading = bindings / "corvane-overloading";
  fs::create_directories(package);
  fs::create_directories(overloading);
  util::utf8WriteFile((package / "gi-glib.cabal").string(), pageFile("gi-glib.cabal"));
  util::utf8WriteFile((package / "Setup.hs").string(), pageFile("Setup.hs"));
  const util::ProcessResult license = box.run(package, {CORVANE_BINARY, "license", "GLib"});
  EXPECT_TRUE(license.succeeded());
  util::utf8WriteFile((package / "LICENSE").string(), license.standardOutput);
  util::utf8WriteFile((overloading / "corvane-overloading.cabal").string(), pageFile("corvane-overloading.cabal"));
  util::utf8WriteFile((overloading / "Setup.hs").string(),
                      "import Distribution.Simple\nmain :: IO ()\nmain = defaultMain\n");
  return package;
}

const std::vector<std::string> kGLib = {"GLib", "2.0", "--package", "gi-glib", "--package-version", "2.0.0"};

TEST(InstalledBindingPackage, WalkThroughWithCabal) {
  const Sandbox box("walk-through-cabal");
  const fs::path package = walkThroughFolder(box);
  util::utf8WriteFile((package / "cabal.project").string(),
                      "packages: . ../corvane-overloading " + (kSource / "haskell/corvane-setup").string() + "\n");
  const auto source = snapshot(kSource / "haskell");

  const util::ProcessResult build = box.run(package, {"cabal", "v2-build", "-v2"});
  EXPECT_NE(build.standardOutput.find("\nConfiguring gi-glib-2.0.0...\n"), std::string::npos) << build.standardOutput;
  EXPECT_TRUE(fs::exists(package / "gen/GI/GLib/Config.hs"));
  expectBuildStopsAtTheRuntime(build, "gi-glib-2.0.0", moduleList(box, kGLib));
  // cabal builds corvane-setup in the package's folder, not beside its
  // sources.
  EXPECT_EQ(snapshot(kSource / "haskell"), source);
}

TEST(InstalledBindingPackage, WalkThroughWithRunghc) {
  const Sandbox box("walk-through-runghc");
  const fs::path package = walkThroughFolder(box);
  const std::string setupBuild = "--builddir=" + (box.root() / "bindings/corvane-setup-build").string();
  // As the page installs them: corvane-setup from the checkout, its build
  // folder outside it, and the stand-in, both for the user.
  for (const std::string step : {"configure", "build", "install"}) {
    const std::vector<std::string> user = step == "configure" ? std::vector<std::string>{"--user"}
                                                              : std::vector<std::string>{};
    std::vector<std::string> command = {"runghc", "Setup.hs", step, setupBuild};
    command.insert(command.end(), user.begin(), user.end());
    const util::ProcessResult r = box.run(kSource / "haskell/corvane-setup", command);
    ASSERT_TRUE(r.succeeded()) << "corvane-setup " << step << ":\n" << r.standardError;
    command = {"runghc", "Setup.hs", step};
    command.insert(command.end(), user.begin(), user.end());
    const util::ProcessResult s = box.run(package.parent_path() / "corvane-overloading", command);
    ASSERT_TRUE(s.succeeded()) << "corvane-overloading " << step << ":\n" << s.standardError;
  }

  const std::string builddir = "--builddir=" + (box.root() / "bindings/gi-glib-build").string();
  const std::vector<std::string> configure = {"runghc", "Setup.hs", "configure", "--user",
                                              "--prefix=" + (box.root() / "bindings/installed").string(),
                                              builddir, "-O2"};
  const util::ProcessResult first = box.run(package, configure);
  ASSERT_TRUE(first.succeeded()) << first.standardError;
  EXPECT_EQ(first.standardOutput, "Configuring gi-glib-2.0.0...\n");
  // A second configure writes the same files.
  const auto written = snapshot(package);
  const util::ProcessResult second = box.run(package, configure);
  ASSERT_TRUE(second.succeeded()) << second.standardError;
  EXPECT_EQ(snapshot(package), written);

  expectBuildStopsAtTheRuntime(box.run(package, {"runghc", "Setup.hs", "build", builddir, "-v2"}),
                               "gi-glib-2.0.0", moduleList(box, kGLib));
}

// A binding package of GModule whose Setup.hs calls setupBinding with the
// given arguments (Haskell text).
fs::path gmodulePackage(const Sandbox& box, const std::string& name, const std::string& arguments,
                        const std::string& description = "library\n  hs-source-dirs: gen\n  build-depends: base\n") {
  return box.package(
      name, {{"gi-gmodule.cabal",
              "cabal-version: 2.2\nname: gi-gmodule\nversion: 2.0.0\nbuild-type: Custom\n\ncustom-setup\n"
              "  setup-depends: base, corvane-setup\n\n" + description},
             {"Setup.hs",
              "{-# LANGUAGE OverloadedStrings #-}\nimport Corvane.CabalHooks\n\nmain :: IO ()\nmain = setupBinding " +
                  arguments + "\n"}});
}

// What the build folder records: the main library's exposed and autogen
// modules and the optimisation level.
std::string buildConfig(const Sandbox& box, const fs::path& dir) {
  const util::ProcessResult r =
      box.run(dir, {"runghc", (kSource / "tests/haskell/ShowBuildConfig.hs").string(), "dist"});
  EXPECT_TRUE(r.succeeded()) << r.standardError;
  return r.standardOutput;
}

struct Refusal {
  std::string name;
  std::string arguments;  // of setupBinding, after the namespace and version
  std::string message;    // the start of standard error
  std::string description = "library\n  hs-source-dirs: gen\n  build-depends: base\n";
  std::vector<std::string> environment = {};
  bool writesModules = false;
};

// Each ends configure with one line and status 1 before Cabal's configure
// runs (no build folder), and only the one after generation has written
// anything.
TEST(InstalledBindingPackage, ConfigureStopsWithOneLine) {
  const Sandbox box("refusals");
  const std::string fine = "\"gi-gmodule\" \"2.0.0\" False Nothing [] (Just \"gen\")";
  const std::vector<Refusal> refusals = {
      {"name", "\"GModule\" \"2.0\" \"gi-gmod\" \"2.0.0\" False Nothing [] Nothing",
       "setupBinding was given the package name \"gi-gmod\", but the package description says \"gi-gmodule\": the "
       "generated modules name the package being built.\n"},
      {"version", "\"GModule\" \"2.0\" \"gi-gmodule\" \"2.0\" False Nothing [] Nothing",
       "setupBinding was given the package version \"2.0\", but the package description says \"2.0.0\": the "
       "generated modules name the package being built.\n"},
      {"overrides",
       "\"GModule\" \"2.0\" \"gi-gmodule\" \"2.0.0\" False Nothing [TaggedOverride \"first\" \"namespace GModule\\n\", "
       "TaggedOverride \"the second, \\233\" \"ignore X\\n\"] Nothing",
       "Error when parsing overrides file \"the second, \xC3\xA9\":'ignore' requires a namespace to be defined first.\n"},
      {"namespace", "\"NoSuchNamespace\" \"1.0\" " + fine, "Did not find a GI repository for NoSuchNamespace-1.0 in "},
      {"command", "\"GModule\" \"2.0\" " + fine,
       "Cannot run the corvane command \"/nonexistent/corvane\" (named by CORVANE_COMMAND): does not exist\n", {},
       {"CORVANE_COMMAND=/nonexistent/corvane"}},
      {"library", "\"GModule\" \"2.0\" " + fine,
       "The package gi-gmodule has no main library (an unnamed library section) to hold its modules.\n",
       "executable x\n  main-is: Main.hs\n  build-depends: base\n", {}, true},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    const fs::path dir = gmodulePackage(box, r.name, r.arguments, r.description);
    const auto before = snapshot(dir);
    const util::ProcessResult configure = box.setup(dir, {"configure", "--builddir=dist"}, r.environment);
    EXPECT_EQ(configure.exitCode, 1);
    EXPECT_TRUE(configure.standardError.starts_with(r.message)) << configure.standardError;
    EXPECT_EQ(util::splitOn('\n', configure.standardError).size(), 2u) << configure.standardError;
    EXPECT_FALSE(fs::exists(dir / "dist/setup-config"));
    if (r.writesModules) {
      EXPECT_TRUE(fs::exists(dir / "gen/GI/GModule/Config.hs"));
    } else {
      EXPECT_EQ(snapshot(dir), before);
    }
  }
}

// The package's own overrides file comes first and is the one the
// configuration module records; the inherited texts apply after it. The dry
// run lists what configure gives Cabal, and writes nothing.
TEST(InstalledBindingPackage, OverridesReachGenerationAndTheDryRunListsTheSame) {
  const Sandbox box("overrides");
  const std::string overrides =
      "(Just \"own.overrides\") [TaggedOverride \"inherited\" \"namespace GModule\\nignore ModuleFlags\\n\"]";
  const fs::path dir = gmodulePackage(box, "package", "\"GModule\" \"2.0\" \"gi-gmodule\" \"2.0.0\" False " +
                                                          overrides + " (Just \"gen\")");
  util::utf8WriteFile((dir / "own.overrides").string(), "namespace GModule\nignore Module.open\n");
  util::utf8WriteFile((dir / "DryRun.hs").string(),
                      "{-# LANGUAGE OverloadedStrings #-}\nimport Corvane.CabalHooks\nimport qualified Data.Set as "
                      "Set\nimport qualified Data.Text as T\n\nmain :: IO ()\nmain = do\n  (modules, deps) <- "
                      "configureDryRun \"GModule\" \"2.0\" \"gi-gmodule\" \"2.0.0\" " + overrides +
                          "\n  putStrLn (T.unpack (T.unwords modules))\n  putStrLn (T.unpack (T.unwords "
                          "(Set.toList deps)))\n  (_, gio) <- configureDryRun \"Gio\" \"2.0\" \"gi-gio\" "
                          "\"2.0.0\" Nothing []\n  print (Set.toList gio)\n");
  std::vector<std::string> dryRun = {"runghc"};
  for (const std::string& option : box.packageDbOptions("--ghc-arg=-package-db=")) dryRun.push_back(option);
  dryRun.push_back("DryRun.hs");

  const auto before = snapshot(dir);
  const util::ProcessResult dry = box.run(dir, dryRun);
  ASSERT_TRUE(dry.succeeded()) << dry.standardError;
  EXPECT_EQ(snapshot(dir), before);
  const std::vector<std::string> listed = util::splitOn('\n', dry.standardOutput);
  ASSERT_EQ(listed.size(), 4u) << dry.standardOutput;
  // GModule's modules import no other namespace's; Gio's import those of GLib
  // and GObject.
  EXPECT_EQ(listed[1], "");
  EXPECT_EQ(listed[2], "[\"GLib\",\"GObject\"]");

  // By the variable this time, with the command off the PATH.
  const util::ProcessResult configure =
      box.setup(dir, {"configure", "--builddir=dist", "-O2"},
                {std::string("CORVANE_COMMAND=") + CORVANE_BINARY, "PATH=/usr/bin:/bin"});
  ASSERT_TRUE(configure.succeeded()) << configure.standardError;
  EXPECT_EQ(buildConfig(box, dir),
            "exposed: " + listed[0] + "\nautogen: " + listed[0] + "\noptimisation: NoOptimisation\n");
  EXPECT_EQ(listed[0], "GI.GModule.Config GI.GModule GI.GModule.Callbacks GI.GModule.Enums GI.GModule.Structs "
                       "GI.GModule.Structs.Module");
  const std::string module = util::utf8ReadFile((dir / "gen/GI/GModule/Structs/Module.hs").string());
  EXPECT_EQ(module.find("moduleOpen"), std::string::npos);
  EXPECT_NE(module.find("moduleClose"), std::string::npos);
  const std::string config = util::utf8ReadFile((dir / "gen/GI/GModule/Config.hs").string());
  EXPECT_NE(config.find("overrides = T.unlines\n [ \"namespace GModule\"\n , \"ignore Module.open\"]\n"),
            std::string::npos)
      << config;
}

}  // namespace
}  // namespace corvane::binding_package_test
