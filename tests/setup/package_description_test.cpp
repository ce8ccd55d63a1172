/*
 * Tests the reading and writing of package description files. Text goes through
 * parsePackageDescription or readPackageDescription into a GenericPackageDescription, which holds
 * the top-level fields, the one unnamed library and every other section as raw lines. Most tests
 * write the value back with showPackageDescription and require it to parse to an equal value.
 * Malformed inputs must fail with a message that names the file and the line. setLibraryModules is
 * checked to replace only the library's module lists.
 */
#include "setup/package_description.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "setup_fixture.h"
#include "util/files.h"

namespace corvane::setup {
namespace {

using setup_testing::fatalText;

// The real-world description read by the fixture tests; CORVANE_FIXTURES is a build-time path.
const std::string kFixture = std::string(CORVANE_FIXTURES) + "/setup/gi-gmodule.cabal";

// Parses under the name "x.cabal". A failure is recorded without stopping the test, and a default
// value is returned so the assertions that follow still run; the round-trip checks call this on
// shown text.
GenericPackageDescription parsed(const std::string& text) {
  util::Result<GenericPackageDescription> d = parsePackageDescription("x.cabal", text);
  EXPECT_TRUE(d.ok()) << d.error();
  return d ? d.value() : GenericPackageDescription{};
}

TEST(PackageDescription, ReadsFieldsTheMainLibraryAndRawSections) {
  const GenericPackageDescription d = readPackageDescription(kFixture);
  EXPECT_EQ(d.descriptionFile, kFixture);
  EXPECT_EQ(packageField(d, "name"), "gi-gmodule");
  EXPECT_EQ(packageField(d, "description"), "Bindings for GModule,\ngenerated at configure time.");
  // A field with no value in the file reads as an empty string.
  EXPECT_EQ(packageField(d, "license"), "");
  ASSERT_TRUE(d.condLibrary);
  const CondNode& lib = *d.condLibrary;
  EXPECT_EQ(lib.condTreeData.exposedModules, std::vector<ModuleName>{"GI.GModule.Old"});
  EXPECT_TRUE(lib.condTreeData.libBuildInfo.autogenModules.empty());
  // The dependency constraints are split at top-level commas, and each keeps its own spaces.
  EXPECT_EQ(lib.condTreeConstraints, (std::vector<std::string>{"base >= 4.7 && < 5", "corvane-base >= 0.1"}));
  EXPECT_EQ(lib.condTreeData.libBuildInfo.otherFields,
            (std::vector<Field>{{"default-language", "Haskell2010"}}));
  // Conditional blocks are kept as raw lines with the library's own indentation removed, so nested
  // lines keep only their extra two spaces.
  EXPECT_EQ(lib.condTreeComponents,
            (std::vector<std::string>{"if os(windows)", "  extra-libraries: gmodule-2.0", "else",
                                      "  pkgconfig-depends: gmodule-2.0"}));
  ASSERT_EQ(d.otherSections.size(), 2u);
  EXPECT_EQ(d.otherSections[0],
            (std::vector<std::string>{"custom-setup", "  setup-depends: base >= 4.7 && < 5,",
                                      "                 corvane"}));
  // Each raw section starts with its header line.
  EXPECT_EQ(d.otherSections[1].front(), "source-repository head");

  // The written form reads back to the same value.
  util::Result<GenericPackageDescription> again = parsePackageDescription(kFixture, showPackageDescription(d));
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(again.value(), d);
}

TEST(PackageDescription, ModuleListsTakeCommasAndWhiteSpace) {
  // Field and section names match whatever their letter case. A module list may span continuation
  // lines and mix commas with blanks, so "D,E" yields two modules.
  const GenericPackageDescription d = parsed(
      "Name: p\nLibrary\n    Exposed-Modules: A.B, C\n      D,E\n    hs-source-dirs: src gen\n"
      "    other-modules:\n      F\n    autogen-modules: G\n");
  ASSERT_TRUE(d.condLibrary);
  const Library& lib = d.condLibrary->condTreeData;
  EXPECT_EQ(packageField(d, "name"), "p");
  EXPECT_EQ(lib.exposedModules, (std::vector<ModuleName>{"A.B", "C", "D", "E"}));
  EXPECT_EQ(lib.libBuildInfo.hsSourceDirs, (std::vector<std::string>{"src", "gen"}));
  EXPECT_EQ(lib.libBuildInfo.otherModules, std::vector<ModuleName>{"F"});
  EXPECT_EQ(lib.libBuildInfo.autogenModules, std::vector<ModuleName>{"G"});
  EXPECT_EQ(parsed(showPackageDescription(d)), d);

  // Conditional blocks keep their lines; "iffy" is a field, not a condition.
  const GenericPackageDescription conditional =
      parsed("library\n  iffy: 1\n  If flag(a)\n    ghc-options: -Wall\n  elif(os(osx))\n    x: y\n  else\n    z: w\n");
  EXPECT_EQ(conditional.condLibrary->condTreeData.libBuildInfo.otherFields, (std::vector<Field>{{"iffy", "1"}}));
  EXPECT_EQ(conditional.condLibrary->condTreeComponents,
            (std::vector<std::string>{"If flag(a)", "  ghc-options: -Wall", "elif(os(osx))", "  x: y", "else",
                                      "  z: w"}));

  // A named library is a sub-library: kept raw, not the main library.
  EXPECT_FALSE(parsed("library internal\n  exposed-modules: A\n").condLibrary);
}

TEST(PackageDescription, AByteOrderMarkIsSkippedAndBracesInFieldValuesAreText) {
  // The three leading bytes are skipped, so the first field name is "name" with nothing before it.
  const GenericPackageDescription marked = parsed("\xEF\xBB\xBFname: p\nversion: 1\n");
  EXPECT_EQ(marked.packageFields, (std::vector<Field>{{"name", "p"}, {"version", "1"}}));
  EXPECT_TRUE(marked.otherSections.empty());

  // Braces that only appear inside values, continuation lines and conditional lines are not layout
  // braces and must be kept as text.
  const GenericPackageDescription d = parsed(
      "synopsis: {-# a pragma #-}\n"
      "description:\n  > f = do {\n  >   x }\n  { and }\n"
      "library\n  ghc-options: -a\n    {-b-}\n  if flag(x)\n    cpp-options: -D{x}\n"
      "executable e\n  main-is: {M}.hs\n");
  EXPECT_EQ(packageField(d, "synopsis"), "{-# a pragma #-}");
  EXPECT_EQ(packageField(d, "description"), "> f = do {\n>   x }\n{ and }");
  // Continuation lines lose their indentation and are joined to the first line with a newline.
  EXPECT_EQ(d.condLibrary->condTreeData.libBuildInfo.otherFields, (std::vector<Field>{{"ghc-options", "-a\n{-b-}"}}));
  EXPECT_EQ(d.condLibrary->condTreeComponents, (std::vector<std::string>{"if flag(x)", "  cpp-options: -D{x}"}));
  EXPECT_EQ(parsed(showPackageDescription(d)), d);
}

// As Cabal reads them: blanks and tabs before a field's colon, comments
// indented with tabs, CRLF line ends, "." and "'" in field names.
TEST(PackageDescription, TabsBeforeTheColonTabbedCommentsAndCrlf) {
  // A tab or blank before the colon is dropped from the name. Comment lines may be indented with
  // tabs, and each CR before LF is stripped.
  const GenericPackageDescription d = parsed(
      "name\t: p\r\n\t-- a comment\r\nx-foo.bar' \t:\tv\r\nlibrary\r\n \t -- another\r\n"
      "  exposed-modules\t: A\r\n");
  EXPECT_EQ(d.packageFields, (std::vector<Field>{{"name", "p"}, {"x-foo.bar'", "v"}}));
  EXPECT_TRUE(d.otherSections.empty());
  ASSERT_TRUE(d.condLibrary);
  EXPECT_EQ(d.condLibrary->condTreeData.exposedModules, std::vector<ModuleName>{"A"});
  EXPECT_EQ(parsed(showPackageDescription(d)), d);
}

TEST(PackageDescription, AFileThatIsNotUtf8EndsWithOneLine) {
  const std::filesystem::path dir = setup_testing::scratch("description", "latin1");
  const std::string file = (dir / "p.cabal").string();
  // Writes the bytes unchanged, so the file holds a lone 0xE9 that the reader must reject.
  util::utf8WriteFile(file, "name: p\ndescription: caf\xE9 au lait\n");
  EXPECT_EQ(fatalText([&] { readPackageDescription(file); }),
            file + ":2: not valid UTF-8: invalid continuation byte (byte 0xE9 at offset 24)");
}

// One invalid input and its exact expected message. PrintTo makes GoogleTest show the case name
// instead of the raw bytes.
struct BadDescription {
  const char* name;
  const char* text;
  const char* error;
  friend void PrintTo(const BadDescription& c, std::ostream* os) { *os << c.name; }
};

class PackageDescriptionErrors : public testing::TestWithParam<BadDescription> {};

TEST_P(PackageDescriptionErrors, NameTheFileAndTheLine) {
  util::Result<GenericPackageDescription> d = parsePackageDescription("x.cabal", GetParam().text, 10);
  ASSERT_FALSE(d.ok());
  EXPECT_EQ(d.error(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackageDescriptionErrors,
    testing::Values(
        BadDescription{"TabIndentation", "name: p\nlibrary\n\texposed-modules: A\n",
                       "x.cabal:12: tabs in indentation are not supported"},
        // Line ends and control characters that Cabal would read otherwise
        // or not at all.
        BadDescription{"CarriageReturnLineEnds", "name: p\rlibrary\r  exposed-modules: A\r",
                       "x.cabal:10: a carriage return without a line feed: lines must end with LF or CRLF"},
        BadDescription{"LoneCarriageReturn", "name: p\r\nversion: 1\r2\r\n",
                       "x.cabal:11: a carriage return without a line feed: lines must end with LF or CRLF"},
        BadDescription{"ControlCharacter", "name: p\n\fversion: 1\n",
                       "x.cabal:11: a control character (U+000C) is not allowed"},
        BadDescription{"OpeningBrace", "name: p\n\nlibrary {\n  exposed-modules: A\n",
                       "x.cabal:12: layout with braces is not supported"},
        BadDescription{"ClosingBrace", "library\n  exposed-modules: A\n}\n",
                       "x.cabal:12: layout with braces is not supported"},
        // Braces that give the layout, wherever a header or a field stands,
        // and lone braces.
        BadDescription{"BracesAfterAConditional", "library\n  if flag(x) { buildable: False }\n",
                       "x.cabal:11: layout with braces is not supported"},
        BadDescription{"BraceLineAfterASection", "flag x\n{ default: False }\n",
                       "x.cabal:11: layout with braces is not supported"},
        BadDescription{"BraceLineAfterAConditional", "library\n  if os(osx)\n  {\n    x: y\n",
                       "x.cabal:12: layout with braces is not supported"},
        BadDescription{"ClosingBraceBeforeElse", "library\n  if os(osx)\n    x: y\n  } else {\n",
                       "x.cabal:13: layout with braces is not supported"},
        BadDescription{"BracesInARawSection", "executable e\n  main-is: M.hs\n  if flag(x) {\n",
                       "x.cabal:12: layout with braces is not supported"},
        BadDescription{"LoneBraceInAFieldValue", "description:\n  text\n  }\n",
                       "x.cabal:12: layout with braces is not supported"},
        BadDescription{"IndentedFirstLine", "-- c\n  name: p\n",
                       "x.cabal:11: indented line outside of a field or a section"},
        BadDescription{"UnevenLibraryFields", "library\n    exposed-modules: A\n  build-depends: base\n",
                       "x.cabal:12: indented differently from the library's fields"},
        BadDescription{"NotAField", "library\n  exposed-modules A\n",
                       "x.cabal:11: expected a field or a conditional block in the library"},
        BadDescription{"SecondMainLibrary", "library\n  exposed-modules: A\nLIBRARY\n",
                       "x.cabal:12: a second main library"}));

TEST(SetLibraryModules, ReplacesBothListsAndKeepsTheRest) {
  const GenericPackageDescription d = readPackageDescription(kFixture);
  // Both lists receive the same modules in the given order.
  const GenericPackageDescription patched = setLibraryModules(d, {"GI.A.Config", "GI.A"});
  const std::vector<ModuleName> modules{"GI.A.Config", "GI.A"};
  EXPECT_EQ(patched.condLibrary->condTreeData.exposedModules, modules);
  EXPECT_EQ(patched.condLibrary->condTreeData.libBuildInfo.autogenModules, modules);
  // Putting the two lists back to their original values (the fixture has no autogen modules) must
  // give the original value, which proves that nothing else changed.
  GenericPackageDescription restored = patched;
  restored.condLibrary->condTreeData.exposedModules = d.condLibrary->condTreeData.exposedModules;
  restored.condLibrary->condTreeData.libBuildInfo.autogenModules.clear();
  EXPECT_EQ(restored, d);

  // Without a main library the call ends fatally, and the message names descriptionFile.
  EXPECT_EQ(fatalText([] { setLibraryModules(parsed("name: p\n"), {"A"}); }),
            "The package description \"x.cabal\" has no main library to hold the modules.");
}

}  // namespace
}  // namespace corvane::setup
