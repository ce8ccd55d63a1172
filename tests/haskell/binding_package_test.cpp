// Binding packages built by Cabal: the walk-through of
// docs/binding-package.md with the files of the page, through cabal
// v2-build and through runghc Setup.hs, as far as the imports of the runtime
// library, which does not exist; the builds after the package's inputs
// change, the package shipped and documented, the second package of the
// page; then what ends configure, and the dry run.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "cabal_sandbox.h"
#include "common/file_times.h"

namespace corvane::binding_package_test {
namespace {

using cabal_testing::Sandbox;
using cabal_testing::snapshot;
using test_common::rewritten;
using test_common::setBack;
namespace fs = std::filesystem;

const fs::path kSource = CORVANE_SOURCE_DIR;

// The fenced block under the heading "### HEADING" of the walk-through.
std::string pageFile(const std::string& heading) {
  const std::string page = util::utf8ReadFile((kSource / "docs/binding-package.md").string());
  const size_t at = page.find("\n### " + heading + "\n");
  if (at == std::string::npos) {
    ADD_FAILURE() << "docs/binding-package.md has no heading " << heading;
    return "";
  }
  const size_t open = page.find("\n```", at + 1);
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

// The names of `corvane modules` with the arguments given, run in `dir`, as
// Cabal must list them.
std::vector<std::string> moduleList(const Sandbox& box, const fs::path& dir, const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {CORVANE_BINARY, "modules"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const util::ProcessResult r = box.run(dir, command);
  EXPECT_TRUE(r.succeeded()) << r.standardError;
  std::vector<std::string> names = util::splitOn('\n', r.standardOutput);
  names.pop_back();
  return names;
}

// The errors of GHC (or Haddock) in the output: the first line of each.
std::vector<std::string> ghcErrors(const std::string& output) {
  std::vector<std::string> errors;
  const std::regex error(R"(\n[^\n]*: error:\n\s*([^\n]*))");
  for (auto it = std::sregex_iterator(output.begin(), output.end(), error); it != std::sregex_iterator(); ++it)
    errors.push_back((*it)[1].str());
  return errors;
}

// Whether an error is a missing module of the runtime library, or of one
// of the binding packages named by their module prefixes.
bool missingModule(const std::string& error, const std::vector<std::string>& packagePrefixes) {
  if (error.starts_with("Could not find module \xE2\x80\x98" "Data.GI.Base.")) return true;
  for (const std::string& prefix : packagePrefixes)
    if (error.starts_with("Could not find module \xE2\x80\x98" + prefix)) return true;
  return false;
}

// What a build at verbosity 2 shows: GHC compiling the binding package's
// library got its modules in the order of `modules`, without any
// optimisation option, and stopped only at imports of the runtime
// library's Data.GI.Base modules (and those of the packages named by
// their module prefixes), with at least one.
void expectBuildStopsAtTheRuntime(const util::ProcessResult& build, const std::string& package,
                                  const std::vector<std::string>& modules,
                                  const std::vector<std::string>& otherPackages = {}) {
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
  const std::vector<std::string> errors = ghcErrors(output);
  for (const std::string& error : errors) EXPECT_TRUE(missingModule(error, otherPackages)) << error;
  EXPECT_FALSE(errors.empty()) << output;
}

void writePageFile(const fs::path& file, const std::string& heading) {
  util::utf8WriteFile(file.string(), pageFile(heading));
}

// The folder of the walk-through, /tmp/bindings there: the binding package
// and the stand-in with the page's files.
fs::path walkThroughFolder(const Sandbox& box) {
  const fs::path bindings = box.folder("bindings");
  const fs::path package = bindings / "gi-glib";
  const fs::path overloading = bindings / "corvane-overloading";
  fs::create_directories(package);
  fs::create_directories(overloading);
  writePageFile(package / "gi-glib.cabal", "`gi-glib.cabal`");
  writePageFile(package / "Setup.hs", "`Setup.hs`");
  writePageFile(package / "gi-glib.overrides", "`gi-glib.overrides`");
  const util::ProcessResult license = box.run(package, {CORVANE_BINARY, "license", "GLib"});
  EXPECT_TRUE(license.succeeded());
  util::utf8WriteFile((package / "LICENSE").string(), license.standardOutput);
  writePageFile(overloading / "corvane-overloading.cabal", "`corvane-overloading.cabal`");
  util::utf8WriteFile((overloading / "Setup.hs").string(),
                      "import Distribution.Simple\nmain :: IO ()\nmain = defaultMain\n");
  return package;
}

const std::vector<std::string> kGLib = {"GLib", "2.0", "--package", "gi-glib", "--package-version", "2.0.0",
                                        "--overrides", "gi-glib.overrides"};

void append(const fs::path& file, const std::string& text) {
  util::utf8WriteFile(file.string(), util::readFileBytes(file.string()) + text);
}

// The page with cabal: the first build, the builds after the overrides file
// changes (the same modules, then other modules) and after the modules are
// deleted, the package checked, shipped, unpacked and built, and
// documented; then the second package.
TEST(InstalledBindingPackage, WalkThroughWithCabal) {
  const Sandbox box("walk-through-cabal");
  const fs::path package = walkThroughFolder(box);
  const fs::path bindings = package.parent_path();
  util::utf8WriteFile((bindings / "cabal.project").string(),
                      "packages: gi-glib corvane-overloading " + (kSource / "haskell/corvane-setup").string() + "\n");
  const auto source = snapshot(kSource / "haskell");
  // Checked in the package as it is shipped, without generated modules.
  const util::ProcessResult check = box.run(package, {"cabal", "check"});
  EXPECT_TRUE(check.succeeded()) << check.standardOutput << check.standardError;
  EXPECT_EQ(check.standardOutput, "No errors or warnings could be found in the package.\n");

  const util::ProcessResult build = box.run(package, {"cabal", "v2-build", "-v2"});
  EXPECT_NE(build.standardOutput.find("\nConfiguring gi-glib-2.0.0...\n"), std::string::npos) << build.standardOutput;
  EXPECT_TRUE(fs::exists(package / "GI/GLib/Config.hs"));
  expectBuildStopsAtTheRuntime(build, "gi-glib-2.0.0", moduleList(box, package, kGLib));
  // cabal builds corvane-setup in the project's folder, not beside its
  // sources.
  EXPECT_EQ(snapshot(kSource / "haskell"), source);

  // An edit that keeps the module list: the build writes the modules whose
  // text changes and no other.
  setBack(package / "GI");
  append(package / "gi-glib.overrides", "ignore Mutex.clear\n");
  const util::ProcessResult edited = box.run(package, {"cabal", "v2-build", "-v2"});
  expectBuildStopsAtTheRuntime(edited, "gi-glib-2.0.0", moduleList(box, package, kGLib));
  EXPECT_EQ(rewritten(package / "GI"),
            (std::set<std::string>{"GLib/Config.hs", "GLib/Unions/Mutex.hs", "GLib/Unions/Mutex.hs-boot"}));
  const std::string mutex = util::utf8ReadFile((package / "GI/GLib/Unions/Mutex.hs").string());
  EXPECT_EQ(mutex.find("mutexClear"), std::string::npos);
  EXPECT_NE(mutex.find("mutexLock"), std::string::npos);

  // An edit that changes it: one line, nothing written.
  const std::vector<std::string> before = moduleList(box, package, kGLib);
  append(package / "gi-glib.overrides", "ignore Rand\n");
  const auto written = snapshot(package / "GI");
  const util::ProcessResult changed = box.run(package, {"cabal", "v2-build"});
  EXPECT_FALSE(changed.succeeded());
  EXPECT_NE((changed.standardOutput + changed.standardError)
                .find("\nThe module list of gi-glib is not the one it was configured with (removed: "
                      "GI.GLib.Structs.Rand): configure it again (with cabal, touch gi-glib.cabal first; with runghc "
                      "Setup.hs, run its configure).\n"),
            std::string::npos)
      << changed.standardOutput << changed.standardError;
  EXPECT_EQ(snapshot(package / "GI"), written);
  const std::vector<std::string> after = moduleList(box, package, kGLib);
  EXPECT_EQ(after.size(), before.size() - 1);
  fs::last_write_time(package / "gi-glib.cabal", fs::file_time_type::clock::now());
  const util::ProcessResult configured = box.run(package, {"cabal", "v2-build", "-v2"});
  EXPECT_NE(configured.standardOutput.find("\nConfiguring gi-glib-2.0.0...\n"), std::string::npos);
  expectBuildStopsAtTheRuntime(configured, "gi-glib-2.0.0", after);

  // Deleted modules are written again.
  fs::remove_all(package / "GI");
  expectBuildStopsAtTheRuntime(box.run(package, {"cabal", "v2-build", "-v2"}), "gi-glib-2.0.0", after);

  // Shipped: the tarball holds the package's four files, and builds, once
  // unpacked, to the same point.
  const util::ProcessResult sdist = box.run(package, {"cabal", "v2-sdist"});
  ASSERT_TRUE(sdist.succeeded()) << sdist.standardOutput << sdist.standardError;
  const fs::path tarball = bindings / "dist-newstyle/sdist/gi-glib-2.0.0.tar.gz";
  EXPECT_EQ(box.run(package, {"tar", "-tzf", tarball.string()}).standardOutput,
            "gi-glib-2.0.0/\ngi-glib-2.0.0/LICENSE\ngi-glib-2.0.0/Setup.hs\ngi-glib-2.0.0/gi-glib.cabal\n"
            "gi-glib-2.0.0/gi-glib.overrides\n");
  fs::create_directories(bindings / "unpacked");
  ASSERT_TRUE(box.run(package, {"tar", "-xzf", tarball.string(), "-C", (bindings / "unpacked").string()}).succeeded());
  const fs::path unpacked = bindings / "unpacked/gi-glib-2.0.0";
  util::utf8WriteFile((unpacked / "cabal.project").string(), "packages: . ../../corvane-overloading " +
                                                                 (kSource / "haskell/corvane-setup").string() + "\n");
  expectBuildStopsAtTheRuntime(box.run(unpacked, {"cabal", "v2-build", "-v2"}), "gi-glib-2.0.0", after);

  // Documented: Haddock runs, and stops where the build stops.
  const util::ProcessResult haddock = box.run(package, {"cabal", "v2-haddock"});
  EXPECT_FALSE(haddock.succeeded());
  const std::string documented = haddock.standardOutput + haddock.standardError;
  EXPECT_NE(documented.find("Running Haddock on library for gi-glib-2.0.0.."), std::string::npos) << documented;
  EXPECT_NE(documented.find("haddock: Cannot typecheck modules"), std::string::npos) << documented;
  const std::vector<std::string> haddockErrors = ghcErrors(documented);
  EXPECT_FALSE(haddockErrors.empty());
  for (const std::string& error : haddockErrors) EXPECT_TRUE(missingModule(error, {})) << error;

  // The second package, which inherits the project's overrides of GObject.
  const fs::path gobject = bindings / "gi-gobject";
  fs::create_directories(gobject);
  fs::copy_file(kSource / "scripts/overrides/GObject-2.0.overrides", gobject / "GObject-2.0.overrides");
  util::utf8WriteFile((gobject / "LICENSE").string(),
                      box.run(gobject, {CORVANE_BINARY, "license", "GObject"}).standardOutput);
  writePageFile(gobject / "gi-gobject.cabal", "`gi-gobject.cabal`");
  writePageFile(gobject / "Setup.hs", "`Setup.hs` of `gi-gobject`");
  writePageFile(gobject / "gi-gobject.overrides", "`gi-gobject.overrides`");
  util::utf8WriteFile((bindings / "cabal.project").string(), "packages: gi-glib gi-gobject corvane-overloading " +
                                                                 (kSource / "haskell/corvane-setup").string() + "\n");
  const std::vector<std::string> gobjectArguments = {
      "GObject", "2.0", "--package", "gi-gobject", "--package-version", "2.0.0", "--overrides",
      "gi-gobject.overrides", "--inherit", "GObject-2.0.overrides"};
  expectBuildStopsAtTheRuntime(box.run(gobject, {"cabal", "v2-build", "-v2"}), "gi-gobject-2.0.0",
                               moduleList(box, gobject, gobjectArguments), {"GI.GLib."});
  // Its build-depends, as the page finds them.
  const util::ProcessResult dependencies = box.run(
      gobject, {"sh", "-c", "corvane modules GObject 2.0 --inherit GObject-2.0.overrides --module-list /dev/null "
                            "--dependency-list /dev/stdout | tr '\\0' '\\n'"});
  EXPECT_EQ(dependencies.standardOutput, "GLib\n") << dependencies.standardError;
  const util::ProcessResult gobjectCheck = box.run(gobject, {"cabal", "check"});
  EXPECT_TRUE(gobjectCheck.succeeded()) << gobjectCheck.standardOutput;
}

// The page with runghc Setup.hs: configure twice, build; then repl after
// the modules are deleted, and the build after Setup.hs changes an
// inherited text.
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
  // A second configure writes the same files, and leaves them alone.
  const auto written = snapshot(package);
  setBack(package);
  const util::ProcessResult second = box.run(package, configure);
  ASSERT_TRUE(second.succeeded()) << second.standardError;
  EXPECT_EQ(snapshot(package), written);
  EXPECT_EQ(rewritten(package), std::set<std::string>{});

  const std::vector<std::string> build = {"runghc", "Setup.hs", "build", builddir, "-v2"};
  const std::vector<std::string> modules = moduleList(box, package, kGLib);
  expectBuildStopsAtTheRuntime(box.run(package, build), "gi-glib-2.0.0", modules);

  // Deleted modules are written again, the same, by repl as by the build
  // (which the walk-through with cabal tries).
  fs::remove_all(package / "GI");
  const util::ProcessResult repl = box.run(package, {"runghc", "Setup.hs", "repl", builddir});
  EXPECT_NE(repl.standardOutput.find("Failed, one module loaded."), std::string::npos) << repl.standardOutput;
  for (const std::string& error : ghcErrors(repl.standardOutput + repl.standardError))
    EXPECT_TRUE(missingModule(error, {})) << error;
  EXPECT_EQ(snapshot(package), written);

  // An inherited text given in Setup.hs, edited.
  const std::string setup = util::utf8ReadFile((package / "Setup.hs").string());
  std::string inheriting = util::replaceAll(setup, "import Corvane.CabalHooks (setupBinding)",
                                            "import Corvane.CabalHooks (TaggedOverride(..), setupBinding)");
  inheriting = util::replaceAll(inheriting, "(Just \"gi-glib.overrides\") []",
                                "(Just \"gi-glib.overrides\") [TaggedOverride \"inline\" \"namespace GLib\\nignore "
                                "Mutex.clear\\n\"]");
  ASSERT_NE(inheriting, setup);
  util::utf8WriteFile((package / "Setup.hs").string(), inheriting);
  setBack(package / "GI");
  expectBuildStopsAtTheRuntime(box.run(package, build), "gi-glib-2.0.0", modules);
  EXPECT_EQ(rewritten(package / "GI"), (std::set<std::string>{"GLib/Unions/Mutex.hs", "GLib/Unions/Mutex.hs-boot"}));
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
// anything. A stand-in for the command misbehaves as the command should
// not.
TEST(InstalledBindingPackage, ConfigureStopsWithOneLine) {
  const Sandbox box("refusals");
  const std::string fine = "\"gi-gmodule\" \"2.0.0\" False Nothing [] (Just \"gen\")";
  const std::string fake = (kSource / "tests/haskell/fake-corvane.sh").string();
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
      // A command-line argument ends at a NUL: the command would be given
      // another namespace.
      {"nul", "\"GModule\\NUL3\" \"2.0\" " + fine,
       "setupBinding was given the namespace \"GModule\\NUL3\", which holds a NUL character.\n"},
      {"signal", "\"GModule\" \"2.0\" " + fine,
       "The corvane command \"" + fake + "\" (named by CORVANE_COMMAND) was ended by signal 9 (SIGKILL).\n", {},
       {"CORVANE_COMMAND=" + fake, "FAKE_CORVANE=signal"}},
      {"list-without-nul", "\"GModule\" \"2.0\" " + fine,
       "The corvane command \"" + fake + "\" (named by CORVANE_COMMAND) wrote a module list whose last name does "
       "not end with a NUL byte.\n", {}, {"CORVANE_COMMAND=" + fake, "FAKE_CORVANE=no-nul"}},
      {"list-not-utf8", "\"GModule\" \"2.0\" " + fine,
       "The corvane command \"" + fake + "\" (named by CORVANE_COMMAND) wrote a module list that is not UTF-8.\n",
       {}, {"CORVANE_COMMAND=" + fake, "FAKE_CORVANE=not-utf8"}},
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

// Under a locale that cannot encode them (the C locale), the paths that
// Setup.hs gives reach the command as their UTF-8 bytes.
TEST(InstalledBindingPackage, PathsReachTheCommandWhateverTheLocale) {
  const Sandbox box("locale");
  const fs::path dir = gmodulePackage(
      box, "package", "\"GModule\" \"2.0\" \"gi-gmodule\" \"2.0.0\" False (Just \"\\233.overrides\") [] (Just \"g\\233n\")");
  util::utf8WriteFile((dir / "\xC3\xA9.overrides").string(), "namespace GModule\n");
  const util::ProcessResult configure = box.setup(dir, {"configure", "--builddir=dist"}, {"LC_ALL=C"});
  ASSERT_TRUE(configure.succeeded()) << configure.standardError;
  EXPECT_NE(util::utf8ReadFile((dir / "g\xC3\xA9n/GI/GModule/Config.hs").string()).find("[ \"namespace GModule\"]"),
            std::string::npos);
}

// The package's own overrides file comes first and is the one the
// configuration module records; the inherited texts apply after it. The dry
// run lists what configure gives Cabal, and writes nothing.
TEST(InstalledBindingPackage, OverridesReachGenerationAndTheDryRunListsTheSame) {
  const Sandbox box("overrides");
  const std::string overrides =
      "(Just \"own.overrides\") [TaggedOverride \"inherited\" \"namespace GModule\\nignore ModuleFlags\\n\"]";
  // The modules of the library's `if` block stay, after the generated ones.
  const fs::path dir = gmodulePackage(
      box, "package", "\"GModule\" \"2.0\" \"gi-gmodule\" \"2.0.0\" False " + overrides + " (Just \"gen\")",
      "library\n  hs-source-dirs: gen\n  exposed-modules: Listed\n  build-depends: base\n  if os(linux)\n"
      "    exposed-modules: Extra\n");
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
            "exposed: " + listed[0] + " Extra\nautogen: " + listed[0] + "\noptimisation: NoOptimisation\n");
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
