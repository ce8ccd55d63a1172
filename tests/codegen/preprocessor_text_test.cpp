#include "codegen/preprocessor_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen/code.h"
#include "common/preprocessor.h"

using namespace corvane::codegen;

TEST(PreprocessorText, MacrosTheBuildDefines) {
  struct Row {
    const char* name;
    MacroKind kind;
  };
  const std::vector<Row> rows = {
      {"__FILE__", MacroKind::ObjectLike},
      {"__FILE_NAME__", MacroKind::ObjectLike},
      {"__STDC_ISO_10646__", MacroKind::ObjectLike},
      {"__GLASGOW_HASKELL__", MacroKind::ObjectLike},
      {"__HADDOCK_VERSION__", MacroKind::ObjectLike},
      {"ENABLE_OVERLOADING", MacroKind::ObjectLike},
      {"CURRENT_PACKAGE_VERSION", MacroKind::ObjectLike},
      {"MIN_VERSION_base", MacroKind::FunctionLike},
      {"MIN_VERSION_gi_gtk4", MacroKind::FunctionLike},
      {"MIN_VERSION_GLASGOW_HASKELL", MacroKind::FunctionLike},
      {"MIN_TOOL_VERSION_ghc", MacroKind::FunctionLike},
      {"VERSION_base", MacroKind::ObjectLike},
      {"TOOL_VERSION_pkg_config", MacroKind::ObjectLike},
      {"linux_HOST_OS", MacroKind::ObjectLike},
      {"x86_64_HOST_ARCH", MacroKind::ObjectLike},
      {"freebsd_BUILD_OS", MacroKind::ObjectLike},
      // Names no preprocessing defines.
      {"__PRETTY_FUNCTION__", MacroKind::None},
      {"__has_include", MacroKind::None},
      {"VERSION", MacroKind::None},
      {"VERSION_", MacroKind::None},
      {"VERSION_1_2", MacroKind::None},
      {"VERSION_a__b", MacroKind::None},
      {"MIN_VERSION_", MacroKind::None},
      {"_HOST_OS", MacroKind::None},
      {"_64_HOST_ARCH", MacroKind::None},
      {"G_OS_WIN32", MacroKind::None},
      {"FILE", MacroKind::None},
  };
  for (const Row& row : rows) EXPECT_EQ(predefinedMacro(row.name), row.kind) << row.name;
}

TEST(PreprocessorText, StringLiteralsHideCommentsAndMacros) {
  EXPECT_EQ(hsStringLiteral("plain \"text\""), "\"plain \\\"text\\\"\"");
  EXPECT_EQ(hsStringLiteral("it's /* not */ a comment"), "\"it's /\\&* not */ a comment\"");
  EXPECT_EQ(hsStringLiteral("__FILE__:__LINE__ ENABLE_OVERLOADING"),
            "\"__\\&FILE__:__\\&LINE__ ENABLE\\&_OVERLOADING\"");
  // A function-like macro without "(" after it within the literal stays.
  EXPECT_EQ(hsStringLiteral("MIN_VERSION_base (4) MIN_VERSION_base"), "\"MIN\\&_VERSION_base (4) MIN_VERSION_base\"");
  // The literal's own escapes are what the preprocessor reads: "\n" glues an
  // "n" to the name that follows.
  EXPECT_EQ(hsStringLiteral("\n__FILE__ \n_HOST_OS"), "\"\\n__FILE__ \\n\\&_HOST_OS\"");
  // The rest of an escaped name is read again.
  EXPECT_EQ(hsStringLiteral("VERSION_STDC_PREDEF_H"), "\"VERSION\\&_\\&STDC_PREDEF_H\"");
}

// Lines built from crafted texts: a line comment, a block comment and string
// literals, on a line whose name holds a ' as constants' names do; GHC's
// preprocessing must pass every line on as written.
TEST(PreprocessorText, ThePreprocessorChangesNoLine) {
  const std::vector<std::string> texts = {
      "it's /* not a comment",
      "c's /* d */ e",
      "At __LINE__ of __FILE__ on __DATE__, __GLASGOW_HASKELL__, ENABLE_OVERLOADING",
      "it's __FILE__ and VERSION_base, linux_HOST_OS",
      "Needs MIN_VERSION_base(4,",
      "a \\",
      "a \\\\",
      "'q' \"r\" MIN_VERSION_base (1,2,3)",
      "{-1, -1} -} {-",
  };
  std::string module = "module M where\n";
  int i = 0;
  for (const std::string& text : texts) {
    const std::string name = "C'x" + std::to_string(i++);
    appendCommentLines(module, {text, text}, "-- | ", "-- ");
    module += "pattern " + name + " = " + hsStringLiteral(text) + " :: T.Text\n";
    module += "{-# DEPRECATED " + name + " [" + hsStringLiteral(text) + "," + hsStringLiteral(text) + "] #-}\n";
    appendBlockCommentLines(module, {text, text}, "{-  ", "    ");
    module += "-}\n";
  }
  module += "(x) = 1\n";
  EXPECT_EQ(corvane::test_common::preprocessorChanges("crafted", module), std::vector<std::string>{}) << module;
}
