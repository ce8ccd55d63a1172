// GIR text that the C preprocessor, which runs over every generated module
// before the compiler, or the Haskell lexer would otherwise break: the crafted
// namespace of fixtures/typelib/Corvanedoc-1.0.gir through loading, generation
// and module writing, then through GHC's preprocessing.
#include <gtest/gtest.h>

#include <string>

#include "gen/fixture_tree.h"

namespace corvane::gen {
// A namespace of its own keeps the file's names apart from those of the other
// files of its unity batch.
namespace preprocessor_safety_test {
namespace {

using codegen::ModuleInfo;
using fixture_tree::moduleText;

ModuleInfo corvanedocTree() { return fixture_tree::fixtureTree("Corvanedoc"); }

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

TEST(PreprocessorSafety, CraftedDocumentationStaysInComments) {
  const ModuleInfo top = corvanedocTree();
  const std::string constants = moduleText(top, "Constants");

  // A lone carriage return starts a new comment line; CRLF stays.
  EXPECT_TRUE(has(constants, "-- | Other.\r-- #   error stop\npattern OTHER = 1 :: Int32\n")) << constants;
  EXPECT_TRUE(has(constants, "-- | Inject.\r-- injected :: Int\r-- injected = 1\npattern INJECT = 2 :: Int32\n"));
  EXPECT_TRUE(has(constants, "-- | Ends lines\r\n-- the Windows way.\npattern CRLF = 3 :: Int32\n"));
  // A backslash that ends a line is Haddock's reference to it, which the
  // preprocessor joins to nothing.
  EXPECT_TRUE(has(constants, "-- | The Windows path separator, &#92;\n-- as a character code.\n"
                             "pattern PATH_SEP = 92 :: Int32\n"));
  // "/*" never opens a C comment; the renderer's "\/" stays in front.
  const std::string pattern = moduleText(top, "Structs.Pattern");
  EXPECT_TRUE(has(pattern, "-- Matches files such as src\\/\\*.c, not *\\/.\n")) << pattern;
  EXPECT_TRUE(has(pattern, "The count \\/\\* of matches")) << pattern;
  // Names of macros outside the quotes the preprocessor sees get an escape
  // that Haddock shows as nothing; others, and those in quotes, stay.
  EXPECT_TRUE(has(constants, "-- | Needs MIN\\_VERSION_base(4,\npattern NEEDS = 1 :: Int32\n"));
  EXPECT_TRUE(has(constants, "-- | At __\\LINE__ of __\\FILE__, with ENABLE\\_OVERLOADING and x86\\_64_HOST_ARCH;\n"
                             "-- it\\'s VERSION\\_base, but not 'GI.Corvanedoc.Constants.VERSION_MAJOR', "
                             "__PRETTY_FUNCTION__ or VERSION_1_2.\n"));
}

// Texts that end up in "{- -}" blocks: "{-" and "-}" get a blank inside.
TEST(PreprocessorSafety, BlockCommentsHoldTheirTexts) {
  const ModuleInfo top = corvanedocTree();
  EXPECT_TRUE(has(moduleText(top, "Constants"), "{-  Not implemented: Could not parse boolean \"no- }\n"
                                                "    oops = 1\"\n-}\n"));
  // The dump of a function that cannot be generated holds its documentation.
  const std::string functions = moduleText(top, "Functions");
  EXPECT_TRUE(has(functions, "{-  Not implemented: Closure for multiple callbacks unsupported")) << functions;
  EXPECT_TRUE(has(functions, "rawDocText = Just \"Returns { -1, -1} on failure\""));
  EXPECT_TRUE(has(functions, "rawDocText = Just \"Finds the id - } of the source.\""));
  EXPECT_TRUE(has(moduleText(top, "Callbacks"), "rawDocText = Just \"Visits { -1, -1} - } once.\""));
}

// Every module of the namespace comes out of GHC's preprocessing as written.
TEST(PreprocessorSafety, ThePreprocessorChangesNoLine) {
  fixture_tree::expectThePreprocessorChangesNoLine(corvanedocTree());
}

TEST(PreprocessorSafety, GIRValuesBecomeLiteralsOrFailures) {
  const ModuleInfo top = corvanedocTree();
  // The error domain is a string literal of its own.
  EXPECT_TRUE(has(moduleText(top, "Enums"), "    gerrorClassDomain _ = \"corvanedoc-\\\"failure\\\\\"\n"));
  // Text values and deprecation notes are string literals that hold no "/*"
  // and no macro name for the preprocessor, even where the ' of a name such
  // as C'glob opens a quote for it that Haskell does not see.
  const std::string constants = moduleText(top, "Constants");
  EXPECT_TRUE(has(constants, "pattern C'glob = \"it's /\\&* not a comment\" :: T.Text\n")) << constants;
  EXPECT_TRUE(has(constants, "pattern C'where = \"it's __\\&FILE__:__\\&LINE__\" :: T.Text\n"));
  EXPECT_TRUE(has(constants, "{-# DEPRECATED C'old_glob [\"(Since version 0.1)\",\"Use c\\\\'s \\\\/\\&* d instead, "
                             "MIN\\&_VERSION_base(4,0,0) or not.\"] #-}\n"));
  // A value that is no literal of its type takes the constant's failure path.
  EXPECT_TRUE(has(constants, "-- XXX: Could not generate constant\n-- Not implemented: Could not parse "
                             "floating-point number \"0.5e\"\n"))
      << constants;
  EXPECT_FALSE(has(constants, "0.5e ::"));
}

}  // namespace
}  // namespace preprocessor_safety_test
}  // namespace corvane::gen
