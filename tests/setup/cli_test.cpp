// The corvane command as a user runs it, and the script that runs it over
// the installed namespaces.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "common/file_times.h"
#include "setup_fixture.h"
#include "util/files.h"
#include "util/process.h"
#include "util/text.h"

namespace corvane {
// A namespace of its own keeps the file's names apart from those of the other
// files of its unity batch.
namespace cli_test {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(CORVANE_FIXTURES).parent_path().parent_path();

util::ProcessResult corvane(const std::vector<std::string>& arguments) {
  if (!fs::exists(CORVANE_BINARY)) ADD_FAILURE() << "build the corvane command first: " << CORVANE_BINARY;
  return util::runProcess(CORVANE_BINARY, arguments);
}

fs::path scratch(const std::string& name) { return setup_testing::scratch("cli", name); }

// The command run in `dir`.
util::ProcessResult corvaneIn(const fs::path& dir, const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {"-C", dir.string(), CORVANE_BINARY};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return util::runProcess("env", all);
}

// Every file under the directory with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), dir).string()] = util::readFileBytes(entry.path());
  return files;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out = util::splitOn('\n', text);
  if (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

TEST(InstalledCommand, ModulesPrintsTheModuleList) {
  const util::ProcessResult r = corvane({"modules", "GModule", "2.0"});
  EXPECT_TRUE(r.succeeded()) << r.standardError;
  EXPECT_EQ(r.standardOutput,
            "GI.GModule.Config\nGI.GModule\nGI.GModule.Callbacks\nGI.GModule.Enums\nGI.GModule.Flags\n"
            "GI.GModule.Structs\nGI.GModule.Structs.Module\n");
}

TEST(InstalledCommand, GenerateWritesWhatModulesLists) {
  const fs::path dir = scratch("generate");
  util::utf8WriteFile((dir / "own.overrides").string(), "namespace GModule\n");
  util::utf8WriteFile((dir / "inherited.overrides").string(),
                      "namespace GModule\nignore Module\nignore ModuleCheckInit\nignore ModuleUnload\n");
  const std::vector<std::string> options = {"--overrides", (dir / "own.overrides").string(), "--inherit",
                                            (dir / "inherited.overrides").string(), "--package", "gi-gm",
                                            "--package-version", "9.9"};
  std::vector<std::string> generate = {"generate", "GModule", "2.0", "-v", "--output", (dir / "out").string()};
  generate.insert(generate.end(), options.begin(), options.end());
  const util::ProcessResult r = corvane(generate);
  ASSERT_TRUE(r.succeeded()) << r.standardError;
  EXPECT_NE(r.standardOutput.find("Loading GI repository: "), std::string::npos);
  EXPECT_NE(r.standardOutput.find("GI.GModule -> "), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "out/GI/GModule.hs"));
  EXPECT_FALSE(fs::exists(dir / "out/GI/GModule/Structs"));
  EXPECT_NE(util::utf8ReadFile((dir / "out/GI/GModule/Config.hs").string()).find("[ \"namespace GModule\"]"),
            std::string::npos);

  std::vector<std::string> modules = {"modules", "GModule", "2.0"};
  modules.insert(modules.end(), options.begin(), options.end());
  EXPECT_EQ(corvane(modules).standardOutput, "GI.GModule.Config\nGI.GModule\nGI.GModule.Enums\nGI.GModule.Flags\n");
}

std::string netstring(const std::string& bytes) { return std::to_string(bytes.size()) + ":" + bytes + ","; }

// What the setup program of a package hands the command and reads back:
// tagged texts among the inherited files in command-line order, and the
// lists it writes, each name followed by a NUL.
TEST(InstalledCommand, TaggedTextsInAndListsOut) {
  const fs::path dir = scratch("exchange");
  const std::string first = (dir / "first.overrides").string(), last = (dir / "last.overrides").string();
  const std::string tagged = (dir / "tagged").string();
  util::utf8WriteFile(first, "namespace GModule\nignore ModuleFlags\n");
  util::utf8WriteFile(tagged, netstring("tag \xC3\xA9") + netstring("namespace GModule\nignore ModuleError\n") +
                                  netstring("second tag") + netstring("namespace GModule\n"));
  util::utf8WriteFile(last, "namespace GModule\n");
  const std::string moduleList = (dir / "modules").string(), dependencyList = (dir / "deps").string();
  const util::ProcessResult modules =
      corvane({"modules", "GModule", "2.0", "--inherit", first, "--inherit-tagged", tagged, "--inherit", last,
               "--module-list", moduleList, "--dependency-list", dependencyList});
  ASSERT_TRUE(modules.succeeded()) << modules.standardError;
  EXPECT_EQ(modules.standardOutput, "");
  const char names[] = "GI.GModule.Config\0GI.GModule\0GI.GModule.Callbacks\0GI.GModule.Structs\0"
                       "GI.GModule.Structs.Module\0";
  const std::string listed(names, sizeof names - 1);
  EXPECT_EQ(util::readFileBytes(moduleList), listed);
  // GModule's modules import no other namespace's; Gio's import those of
  // GLib and GObject.
  EXPECT_EQ(util::readFileBytes(dependencyList), "");
  ASSERT_TRUE(corvane({"modules", "Gio", "2.0", "--dependency-list", dependencyList}).succeeded());
  EXPECT_EQ(util::readFileBytes(dependencyList), std::string("GLib\0GObject\0", 13));

  const util::ProcessResult generate = corvane({"generate", "GModule", "2.0", "-o", (dir / "out").string(),
                                                "--inherit", first, "--inherit-tagged", tagged, "--module-list",
                                                (dir / "written").string()});
  ASSERT_TRUE(generate.succeeded()) << generate.standardError;
  EXPECT_EQ(util::readFileBytes((dir / "written").string()), listed);

  // A text that does not parse is named by its tag; the files after it are
  // not read.
  util::utf8WriteFile(tagged, netstring("tag \xC3\xA9") + netstring("ignore X\n"));
  const util::ProcessResult bad = corvane(
      {"modules", "GModule", "2.0", "--inherit-tagged", tagged, "--inherit", "/nonexistent/x.overrides"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_EQ(bad.standardError.substr(0, 38), "corvane: cannot open /nonexistent/x.ov");
  const util::ProcessResult badFirst = corvane({"modules", "GModule", "2.0", "--inherit-tagged", tagged});
  EXPECT_EQ(badFirst.exitCode, 1);
  EXPECT_EQ(badFirst.standardError,
            "Error when parsing overrides file \"tag \xC3\xA9\":'ignore' requires a namespace to be defined first.\n");
  // A tag may hold a NUL; the message is printed whole.
  const std::string nul("a\0b", 3);
  util::utf8WriteFile(tagged, netstring(nul) + netstring("ignore X\n"));
  EXPECT_EQ(corvane({"modules", "GModule", "2.0", "--inherit-tagged", tagged}).standardError,
            "Error when parsing overrides file \"" + nul + "\":'ignore' requires a namespace to be defined first.\n");
}

// -v names each GIR file read and each module written with its file, the
// configuration module too; a boot module is written beside its module's
// file, which names it.
TEST(InstalledCommand, VerboseNamesEveryFileWritten) {
  const fs::path out = scratch("verbose") / "out";
  const util::ProcessResult r = corvane({"generate", "GModule", "2.0", "-v", "-o", out.string()});
  ASSERT_TRUE(r.succeeded()) << r.standardError;
  std::set<std::string> named;
  std::set<std::string> read;
  for (const std::string& line : lines(r.standardOutput)) {
    if (line.starts_with("Loading GI repository: ")) {
      read.insert(fs::path(line).filename().string());
      continue;
    }
    const size_t arrow = line.find(" -> ");
    ASSERT_NE(arrow, std::string::npos) << line;
    const std::string module = line.substr(0, arrow), file = line.substr(arrow + 4);
    EXPECT_EQ(fs::relative(file, out).string(), util::replaceAll(module, ".", "/") + ".hs");
    EXPECT_TRUE(named.insert(file).second) << line;
  }
  EXPECT_EQ(read, (std::set<std::string>{"GLib-2.0.gir", "GModule-2.0.gir"}));
  size_t boot = 0;
  for (const auto& entry : fs::recursive_directory_iterator(out)) {
    if (!entry.is_regular_file()) continue;
    fs::path file = entry.path();
    if (file.extension() == ".hs-boot") {
      ++boot;
      file.replace_extension(".hs");
    }
    EXPECT_TRUE(named.contains(file.string())) << entry.path();
  }
  EXPECT_TRUE(named.contains((out / "GI/GModule/Config.hs").string()));
  EXPECT_GT(boot, 0u);
}

// generate leaves a file that holds its text already alone, and writes no
// module at all when the module list is not the one expected: it ends with
// status 3, having written the list it made. A list file that generate
// would write is refused before anything is written.
TEST(InstalledCommand, GenerateWritesOnlyWhatChanges) {
  const fs::path dir = scratch("changes");
  const std::string own = (dir / "own.overrides").string(), list = (dir / "list").string();
  const std::string expected = (dir / "expected").string();
  const fs::path out = dir / "out";
  const auto generate = [&](const std::vector<std::string>& more) {
    std::vector<std::string> args = {"generate", "GModule", "2.0", "-o", out.string(), "--overrides", own};
    args.insert(args.end(), more.begin(), more.end());
    return corvane(args);
  };
  util::utf8WriteFile(own, "namespace GModule\n");
  ASSERT_TRUE(generate({"--module-list", expected}).succeeded());

  // The configuration module records the overrides text; no other module
  // changes.
  test_common::setBack(out);
  util::utf8WriteFile(own, "namespace GModule\n# a comment\n");
  const util::ProcessResult same = generate({"--expect-modules", expected});
  ASSERT_TRUE(same.succeeded()) << same.standardError;
  EXPECT_EQ(test_common::rewritten(out), std::set<std::string>{"GI/GModule/Config.hs"});

  util::utf8WriteFile(own, "namespace GModule\nignore ModuleFlags\n");
  const auto before = snapshot(out);
  test_common::setBack(out);
  const util::ProcessResult changed = generate({"--expect-modules", expected, "--module-list", list});
  EXPECT_TRUE(changed.exited);
  EXPECT_EQ(changed.exitCode, 3);
  EXPECT_EQ(changed.standardError, "");
  const char names[] = "GI.GModule.Config\0GI.GModule\0GI.GModule.Callbacks\0GI.GModule.Enums\0GI.GModule.Structs\0"
                       "GI.GModule.Structs.Module\0";
  EXPECT_EQ(util::readFileBytes(list), std::string(names, sizeof names - 1));
  EXPECT_EQ(snapshot(out), before);
  EXPECT_EQ(test_common::rewritten(out), std::set<std::string>{});

  util::utf8WriteFile(expected, "GI.GModule.Config");
  const util::ProcessResult malformed = generate({"--expect-modules", expected});
  EXPECT_EQ(malformed.exitCode, 1);
  EXPECT_EQ(malformed.standardError, "The name list \"" + expected +
                                         "\" does not end with a NUL byte (each name is followed by a NUL byte).\n");
  const std::string enums = (out / "GI/GModule/Enums.hs").string();
  const util::ProcessResult over = generate({"--module-list", enums});
  EXPECT_EQ(over.exitCode, 1);
  EXPECT_EQ(over.standardError, "The file of --module-list, \"" + enums +
                                    "\", is the file of the module GI.GModule.Enums, which generate writes: the list "
                                    "would overwrite it.\n");
  EXPECT_EQ(snapshot(out), before);
  EXPECT_EQ(test_common::rewritten(out), std::set<std::string>{});
}

TEST(Command, FatalErrorsExitWithOneAndCommandLineMistakesWithTwo) {
  const util::ProcessResult fatal = corvane({"generate", "NoSuchNamespace", "1.0", "-o", scratch("fatal").string()});
  EXPECT_TRUE(fatal.exited);
  EXPECT_EQ(fatal.exitCode, 1);
  EXPECT_TRUE(fatal.standardError.starts_with("Did not find a GI repository for NoSuchNamespace-1.0")) << fatal.standardError;

  const util::ProcessResult unreadable = corvane({"modules", "GLib", "2.0", "--overrides", "/nonexistent/x.overrides"});
  EXPECT_EQ(unreadable.exitCode, 1);
  EXPECT_NE(unreadable.standardError.find("/nonexistent/x.overrides"), std::string::npos);

  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"generate", "GLib"}, {"modules", "GLib", "2.0", "-o", "x"}, {"generate", "GLib", "2.0", "--bogus"},
           {"generate", "GLib", "2.0", "--package"}, {"frobnicate"},
           // Inherited files are read only after the whole command line is checked.
           {"generate", "GLib", "--inherit", "/nonexistent/x.overrides"},
           {"modules", "--inherit", "/dev/zero", "GLib", "2.0", "--bogus"}}) {
    const util::ProcessResult r = corvane(args);
    EXPECT_EQ(r.exitCode, 2) << args[0];
    EXPECT_NE(r.standardError.find("Usage: corvane"), std::string::npos);
  }
}

// Each mistake ends the run with its one line, then the usage, before
// anything is read or written.
TEST(Command, CommandLineMistakesEndWithOneLineAndTheUsage) {
  const fs::path dir = scratch("mistakes");
  util::utf8WriteFile((dir / "a.overrides").string(), "namespace GModule\n");
  fs::create_hard_link(dir / "a.overrides", dir / "linked");
  fs::create_directory(dir / "sub");
  const auto before = snapshot(dir);
  const std::string usage = corvane({"--help"}).standardOutput;
  const std::string twice = " (a package has one overrides file of its own; --inherit is the one to repeat)";
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  for (const Case& c : std::vector<Case>{
           {{"modules", "GModule", "2.0", "--overrides", "a.overrides", "--overrides", "a.overrides"},
            "corvane modules: option --overrides given twice" + twice},
           {{"modules", "GModule", "2.0", "--overrides=a.overrides", "--overrides=b"},
            "corvane modules: option --overrides given twice" + twice},
           {{"generate", "GModule", "2.0", "-o", "out", "--output=out"}, "corvane generate: option --output given twice"},
           {{"modules", "GModule", "2.0", "--package=gi-a", "--package", "gi-a"},
            "corvane modules: option --package given twice"},
           {{"generate", "GModule", "2.0", "--package-version", "1", "--package-version=1"},
            "corvane generate: option --package-version given twice"},
           {{"modules", "GModule", "2.0", "--module-list=a", "--module-list", "b"},
            "corvane modules: option --module-list given twice"},
           // No file has the empty name, which a failed open would not show.
           {{"modules", "GModule", "2.0", "--inherit="},
            "corvane modules: option --inherit needs a file name, not the empty text \"\""},
           {{"generate", "GModule", "2.0", "--overrides", ""},
            "corvane generate: option --overrides needs a file name, not the empty text \"\""},
           {{"modules", "GModule", "2.0", "--inherit-tagged="},
            "corvane modules: option --inherit-tagged needs a file name, not the empty text \"\""},
           {{"generate", "GModule", "2.0", "--dependency-list", "deps"},
            "corvane generate: unknown option \"--dependency-list\""},
           {{"setup", "GModule", "2.0", "--", "configure"}, "corvane: unknown command \"setup\""},
           {{"compat", "gi-x", "Foo", "--", "configure"}, "corvane: unknown command \"compat\""},
           // The value after "=" is checked as the next word would be.
           {{"modules", "GModule", "2.0", "--package=gi-4"},
            "corvane modules: --package \"gi-4\" is not a package name (components of ASCII letters and digits "
            "joined by \"-\", each holding a letter)"},
           {{"modules", "GModule", "2.0", "--package-version="},
            "corvane modules: --package-version \"\" is not a package version (numbers of at most nine digits "
            "joined by \".\", without leading zeros)"},
           {{"generate", "GModule", "2.0", "--verbose=yes"}, "corvane generate: unknown option \"--verbose=yes\""},
           {{"generate", "GModule", "2.0", "-o=out"}, "corvane generate: unknown option \"-o=out\""},
           {{"modules", "GModule", "2.0", "--output=out"}, "corvane modules: unknown option \"--output=out\""},
           // A list is written over its file: one of the run's inputs, or the
           // other list's file, would be lost.
           {{"modules", "GModule", "2.0", "--overrides", "a.overrides", "--module-list", "./a.overrides"},
            "corvane modules: option --module-list names \"./a.overrides\", the file of --overrides, which the list "
            "would overwrite"},
           {{"modules", "GModule", "2.0", "--inherit", "a.overrides", "--dependency-list", "linked"},
            "corvane modules: option --dependency-list names \"linked\", the file of --inherit, which the list "
            "would overwrite"},
           {{"modules", "GModule", "2.0", "--inherit-tagged", "none", "--module-list", "sub/../none"},
            "corvane modules: option --module-list names \"sub/../none\", the file of --inherit-tagged, which the "
            "list would overwrite"},
           {{"generate", "GModule", "2.0", "--expect-modules", "a.overrides", "--module-list", "a.overrides"},
            "corvane generate: option --module-list names \"a.overrides\", the file of --expect-modules, which the "
            "list would overwrite"},
           {{"modules", "GModule", "2.0", "--module-list", "x", "--dependency-list", "./x"},
            "corvane modules: options --module-list and --dependency-list name the same file \"x\""}}) {
    const util::ProcessResult r = corvaneIn(dir, c.args);
    EXPECT_EQ(r.exitCode, 2) << c.line;
    EXPECT_EQ(r.standardError, c.line + "\n\n" + usage);
  }
  EXPECT_EQ(snapshot(dir), before);
}

// Package names and versions go into generated comments and string
// literals: one that Cabal would not read is a command-line mistake, found
// before anything is written.
TEST(Command, PackageNamesAndVersionsAreCheckedBeforeAnythingIsWritten) {
  const fs::path dir = scratch("package-text");
  const auto before = snapshot(dir);
  const std::string out = (dir / "out").string();
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"generate", "GModule", "2.0", "-o", out, "--package", "gi\"x"},
           {"generate", "GModule", "2.0", "-o", out, "--package", "a-}b"},
           {"generate", "GModule", "2.0", "-o", out, "--package", "p/*q"},
           {"generate", "GModule", "2.0", "-o", out, "--package", "tail\\"},
           {"generate", "GModule", "2.0", "-o", out, "--package", "gi-4"},
           {"generate", "GModule", "2.0", "-o", out, "--package", "a--b"},
           {"generate", "GModule", "2.0", "-o", out, "--package", ""},
           {"generate", "GModule", "2.0", "-o", out, "--package-version", "1\"/*"},
           {"generate", "GModule", "2.0", "-o", out, "--package-version", "1.02"},
           {"generate", "GModule", "2.0", "-o", out, "--package-version", "2.0-rc"},
           {"modules", "GModule", "2.0", "--package-version", "1..2"},
           {"generate", "GModule", "2.0x", "-o", out},
           {"generate", "GModule", "2.0", "-o", out, "--package", "gi-gm\n"}}) {
    const util::ProcessResult r = corvaneIn(dir, args);
    EXPECT_EQ(r.exitCode, 2) << args.back();
    EXPECT_NE(r.standardError.find("Usage: corvane"), std::string::npos) << r.standardError;
  }
  EXPECT_EQ(snapshot(dir), before);

  const util::ProcessResult name = corvane({"modules", "GModule", "2.0", "--package", "a-}b"});
  EXPECT_TRUE(name.standardError.starts_with(
      "corvane modules: --package \"a-}b\" is not a package name (components of ASCII letters and digits joined "
      "by \"-\", each holding a letter)\n"))
      << name.standardError;
  const util::ProcessResult version = corvane({"modules", "GModule", "2.x"});
  EXPECT_TRUE(version.standardError.starts_with(
      "corvane modules: the namespace version \"2.x\" is not a package version (numbers of at most nine digits "
      "joined by \".\", without leading zeros): give one with --package-version\n"))
      << version.standardError;
}

// A long option takes its value after "=" as well as in the next word.
TEST(InstalledCommand, OptionsTakeTheirValueAfterAnEqualsSign) {
  const fs::path dir = scratch("equals");
  const std::string own = (dir / "own.overrides").string(), inherited = (dir / "inherited.overrides").string();
  util::utf8WriteFile(own, "namespace GModule\nignore ModuleFlags\n");
  util::utf8WriteFile(inherited, "namespace GModule\nignore ModuleError\n");
  const util::ProcessResult words =
      corvane({"generate", "GModule", "2.0", "--output", (dir / "words").string(), "--overrides", own, "--inherit",
               inherited, "--package", "gi-gm", "--package-version", "9.9"});
  ASSERT_TRUE(words.succeeded()) << words.standardError;
  const util::ProcessResult equals =
      corvane({"generate", "GModule", "2.0", "--output=" + (dir / "equals").string(), "--overrides=" + own,
               "--inherit=" + inherited, "--package=gi-gm", "--package-version=9.9"});
  ASSERT_TRUE(equals.succeeded()) << equals.standardError;
  const auto written = snapshot(dir / "words");
  EXPECT_EQ(snapshot(dir / "equals"), written);
  EXPECT_FALSE(written.contains("GI/GModule/Flags.hs"));
  EXPECT_FALSE(written.contains("GI/GModule/Enums.hs"));
  EXPECT_NE(written.at("GI/GModule/Structs/Module.hs").find("/package/gi-gm-9.9/docs/"), std::string::npos);
}

TEST(Command, InputThatIsNotARegularFileOrTooLargeEndsWithOneLine) {
  for (const char* option : {"--inherit", "--overrides"}) {
    const util::ProcessResult device = corvane({"modules", "GLib", "2.0", option, "/dev/zero"});
    EXPECT_TRUE(device.exited);
    EXPECT_EQ(device.exitCode, 1);
    EXPECT_EQ(device.standardError, "Input file \"/dev/zero\" is not a regular file.\n");
  }
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit below allows";
#else
  // A sparse file larger than the address space the command may use: the
  // allocation for its content fails.
  const fs::path huge = scratch("oom") / "huge.overrides";
  { std::ofstream{huge}; }
  fs::resize_file(huge, std::uintmax_t{4} << 30);
  const util::ProcessResult oom = util::runProcess(
      "sh", {"-c", "ulimit -v 2000000 && exec \"$0\" modules GLib 2.0 --inherit \"$1\"", CORVANE_BINARY,
             huge.string()});
  fs::remove(huge);
  EXPECT_TRUE(oom.exited) << "signal " << oom.exitCode;
  EXPECT_EQ(oom.exitCode, 1);
  EXPECT_EQ(oom.standardError, "corvane: out of memory while reading the inherited overrides files\n");
#endif
}

// Every worker thread reserves address space (its stack, the allocator's
// reservation for it) that it hardly uses: under a limit that one job fits
// in with room to spare, many jobs give the same output.
TEST(Command, ManyJobsUnderAnAddressSpaceLimitGiveTheSameOutput) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit below allows";
#else
  const util::ProcessResult one = util::runProcess("env", {"CORVANE_JOBS=1", CORVANE_BINARY, "modules", "GLib", "2.0"});
  ASSERT_TRUE(one.succeeded()) << one.standardError;
  const util::ProcessResult many = util::runProcess(
      "sh", {"-c", "ulimit -v 1500000 && CORVANE_JOBS=256 exec \"$0\" modules GLib 2.0", CORVANE_BINARY});
  EXPECT_TRUE(many.exited) << "signal " << many.exitCode;
  EXPECT_EQ(many.exitCode, 0) << many.standardError;
  EXPECT_EQ(many.standardOutput, one.standardOutput);
#endif
}

// The command on the fixture namespaces: their GIR files and typelibs are
// found first, and the shared libraries built for them. `limit` is the limit
// on the address space in KiB; `environment` holds further settings (they
// win). A command still running after a minute is killed, so that one that
// blocks fails its test instead of stopping it.
util::ProcessResult corvaneOnFixtures(const std::string& limit, const std::vector<std::string>& arguments,
                                      const std::vector<std::string>& environment = {}) {
  std::vector<std::string> all = {
      "-c", "ulimit -v " + limit + " && exec \"$@\"", "sh", "env",
      "CORVANE_GIR_SEARCH_PATH=" + (fs::path(CORVANE_FIXTURES) / "typelib").string() + ":" + CORVANE_FIXTURE_GIR_DIR,
      std::string("CORVANE_TYPELIB_SEARCH_PATH=") + CORVANE_FIXTURE_TYPELIB_DIR,
      std::string("LD_LIBRARY_PATH=") + CORVANE_FIXTURE_TYPELIB_DIR, "CORVANE_JOBS=1"};
  all.insert(all.end(), environment.begin(), environment.end());
  all.insert(all.end(), {"timeout", "-s", "KILL", "60", CORVANE_BINARY});
  all.insert(all.end(), arguments.begin(), arguments.end());
  return util::runProcess("sh", all);
}

// CORVANE_JOBS only sets how many threads work; the output is the same
// whatever it is. A value that is no number from 1 up, or one above 256, is
// said once in a warning naming it and the number used. (A fixture namespace
// that includes none: each run reads one small GIR file.)
TEST(Command, AJobsValueThatIsNotUsedIsSaidOnce) {
  cpu_set_t set;
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  const std::string processors = std::to_string(CPU_COUNT(&set));
  const std::vector<std::string> modules = {"modules", "Corvanelayout", "1.0"};
  const util::ProcessResult one = corvaneOnFixtures("unlimited", modules);
  ASSERT_TRUE(one.succeeded()) << one.standardError;
  const std::string instead = " is not a number from 1 up: using " + processors + ", the number of processors.\n";
  for (const auto& [value, warning] : std::vector<std::pair<std::string, std::string>>{
           {"0", "CORVANE_JOBS=\"0\"" + instead},
           {"abc", "CORVANE_JOBS=\"abc\"" + instead},
           {"-1", "CORVANE_JOBS=\"-1\"" + instead},
           {" 2", "CORVANE_JOBS=\" 2\"" + instead},
           {"300", "CORVANE_JOBS=\"300\" is more than 256: using 256.\n"},
           {"99999999999999999999", "CORVANE_JOBS=\"99999999999999999999\" is more than 256: using 256.\n"},
           {"", ""},
           {"3", ""}}) {
    const util::ProcessResult r = corvaneOnFixtures("unlimited", modules, {"CORVANE_JOBS=" + value});
    EXPECT_EQ(r.exitCode, 0) << value;
    EXPECT_EQ(r.standardError, warning);
    EXPECT_EQ(r.standardOutput, one.standardOutput) << value;
  }
}

// A typelib or shared library file that is not a regular file ends the run
// with one line naming it, before anything opens it: opening a FIFO would
// wait for a writer for ever. The typelib of a dependency is checked before
// the repository maps it along with the main one's.
TEST(Command, ATypelibOrLibraryThatIsNotARegularFileEndsWithOneLine) {
  const fs::path typelibs = scratch("not-regular-typelib");
  const fs::path library = CORVANE_FIFO_LIBRARY;
  fs::remove_all(library.parent_path());
  fs::create_directories(library.parent_path());
  // The last directory of the typelib search path is searched first; a
  // library named without "/" is looked for along LD_LIBRARY_PATH.
  const std::vector<std::string> environment = {
      std::string("CORVANE_TYPELIB_SEARCH_PATH=") + CORVANE_FIXTURE_TYPELIB_DIR + ":" + typelibs.string(),
      std::string("LD_LIBRARY_PATH=") + CORVANE_FIXTURE_TYPELIB_DIR + ":" + typelibs.string()};
  struct Case {
    fs::path path;  // made a FIFO, or a directory
    bool directory;
    std::vector<std::string> arguments;
    std::string failure;  // the error's text before the path
  };
  const std::string fifoLibrary =
      "Could not load the shared library \"" + library.string() + "\" of the typelib \"Corvanefifo-1.0\"";
  for (const Case& c : std::vector<Case>{
           {typelibs / "Corvanenolib-1.0.typelib", false, {"modules", "Corvanenolib", "1.0"},
            "Could not load typelib for \"Corvanenolib\" version \"1.0\""},
           {typelibs / "GLib-2.0.typelib", false, {"modules", "GModule", "2.0"},
            "Could not load typelib for \"GLib\" version \"2.0\""},
           {typelibs / "libcorvane-missing.so.0", false, {"modules", "Corvanenolib", "1.0"},
            "Could not load the shared library \"libcorvane-missing.so.0\" of the typelib \"Corvanenolib-1.0\""},
           {library, false, {"modules", "Corvanefifo", "1.0"}, fifoLibrary},
           {library, true, {"modules", "Corvanefifo", "1.0"}, fifoLibrary}}) {
    if (c.directory) {
      fs::create_directory(c.path);
    } else {
      ASSERT_EQ(::mkfifo(c.path.c_str(), 0600), 0) << c.path;
    }
    const util::ProcessResult r = corvaneOnFixtures("unlimited", c.arguments, environment);
    EXPECT_TRUE(r.exited) << "signal " << r.exitCode;
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.standardError, c.failure + ": \"" + c.path.string() + "\" is not a regular file.\n");
    EXPECT_EQ(r.standardOutput, "");
    fs::remove_all(c.path);
  }
}

// A shared library that the typelib names and that does not load ends the
// run with the loader's reason, before anything is written.
TEST(Command, ALibraryThatDoesNotLoadEndsWithOneLine) {
  const fs::path dir = scratch("no-library");
  const util::ProcessResult r =
      corvaneOnFixtures("unlimited", {"generate", "Corvanenolib", "1.0", "-o", (dir / "out").string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.standardError,
            "Could not load the shared library \"libcorvane-missing.so.0\" of the typelib \"Corvanenolib-1.0\": "
            "libcorvane-missing.so.0: cannot open shared object file: No such file or directory\n");
  EXPECT_FALSE(fs::exists(dir / "out"));
}

// A shared library or a typelib that does not fit under the limit on the
// address space ends the run as running out of memory does. The library
// loads without the limit. The typelib, a sparse file larger than the limit
// and the only one of its name on the search path, is one that the
// repository cannot map and would report as not found: the requested
// namespace's own, or that of a namespace it includes, which the repository
// maps along with the requested one's.
TEST(Command, ALibraryOrTypelibBeyondTheAddressSpaceLimitEndsAsOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit below allows";
#else
  const util::ProcessResult fits = corvaneOnFixtures("unlimited", {"modules", "Corvanebig", "1.0"});
  EXPECT_TRUE(fits.succeeded()) << fits.standardError;
  const fs::path typelibs = scratch("huge-typelib");
  const fs::path huge = typelibs / "Corvanenolib-1.0.typelib";
  { std::ofstream{huge}; }
  fs::resize_file(huge, std::uintmax_t{4} << 30);
  const std::vector<std::string> hugeOnly = {"CORVANE_TYPELIB_SEARCH_PATH=" + typelibs.string()};
  const fs::path dependency = scratch("huge-dependency");
  fs::copy_file(fs::path(CORVANE_FIXTURE_TYPELIB_DIR) / "Corvaneleftoutuser-1.0.typelib",
                dependency / "Corvaneleftoutuser-1.0.typelib");
  { std::ofstream{dependency / "Corvaneleftout-1.0.typelib"}; }
  fs::resize_file(dependency / "Corvaneleftout-1.0.typelib", std::uintmax_t{4} << 30);
  const std::vector<std::string> hugeDependency = {"CORVANE_TYPELIB_SEARCH_PATH=" + dependency.string()};
  struct Case {
    std::string namespace_;
    std::vector<std::string> environment;
  };
  for (const Case& c : std::vector<Case>{
           {"Corvanebig", {}}, {"Corvanenolib", hugeOnly}, {"Corvaneleftoutuser", hugeDependency}}) {
    const util::ProcessResult r = corvaneOnFixtures("600000", {"modules", c.namespace_, "1.0"}, c.environment);
    EXPECT_TRUE(r.exited) << c.namespace_ << ": signal " << r.exitCode;
    EXPECT_EQ(r.exitCode, 1) << c.namespace_;
    EXPECT_EQ(r.standardError, "corvane: out of memory while listing the modules of " + c.namespace_ + " 1.0\n");
    EXPECT_EQ(r.standardOutput, "");
  }
  fs::remove(huge);
  fs::remove_all(dependency);
#endif
}

// A typelib file that is there but cannot be opened is named, with the
// reason, not reported as not found: here a dependency's, which the
// repository maps along with the namespace's own. (Root would open it all
// the same: as root, the command runs as nobody.)
TEST(Command, ATypelibThatCannotBeOpenedIsNamed) {
  const fs::path typelibs = scratch("unopened-typelib");
  for (const std::string name : {"Corvaneleftoutuser-1.0.typelib", "Corvaneleftout-1.0.typelib"})
    fs::copy_file(fs::path(CORVANE_FIXTURE_TYPELIB_DIR) / name, typelibs / name);
  const fs::path dependency = typelibs / "Corvaneleftout-1.0.typelib";
  fs::permissions(dependency, fs::perms::none);
  std::vector<std::string> command = {
      "env", "CORVANE_GIR_SEARCH_PATH=" + (fs::path(CORVANE_FIXTURES) / "typelib").string() + ":" +
                 CORVANE_FIXTURE_GIR_DIR,
      "CORVANE_TYPELIB_SEARCH_PATH=" + typelibs.string(), CORVANE_BINARY, "modules", "Corvaneleftoutuser", "1.0"};
  if (geteuid() == 0) command.insert(command.begin(), {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
  const util::ProcessResult r = util::runProcess(command.front(), {command.begin() + 1, command.end()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.standardError, "Could not load typelib for \"Corvaneleftout\" version \"1.0\": \"" +
                                 dependency.string() + "\" cannot be opened: Permission denied\n");
  fs::remove_all(typelibs);
}

// Under a limit on the address space that leaves room to load the libraries
// but not for the first allocation, which the libraries' constructors make
// (GLib's aborts the process when it fails), the run ends with its one line
// before they run. The least limit under which the command starts is
// searched for (to 256 KiB); under it, the loader may fail first instead.
TEST(Command, TooLittleAddressSpaceToStartEndsWithOneLine) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve more address space than any limit below allows";
#else
  const auto version = [](long limit) {
    return util::runProcess(
        "sh", {"-c", "ulimit -v " + std::to_string(limit) + " && exec \"$0\" --version", CORVANE_BINARY});
  };
  long fails = 0, starts = long{4} << 20;  // KiB
  ASSERT_TRUE(version(starts).succeeded());
  while (starts - fails > 256) {
    const long middle = (fails + starts) / 2;
    (version(middle).succeeded() ? starts : fails) = middle;
  }
  for (const long below : {256L, 4096L, 16384L}) {
    if (below >= starts) continue;
    const util::ProcessResult r = version(starts - below);
    const std::string limit = std::to_string(starts - below) + " KiB";
    EXPECT_TRUE(r.exited) << limit << ": signal " << r.exitCode << ", " << r.standardError;
    if (r.exitCode == 127 && r.standardError.find("error while loading shared libraries") != std::string::npos)
      continue;
    EXPECT_EQ(r.exitCode, 1) << limit;
    EXPECT_EQ(r.standardError, "corvane: out of memory while starting\n") << limit;
  }
#endif
}

// The SHA-256 digest of what `corvane license NAME` prints.
std::string licenseDigest(const std::string& name) {
  const util::ProcessResult r =
      util::runProcess("sh", {"-c", "\"$0\" license \"$1\" | sha256sum", CORVANE_BINARY, name});
  EXPECT_TRUE(r.succeeded()) << r.standardError;
  return r.standardOutput.substr(0, r.standardOutput.find(' '));
}

TEST(Command, LicensePrintsTheText) {
  // The header names the library six times; the LGPL 2.1 follows.
  const std::string text = corvane({"license", "GModule"}).standardOutput;
  const std::string header =
      "The GModule library and included works are provided under the terms of the\n"
      "GNU Library General Public License (LGPL) version 2.1 with the following\n"
      "exception:\n"
      "\n"
      "Static linking of applications or any other source to the GModule library\n"
      "does not constitute a modified or derivative work and does not require\n"
      "the author(s) to provide source code for said work, to link against the\n"
      "shared GModule libraries, or to link their applications against a\n"
      "user-supplied version of GModule. If you link applications to a modified\n"
      "version of GModule, then the changes to GModule must be provided under the\n"
      "terms of the LGPL.\n"
      "\n"
      "----------------------------------------------------------------------------\n"
      "\n"
      "                  GNU LESSER GENERAL PUBLIC LICENSE\n"
      "                       Version 2.1, February 1999\n";
  EXPECT_TRUE(text.starts_with(header)) << text.substr(0, header.size());
  EXPECT_TRUE(text.ends_with("SUCH HOLDER OR OTHER PARTY HAS BEEN ADVISED OF THE POSSIBILITY OF SUCH\nDAMAGES.\n"));
  EXPECT_EQ(text.size(), 25125u);
  EXPECT_EQ(lines(text).size(), 470u);
  EXPECT_EQ(licenseDigest("GModule"), "d3189eea0267f30d8e8d16d68ec31c1433c2735cd4976c2e3fc541305e4bebad");
  // An empty name leaves its six places empty.
  const std::string bare = corvane({"license", ""}).standardOutput;
  EXPECT_TRUE(bare.starts_with("The  library and included works are provided under the terms of the\n"));
  EXPECT_EQ(bare.size(), 25125u - 6 * 7);
  EXPECT_EQ(licenseDigest(""), "f25f6b756ff1409c821cf18527fe74f96e3eda48180d606c60706799e7645673");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"license"}, {"license", "a", "b"}, {"license", "--x"}}) {
    const util::ProcessResult r = corvane(args);
    EXPECT_EQ(r.exitCode, 2) << args.size();
    EXPECT_NE(r.standardError.find("Usage: corvane"), std::string::npos);
  }
}

TEST(InstalledGenerateAllScript, GeneratesTheGivenNamespaces) {
  const fs::path out = scratch("all");
  const util::ProcessResult r =
      util::runProcess("env", {std::string("CORVANE=") + CORVANE_BINARY, (kRoot / "scripts/generate-all.sh").string(),
                               out.string(), "GLib-2.0", "GObject-2.0", "Gio-2.0", "cairo-1.0", "DBus-1.0",
                               "Missing-1.0"});
  EXPECT_TRUE(r.succeeded()) << r.standardOutput << r.standardError;
  for (const char* ok : {"ok      GLib-2.0", "ok      GObject-2.0", "ok      Gio-2.0", "ok      cairo-1.0",
                         "ok      DBus-1.0", "skip    Missing-1.0 (no typelib)", "5 namespaces, 0 failed"}) {
    EXPECT_NE(r.standardOutput.find(ok), std::string::npos) << ok << "\n" << r.standardOutput;
  }
  EXPECT_TRUE(fs::exists(out / "GLib-2.0/GI/GLib/Config.hs"));
  EXPECT_TRUE(fs::exists(out / "Gio-2.0/GI/Gio/Interfaces/File.hs"));
}

}  // namespace
}  // namespace cli_test
}  // namespace corvane
