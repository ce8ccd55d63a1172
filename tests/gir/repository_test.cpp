// GIR file lookup on the search path: version choice, search order, the
// environment variables and the not-found message.
#include "gir/repository.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "gir/gir_xml.h"
#include "gir_fixture.h"
#include "util/errors.h"

using namespace corvane::gir;
using corvane::gir::testing::fatalText;
namespace fs = std::filesystem;

namespace {

// Sets (or unsets) an environment variable for the lifetime of the guard.
class EnvGuard {
 public:
  // Saves any previous value before changing it, and a null value unsets the variable.
  EnvGuard(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Puts the saved value back, or unsets the variable if it had none before.
  ~EnvGuard() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the guard; every use here passes a string
  // literal.
  const char* name_;
  std::optional<std::string> old_;
};

// Gives each test its own temporary tree of directories and GIR files, removed before and after
// the test.
class GirLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name make the root unique, so concurrent runs and different tests
    // never share files.
    root_ = fs::path(::testing::TempDir()) /
            ("corvane_repo_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything a previous crashed run left under the same name.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Creates the subdirectory, including any missing parents, and returns its path as a string.
  std::string dir(const std::string& name) {
    const fs::path p = root_ / name;
    fs::create_directories(p);
    return p.string();
  }
  // Writes a file whose default content is a minimal repository with one namespace.
  static void touch(const std::string& directory, const std::string& file,
                    const std::string& content = "<repository><namespace name=\"X\" version=\"1\"/></repository>") {
    std::ofstream(fs::path(directory) / file) << content;
  }

  fs::path root_;
};

}  // namespace

// With the first argument true, the chosen path is printed on stdout; with false, nothing is
// printed.
TEST_F(GirLookup, WithVersionReadsTheFileAndAnnouncesIt) {
  const std::string d = dir("a");
  touch(d, "GLib-2.0.gir", "<repository><namespace name=\"GLib\" version=\"2.0\"/></repository>");
  touch(d, "GLib-3.0.gir");
  ::testing::internal::CaptureStdout();
  const Document doc = readGiRepository(true, "GLib", "2.0", {d});
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Loading GI repository: " + d + "/GLib-2.0.gir\n");
  const auto ns = firstChildWithLocalName("namespace", *doc.root);
  ASSERT_TRUE(ns);
  EXPECT_EQ(lookupAttr(xmlLocalName("version"), **ns), "2.0");

  ::testing::internal::CaptureStdout();
  readGiRepository(false, "GLib", "2.0", {d});
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  // A trailing "/" gets no second one.
  EXPECT_EQ(findGirFile("GLib", "2.0", {d + "/"}), d + "/GLib-2.0.gir");
}

// Without a version, the file with the greatest version text wins. For Gtk, "4.0" beats "3.0".
// GtkSource-5.gir is another namespace, Gtk-9.0.typelib has the wrong extension, and the directory
// Gtk-8.0 is not a file. All three are ignored.
TEST_F(GirLookup, WithoutVersionTakesTheGreatestInTextOrder) {
  const std::string gtk = dir("gtk");
  touch(gtk, "Gtk-3.0.gir");
  touch(gtk, "Gtk-4.0.gir");
  touch(gtk, "GtkSource-5.gir");    // another namespace
  touch(gtk, "Gtk-9.0.typelib");    // not a GIR file
  fs::create_directories(fs::path(gtk) / "Gtk-8.0");
  EXPECT_EQ(findGirFile("Gtk", std::nullopt, {gtk}), gtk + "/Gtk-4.0.gir");

  const std::string foo = dir("foo");
  touch(foo, "Foo-1.9.gir");
  touch(foo, "Foo-1.10.gir");
  // The comparison is textual, so "1.9" beats "1.10", since '9' sorts after '1'.
  EXPECT_EQ(findGirFile("Foo", std::nullopt, {foo}), foo + "/Foo-1.9.gir");

  // A directory with no matching entry (or no directory at all) gives nothing,
  // and the search goes on.
  EXPECT_EQ(findGirFile("Foo", std::nullopt, {gtk, "", root_.string() + "/missing", foo}), foo + "/Foo-1.9.gir");
  EXPECT_EQ(findGirFile("Bar", std::nullopt, {gtk, foo}), std::nullopt);
}

// The first directory holding any match decides, even when a later one has a greater version.
TEST_F(GirLookup, EarlierDirectoryWins) {
  const std::string a = dir("a"), b = dir("b");
  touch(a, "Foo-1.0.gir");
  touch(b, "Foo-1.0.gir");
  touch(b, "Foo-2.0.gir");
  EXPECT_EQ(findGirFile("Foo", "1.0", {b, a}), b + "/Foo-1.0.gir");
  EXPECT_EQ(findGirFile("Foo", "1.0", {a, b}), a + "/Foo-1.0.gir");
  EXPECT_EQ(findGirFile("Foo", std::nullopt, {a, b}), a + "/Foo-1.0.gir");
  // A directory named like the file does not count.
  const std::string c = dir("c");
  fs::create_directories(fs::path(c) / "Foo-1.0.gir");
  EXPECT_EQ(findGirFile("Foo", "1.0", {c, b}), b + "/Foo-1.0.gir");
}

// Arguments, when given, replace the variable's entries. Each absolute XDG entry gets "/gir-1.0"
// appended, with no doubled slash. The relative and empty XDG entries are dropped. The Homebrew
// directory always comes last.
TEST_F(GirLookup, SearchPathFromArgumentsOrVariable) {
  const EnvGuard xdg("XDG_DATA_DIRS", "/x:relative::/y/");
  {
    // Empty entries are skipped (never the current directory); relative ones stay.
    const EnvGuard var("CORVANE_GIR_SEARCH_PATH", ":a::b:");
    EXPECT_EQ(girSearchPath({}),
              (std::vector<std::string>{"a", "b", "/x/gir-1.0", "/y/gir-1.0", "/opt/homebrew/share/gir-1.0"}));
    EXPECT_EQ(girSearchPath({"c"}),
              (std::vector<std::string>{"c", "/x/gir-1.0", "/y/gir-1.0", "/opt/homebrew/share/gir-1.0"}));
  }
  {
    const EnvGuard var("CORVANE_GIR_SEARCH_PATH", "");
    EXPECT_EQ(girSearchPath({}).front(), "/x/gir-1.0");
  }
  const EnvGuard var("CORVANE_GIR_SEARCH_PATH", nullptr);
  EXPECT_EQ(girSearchPath({}), (std::vector<std::string>{"/x/gir-1.0", "/y/gir-1.0", "/opt/homebrew/share/gir-1.0"}));
  // Without XDG_DATA_DIRS, the two usual system data directories are used in its place.
  const EnvGuard unset("XDG_DATA_DIRS", nullptr);
  EXPECT_EQ(girSearchPath({}), (std::vector<std::string>{"/usr/local/share/gir-1.0", "/usr/share/gir-1.0",
                                                         "/opt/homebrew/share/gir-1.0"}));
}

// Unlike empty search-path entries, an empty directory given straight to findGirFile means the
// current directory, and the result is then a bare relative file name.
TEST_F(GirLookup, EmptyDirectoryMeansTheCurrentOne) {
  const std::string d = dir("cwd");
  touch(d, "Foo-1.0.gir");
  const fs::path old = fs::current_path();
  fs::current_path(d);
  const auto found = findGirFile("Foo", "1.0", {"", "/nonexistent"});
  fs::current_path(old);
  EXPECT_EQ(found, "Foo-1.0.gir");
}

// Each of these names would resolve to an existing file or leave the directory: a slash, ".." or
// "." in the namespace or version, or an embedded NUL. All of them are reported as not found.
TEST_F(GirLookup, NamesThatWouldLeaveTheDirectoryAreNotFound) {
  const std::string d = dir("d");
  const std::string sub = dir("d/sub");
  touch(sub, "x-1.0.gir");
  touch(d, "..-1.0.gir");
  for (const auto& [ns, version] : std::vector<std::pair<std::string, std::optional<std::string>>>{
           {"sub/x", "1.0"}, {"..", "1.0"}, {".", std::nullopt}, {"Foo", ".."}, {"Foo", "a/b"},
           {std::string("x\0y", 3), "1.0"}}) {
    EXPECT_EQ(findGirFile(ns, version, {d}), std::nullopt) << ns;
  }
}

// The not-found message names Foo-1.0, or Foo alone when there is no version, and lists the whole
// search path with quotes escaped. fatalText captures the text of the fatal error.
TEST_F(GirLookup, NotFoundNamesTheSearchPath) {
  const EnvGuard xdg("XDG_DATA_DIRS", "/x");
  const EnvGuard var("CORVANE_GIR_SEARCH_PATH", nullptr);
  EXPECT_EQ(fatalText([] { readGiRepository(false, "Foo", "1.0", {}); }),
            "Did not find a GI repository for Foo-1.0 in [\"/x/gir-1.0\",\"/opt/homebrew/share/gir-1.0\"].");
  EXPECT_EQ(fatalText([] { readGiRepository(false, "Foo", std::nullopt, {"a\"b"}); }),
            "Did not find a GI repository for Foo in [\"a\\\"b\",\"/x/gir-1.0\",\"/opt/homebrew/share/gir-1.0\"].");
}

// Unbalanced tags are a fatal error whose text names the file.
TEST_F(GirLookup, MalformedXmlEndsTheRun) {
  const std::string d = dir("bad");
  touch(d, "Bad-1.0.gir", "<repository><namespace></repository>");
  const std::string text = fatalText([&] { readGiRepository(false, "Bad", "1.0", {d}); });
  EXPECT_NE(text.find("Bad-1.0.gir"), std::string::npos) << text;
}

// The declared ISO-8859-1 encoding is honoured, so the single byte for é comes back as UTF-8.
TEST_F(GirLookup, TheXmlReaderDecodesTheDeclaredEncoding) {
  const std::string d = dir("latin1");
  touch(d, "Latin-1.0.gir",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<repository><namespace name=\"Caf\xE9\" version=\"1.0\"/></repository>");
  const Document doc = readGiRepository(false, "Latin", "1.0", {d});
  const auto ns = firstChildWithLocalName("namespace", *doc.root);
  ASSERT_TRUE(ns);
  EXPECT_EQ(lookupAttr(xmlLocalName("name"), **ns), "Caf\u00E9");
  // Bytes that are not UTF-8 in a file that declares none are the XML
  // reader's error, naming the file.
  touch(d, "Broken-1.0.gir", "<repository><namespace name=\"Caf\xE9\" version=\"1.0\"/></repository>");
  const std::string text = fatalText([&] { readGiRepository(false, "Broken", "1.0", {d}); });
  EXPECT_TRUE(text.starts_with("Malformed XML in " + d + "/Broken-1.0.gir")) << text;
}

// A FIFO with the right name is found but rejected with a fatal error, since only regular files
// are read.
TEST_F(GirLookup, OnlyRegularFilesAreRead) {
  const std::string d = dir("fifo");
  ASSERT_EQ(::mkfifo((fs::path(d) / "Fifo-1.0.gir").c_str(), 0600), 0);
  EXPECT_EQ(fatalText([&] { readGiRepository(false, "Fifo", "1.0", {d}); }),
            "Input file \"" + d + "/Fifo-1.0.gir\" is not a regular file.");
}
