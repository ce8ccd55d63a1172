/*
 * Tests that writeModuleTree writes one file per module under a GI/ path, children before their
 * parent. It also checks that the names it returns come in pre-order and match listModuleTree, and
 * that boot files appear only where a module has boot code. Path components are checked before
 * anything is created, and filesystem failures surface as std::system_error. The TreeTest fixture
 * gives each test a fresh working directory, so relative paths such as "GI/Gtk.hs" land there, and
 * tree() builds the shared input. TreeQueries checks that dependencies are merged and the base
 * version is taken as the maximum over the whole tree.
 */
#include "codegen/module_tree.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "codegen/module_file.h"
#include "util/errors.h"
#include "util/files.h"

using namespace corvane::codegen;
namespace fs = std::filesystem;
using corvane::util::FatalError;

namespace {

// Builds an empty module at the dotted path with one line of module code, so its generated file
// has content of its own.
ModuleInfo withCode(const std::string& path, std::string line) {
  ModuleInfo m = emptyModule(toModulePath(path));
  m.moduleCode.append(CodeToken::Line{std::move(line)});
  return m;
}

// A fresh directory under the test binary directory, made the working
// directory for the test's lifetime.
class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Each test gets a directory named after itself; remove_all clears files left by an earlier
    // run, so the fs::exists checks below see only this run's output.
    dir_ = fs::path(CORVANE_TEST_BINARY_DIR) / "module_tree" / info->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The previous working directory is kept so TearDown can restore it for the tests that follow.
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override { fs::current_path(old_); }

  // The tree Gtk with the submodules Callbacks and Constants; Objects.Button
  // has boot code and a deep Base48.
  static ModuleInfo tree() {
    ModuleInfo root = withCode("Gtk", "top");
    // Constants is inserted before Callbacks, yet every expected listing puts Callbacks first, so
    // order follows submodule names, not insertion order.
    root.submodules.emplace("Constants", withCode("Gtk.Constants", "c"));
    root.submodules.emplace("Callbacks", withCode("Gtk.Callbacks", "cb"));
    // Objects has no code of its own but still gets GI/Gtk/Objects.hs, because every node in the
    // tree is written.
    ModuleInfo objects = emptyModule(toModulePath("Gtk.Objects"));
    ModuleInfo button = withCode("Gtk.Objects.Button", "b");
    button.bootCode.append(CodeToken::Line{"data Button"});
    button.moduleDeps = {"GLib", "GObject"};
    button.moduleMinBase = BaseVersion::Base48;
    objects.submodules.emplace("Button", button);
    root.submodules.emplace("Objects", objects);
    root.moduleDeps = {"GLib"};
    return root;
  }

  fs::path dir_;
  fs::path old_;
};

}  // namespace

TEST_F(TreeTest, WritesChildrenFirstAndListsInPreOrder) {
  const ModuleInfo root = tree();
  ::testing::internal::CaptureStdout();
  // With true, each written module is printed as "name -> path"; std::nullopt writes relative to
  // the working directory.
  const auto names = writeModuleTree(true, std::nullopt, root);
  const std::string out = ::testing::internal::GetCapturedStdout();
  // Pre-order: a parent precedes its children, and children come in name order.
  const std::vector<std::string> expected = {"GI.Gtk", "GI.Gtk.Callbacks", "GI.Gtk.Constants", "GI.Gtk.Objects",
                                             "GI.Gtk.Objects.Button"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(listModuleTree(root), expected);
  // Writing is post-order, the reverse of the listing: Callbacks, Constants and Button come before
  // Objects, and all of them come before Gtk.
  EXPECT_EQ(out,
            "GI.Gtk.Callbacks -> GI/Gtk/Callbacks.hs\n"
            "GI.Gtk.Constants -> GI/Gtk/Constants.hs\n"
            "GI.Gtk.Objects.Button -> GI/Gtk/Objects/Button.hs\n"
            "GI.Gtk.Objects -> GI/Gtk/Objects.hs\n"
            "GI.Gtk -> GI/Gtk.hs\n");
  // The index is built from the whole tree, so the expected text uses the same cross-module
  // information the writer had.
  const ModuleIndex index = moduleTreeIndex(root);
  const ModuleInfo& button = *root.submodules.at("Objects")->submodules.at("Button");
  EXPECT_EQ(corvane::util::utf8ReadFile("GI/Gtk/Objects/Button.hs"), moduleFileText(button, index));
  EXPECT_EQ(corvane::util::utf8ReadFile("GI/Gtk/Objects/Button.hs-boot"), bootFileText(button));
  EXPECT_EQ(corvane::util::utf8ReadFile("GI/Gtk.hs"), moduleFileText(root, index));
  // Modules without bootCode get no .hs-boot file.
  EXPECT_FALSE(fs::exists("GI/Gtk.hs-boot"));
  EXPECT_FALSE(fs::exists("GI/Gtk/Callbacks.hs-boot"));
}

TEST_F(TreeTest, OutputDirectoryAndExistingFiles) {
  fs::create_directories("out/GI/Gtk");
  // Constants has no boot code, so this stale boot file must be left untouched while the stale .hs
  // is overwritten.
  corvane::util::utf8WriteFile("out/GI/Gtk/Constants.hs-boot", "old boot");
  corvane::util::utf8WriteFile("out/GI/Gtk/Constants.hs", "old");
  ::testing::internal::CaptureStdout();
  // With false nothing is printed, and "out" is put in front of every GI/ path.
  const auto names = writeModuleTree(false, std::string("out"), tree());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(names.size(), 5u);
  EXPECT_TRUE(fs::exists("out/GI/Gtk/Objects/Button.hs-boot"));
  EXPECT_NE(corvane::util::utf8ReadFile("out/GI/Gtk/Constants.hs"), "old");
  EXPECT_EQ(corvane::util::utf8ReadFile("out/GI/Gtk/Constants.hs-boot"), "old boot");
}

TEST_F(TreeTest, UnsafePathComponentsEndTheRunBeforeWriting) {
  // The last case is built with an explicit length of 3 so that the embedded NUL is kept in the
  // string.
  for (const std::string& bad : std::vector<std::string>{"", ".", "..", "a/b", std::string("a\0b", 3)}) {
    ModuleInfo root = tree();
    ModuleInfo sub = withCode("Gtk.Callbacks", "x");
    sub.modulePath.modulePathToList.push_back(bad);
    // The key "ZZ" sorts after every valid submodule, so the bad path is checked only after valid
    // modules have been seen; the missing "bad" directory proves that validation ends the run
    // before anything is written.
    root.submodules.emplace("ZZ", sub);
    try {
      writeModuleTree(false, std::string("bad"), root);
      ADD_FAILURE() << "no fatal error for " << bad;
    } catch (const FatalError& e) {
      EXPECT_NE(e.text().find("Invalid module name component"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists("bad"));
  }
}

TEST_F(TreeTest, UnwritableDirectoryReportsThePlatformError) {
  // The output "directory" is a regular file, so creating GI/ under it fails; the test expects the
  // platform's std::system_error.
  corvane::util::utf8WriteFile("file", "");
  EXPECT_THROW(writeModuleTree(false, std::string("file"), tree()), std::system_error);
}

TEST(TreeQueries, DependenciesAndBaseVersion) {
  ModuleInfo root = emptyModule(toModulePath("Gtk"));
  EXPECT_TRUE(transitiveModuleDeps(root).empty());
  // A tree with no requirements needs only Base47.
  EXPECT_EQ(minBaseVersion(root), BaseVersion::Base47);
  ModuleInfo a = emptyModule(toModulePath("Gtk.A"));
  ModuleInfo b = emptyModule(toModulePath("Gtk.A.B"));
  b.moduleMinBase = BaseVersion::Base48;
  b.moduleDeps = {"Pango"};
  a.moduleDeps = {"GLib"};
  a.submodules.emplace("B", b);
  root.submodules.emplace("A", a);
  root.moduleDeps = {"GLib", "Gdk"};
  // Dependencies from all levels are merged into one set, so GLib from root and from A appears
  // once; the minimum base is the highest one required anywhere, here Base48 from the grandchild
  // B.
  EXPECT_EQ(transitiveModuleDeps(root), (std::set<std::string>{"Gdk", "GLib", "Pango"}));
  EXPECT_EQ(minBaseVersion(root), BaseVersion::Base48);
  EXPECT_EQ(showBaseVersion(BaseVersion::Base47), "4.7");
  EXPECT_EQ(showBaseVersion(BaseVersion::Base48), "4.8");
}
