/*
 * Tests genConfigModule, which turns an overrides text, a namespace and a module list into a
 * Haskell configuration module. The whole output is checked against a golden file. Separate checks
 * cover how the overrides text becomes a T.unlines list of line literals, and how the modules list
 * always includes the configuration module that configModuleName names.
 */
#include "setup/config_module.h"

#include <gtest/gtest.h>

#include "common/golden.h"

namespace corvane::setup {
namespace {

TEST(ConfigModule, GoldenModule) {
  const std::string module =
      genConfigModule("namespace Gtk\nignore Window.foo\n", "Gtk", {"GI.Gtk", "GI.Gtk.Callbacks"});
  test_common::expectGolden("setup/GtkConfig.hs", module);
  // Without a final line feed the overrides have the same lines.
  EXPECT_EQ(genConfigModule("namespace Gtk\nignore Window.foo", "Gtk", {"GI.Gtk", "GI.Gtk.Callbacks"}), module);
}

// Line 11 of the module: the overrides text as a list of line literals.
std::string overridesList(const std::optional<std::string>& text) {
  // The list starts 22 characters after the start of "overrides = T.unlines\n" and ends at the
  // blank line before the modules comment.
  const std::string module = genConfigModule(text, "Ns", {});
  const size_t start = module.find("overrides = T.unlines\n") + 22;
  return module.substr(start, module.find("\n\n-- | Modules") - start);
}

TEST(ConfigModule, OverridesLines) {
  struct Case {
    std::optional<std::string> text;
    std::string list;
  };
  // No text and an empty text both give an empty list. Each line feed ends one line, so "\n\n"
  // gives two empty lines. Carriage returns stay inside the line as \r. Quotes and backslashes are
  // escaped, and control and non-ASCII bytes become Haskell escapes. \& follows an escape wherever
  // a digit or letter after it would otherwise join the escape.
  const std::vector<Case> cases = {
      {std::nullopt, " [ ]"},
      {"", " [ ]"},
      {"\n\n", " [ \"\"\n , \"\"]"},
      {"a\r\nb\r\n", " [ \"a\\r\"\n , \"b\\r\"]"},
      {"say \"hi\" \\ 'x'\n", " [ \"say \\\"hi\\\" \\\\ 'x'\"]"},
      {"\xC3\xA9" "1 \x0E" "H \x01\x7F\t", " [ \"\\233\\&1 \\SO\\&H \\SOH\\DEL\\t\"]"},
  };
  for (const Case& c : cases) EXPECT_EQ(overridesList(c.text), c.list) << (c.text ? *c.text : "no text");
}

TEST(ConfigModule, OnlyTheConfigurationModuleWhenTheTreeIsEmpty) {
  const std::string module = genConfigModule(std::nullopt, "GLib", {});
  // With no generated modules, the list holds just GI.<namespace>.Config.
  EXPECT_EQ(module.substr(module.find("modules =  ")), "modules =  [ \"GI.GLib.Config\"]\n");
  EXPECT_EQ(configModuleName("GLib"), "GI.GLib.Config");
}

}  // namespace
}  // namespace corvane::setup
