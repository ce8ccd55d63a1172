// The corvane command as a user runs it, and the script that runs it over
// the installed namespaces.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "setup_fixture.h"
#include "util/files.h"
#include "util/process.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(CORVANE_FIXTURES).parent_path().parent_path();

util::ProcessResult corvane(const std::vector<std::string>& arguments) {
  if (!fs::exists(CORVANE_BINARY)) ADD_FAILURE() << "build the corvane command first: " << CORVANE_BINARY;
  return util::runProcess(CORVANE_BINARY, arguments);
}

fs::path scratch(const std::string& name) { return setup_testing::scratch("cli", name); }

TEST(Command, ModulesPrintsTheModuleList) {
  const util::ProcessResult r = corvane({"modules", "GModule", "2.0"});
  EXPECT_TRUE(r.succeeded()) << r.standardError;
  EXPECT_EQ(r.standardOutput, "GI.GModule.Config\nGI.GModule\nGI.GModule.Structs\nGI.GModule.Structs.Module\n");
}

TEST(Command, GenerateWritesWhatModulesLists) {
  const fs::path dir = scratch("generate");
  util::utf8WriteFile((dir / "own.overrides").string(), "namespace GModule\n");
  util::utf8WriteFile((dir / "inherited.overrides").string(), "namespace GModule\nignore Module\n");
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
  EXPECT_EQ(corvane(modules).standardOutput, "GI.GModule.Config\nGI.GModule\n");
}

TEST(Command, FailuresAndMistakes) {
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
  fs::resize_file(huge, std::uintmax_t{64} << 30);
  const util::ProcessResult oom = util::runProcess(
      "sh", {"-c", "ulimit -v 2000000 && exec \"$0\" modules GLib 2.0 --inherit \"$1\"", CORVANE_BINARY,
             huge.string()});
  fs::remove(huge);
  EXPECT_TRUE(oom.exited) << "signal " << oom.exitCode;
  EXPECT_EQ(oom.exitCode, 1);
  EXPECT_EQ(oom.standardError, "corvane: out of memory while reading the inherited overrides files\n");
#endif
}

TEST(GenerateAllScript, GeneratesTheGivenNamespaces) {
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
}  // namespace corvane
