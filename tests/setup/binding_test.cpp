/*
 * Exercises the step that turns a namespace, its own overrides file and tagged inherited override
 * texts into a written binding tree. Parsing stops at the first text that fails and names it by
 * its tag, and the configuration module's path is derived from the output directory and namespace.
 * A full generation writes the modules plus a configuration module that records only the package's
 * own overrides, and a dry run lists the same modules without writing.
 */
#include "setup/binding.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "overrides/reader.h"
#include "setup_fixture.h"
#include "util/files.h"

namespace corvane::setup {
namespace {

namespace fs = std::filesystem;
using setup_testing::fatalText;

// Keeps this file's scratch directories apart under their own "setup_binding" name.
fs::path scratch(const std::string& name) { return setup_testing::scratch("setup_binding", name); }

// Only regular files are listed, relative to dir and sorted, so the comparison does not depend on
// the iterator's order.
std::vector<std::string> filesUnder(const fs::path& dir) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), dir).string());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(ParseTaggedOverrides, FirstFailingTextEndsTheRunWithItsTag) {
  const std::string bad = "namespace Gtk\nbogus directive\n";
  // The message is taken from the parser itself, so the test checks only the prefix that names the
  // tag, not the parser's wording.
  const std::string message = overrides::parseOverrides(bad).error();
  // The third text would fail to read its include: it is never parsed.
  const std::vector<TaggedOverride> tagged = {
      {"own.overrides", "namespace Gtk\nignore Window.foo\n"},
      {"inherited/base.overrides", bad},
      {"never", "include /nonexistent/never.overrides\n"},
  };
  EXPECT_EQ(fatalText([&] { parseTaggedOverrides(tagged); }),
            "Error when parsing overrides file \"inherited/base.overrides\":" + message);
  // The good text alone parses, giving one result for its one text.
  EXPECT_EQ(parseTaggedOverrides({tagged[0]}).size(), 1u);
}

TEST(ConfigFilePath, UnderTheOutputDirectory) {
  // A missing output directory leaves the path relative, and the namespace's first letter is
  // raised: "gtk" gives "GI/Gtk".
  EXPECT_EQ(configFilePath(std::nullopt, "gtk"), "GI/Gtk/Config.hs");
  // An empty directory counts as none.
  EXPECT_EQ(configFilePath(std::string(""), "Gtk"), "GI/Gtk/Config.hs");
  EXPECT_EQ(configFilePath(std::string("out"), "Gtk"), "out/GI/Gtk/Config.hs");
  // A trailing slash is not doubled.
  EXPECT_EQ(configFilePath(std::string("out/"), "Gtk"), "out/GI/Gtk/Config.hs");
  // A namespace that is empty, "..", or holds a "/" would not name one directory under GI, so each
  // is fatal.
  for (const char* bad : {"", "..", "a/b"}) {
    EXPECT_TRUE(fatalText([&] { configFilePath(std::nullopt, bad); }).find("cannot name a directory") !=
                std::string::npos)
        << bad;
  }
}

TEST(InstalledGenerateBinding, WritesTheTreeAndTheConfigurationModule) {
  const fs::path dir = scratch("generate");
  const std::string ownFile = (dir / "own.overrides").string();
  const std::string ownText =
      "# the package's own file\nnamespace GModule\nignore ModuleFlags\n"
      "set-attr GModule@namespace/ModuleError@enumeration name ModuleFault\n";
  util::utf8WriteFile(ownFile, ownText);
  const fs::path out = dir / "out";
  // The package's own rules come first: the inherited rule finds the
  // enumeration renamed, and deletes nothing.
  const std::string inheritedText =
      "namespace GModule\nignore Module\nignore ModuleCheckInit\nignore ModuleUnload\n"
      "delete-node GModule@namespace/ModuleError@enumeration\n";
  // The package's own overrides file is given by path, while the inherited overrides are given as
  // tagged texts.
  BindingRequest request{"GModule", "2.0", "gi-gmodule", "2.0.1", false, ownFile, {{"inherited", inheritedText}},
                         out.string()};

  const std::vector<std::string> modules = generateBinding(request);
  // The struct ignored by the inherited text is gone, and with it the only
  // struct module; so are the callbacks that take it and the flags the
  // package's own file ignores.
  EXPECT_EQ(modules, (std::vector<std::string>{"GI.GModule.Config", "GI.GModule", "GI.GModule.Enums"}));
  // Enums gets a ".hs-boot" module written beside its ".hs" file.
  EXPECT_EQ(filesUnder(out), (std::vector<std::string>{"GI/GModule.hs", "GI/GModule/Config.hs",
                                                       "GI/GModule/Enums.hs", "GI/GModule/Enums.hs-boot"}));
  EXPECT_NE(util::utf8ReadFile((out / "GI/GModule/Enums.hs").string()).find("\ndata ModuleFault = "),
            std::string::npos);
  // Only the package's own overrides are recorded.
  const std::string config = util::utf8ReadFile((out / "GI/GModule/Config.hs").string());
  EXPECT_EQ(config,
            "{-# LANGUAGE OverloadedStrings #-}\n"
            "-- | Build time configuration used during code generation.\n"
            "module GI.GModule.Config ( overrides, modules ) where\n"
            "\n"
            "import qualified Data.Text as T\n"
            "import Data.Text (Text)\n"
            "\n"
            "-- | Overrides used when generating these bindings.\n"
            "overrides :: Text\n"
            "overrides = T.unlines\n"
            " [ \"# the package's own file\"\n"
            " , \"namespace GModule\"\n"
            " , \"ignore ModuleFlags\"\n"
            " , \"set-attr GModule@namespace/ModuleError@enumeration name ModuleFault\"]\n"
            "\n"
            "-- | Modules in this package\n"
            "modules :: [Text]\n"
            "modules =  [ \"GI.GModule.Config\"\n"
            " , \"GI.GModule\"\n"
            " , \"GI.GModule.Enums\"]\n");

  // The dependencies are not checked here; the dry run on the same inputs must list the same
  // modules as the real run.
  const auto [dryModules, deps] =
      configureDryRun("GModule", "2.0", "gi-gmodule", "2.0.1", ownFile, request.inherited);
  EXPECT_EQ(dryModules, modules);

  // A second run over the same directory writes the same files again.
  const std::string top = util::utf8ReadFile((out / "GI/GModule.hs").string());
  // Regenerating into a filled directory gives the same list and byte-identical files.
  EXPECT_EQ(generateBinding(request), modules);
  EXPECT_EQ(util::utf8ReadFile((out / "GI/GModule.hs").string()), top);
  EXPECT_EQ(util::utf8ReadFile((out / "GI/GModule/Config.hs").string()), config);
}

TEST(GenerateBinding, NothingIsWrittenWhenAnInheritedTextFails) {
  const fs::path dir = scratch("failing");
  BindingRequest request{"GModule", "2.0", "gi-gmodule", "2.0", false, std::nullopt,
                         {{"first", "namespace GModule\n"}, {"second", "nonsense\n"}}, (dir / "out").string()};
  // The first text parses and the second fails, so the run ends before the output directory is
  // created.
  EXPECT_TRUE(fatalText([&] { generateBinding(request); }).starts_with("Error when parsing overrides file \"second\":"));
  EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST(InstalledConfigureDryRun, ModulesAndDependenciesWithoutWriting) {
  const fs::path dir = scratch("dry");
  const fs::path cwd = fs::current_path();
  // The dry run happens inside the empty scratch directory, so the emptiness check below shows
  // that nothing was written relative to the working directory.
  fs::current_path(dir);
  const auto [modules, deps] = configureDryRun("Gio", "2.0", "gi-gio", "2.0", std::nullopt, {});
  // The old directory is restored before any ASSERT can end the test early.
  fs::current_path(cwd);
  EXPECT_TRUE(fs::is_empty(dir));
  ASSERT_GE(modules.size(), 3u);
  EXPECT_EQ(modules[0], "GI.Gio.Config");
  EXPECT_EQ(modules[1], "GI.Gio");
  EXPECT_NE(std::find(modules.begin(), modules.end(), "GI.Gio.Interfaces.File"), modules.end());
  // Gio's modules import GObject's, so GObject is among the dependencies.
  EXPECT_TRUE(deps.count("GObject"));
}

}  // namespace
}  // namespace corvane::setup
