#include "doc/haddock.h"

#include <gtest/gtest.h>

#include "codegen/code.h"
#include "doc/haddock_syntax.h"

namespace corvane::doc {
namespace {

using P = RelativeDocPosition;

// The code lines (and section texts) a writer leaves in a fresh module of
// the namespace "Gdk".
struct Written {
  std::string code;
  std::map<codegen::HaddockSection, std::string> sections;
};

template <class F>
Written written(F write, std::map<std::string, std::string> onlineDocs = {}) {
  codegen::Config config;
  config.modName = "Gdk";
  // This map decides the base URL that relative links resolve against, which the link test below
  // relies on.
  config.overrides.onlineDocsMap = std::move(onlineDocs);
  const codegen::ModuleInfo m =
      codegen::genCode(config, {}, codegen::toModulePath("Test"), [&](codegen::CodeGen& cg) { write(cg); });
  // Code written inside the callback ends up in moduleCode, and section documentation ends up in
  // sectionDocs, so both can be checked after one run.
  return {codegen::codeToText(m.moduleCode), m.sectionDocs};
}

gir::Documentation docOf(std::optional<std::string> text, std::optional<std::string> since = std::nullopt) {
  return gir::Documentation{std::move(text), std::move(since)};
}

TEST(WriteHaddock, LinesWithTheirOpening) {
  struct Case {
    P position;
    std::string text;
    std::string lines;
  };
  // The first line takes -- | before the symbol or -- ^ after it, and later lines take plain -- .
  // Empty text writes nothing, while a lone line feed still writes one opening line. Spaces are
  // not stripped, as x with its surrounding blanks shows.
  const std::vector<Case> cases = {
      {P::DocBeforeSymbol, "", ""},
      {P::DocBeforeSymbol, "\n", "-- | \n"},
      {P::DocBeforeSymbol, "a\n\nb\n", "-- | a\n-- \n-- b\n"},
      {P::DocAfterSymbol, " x \n  y", "-- ^  x \n--   y\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(written([&](codegen::CodeGen& cg) { writeHaddock(cg, c.position, c.text); }).code, c.lines) << c.text;
}

TEST(WriteDocumentation, RenderedTextSinceVersionAndNoDescription) {
  struct Case {
    gir::Documentation doc;
    std::string lines;
  };
  // Missing text gives an italic placeholder. A since version adds a blank comment line and an
  // italic Since line. Present text is parsed and formatted, so gtk_init(), %TRUE and @user_data
  // become code, P.True and a camel-cased parameter.
  const std::vector<Case> cases = {
      {docOf(std::nullopt), "-- | /No description available in the introspection data./\n"},
      {docOf(std::nullopt, "3.10"),
       "-- | /No description available in the introspection data./\n-- \n-- /Since: 3.10/\n"},
      {docOf("Calls gtk_init() *once*."), "-- | Calls @/gtk_init()/@ *once*.\n"},
      {docOf("Shows %TRUE for @user_data, see #GtkWidget::destroy."),
       "-- | Shows 'P.True' for /@userData@/, see @/GtkWidget::destroy/@.\n"},
      {docOf("a\n\nb", "2.4"), "-- | a\n-- \n-- b\n-- \n-- /Since: 2.4/\n"},
      // A present text that renders empty writes nothing.
      {docOf(""), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(written([&](codegen::CodeGen& cg) { writeDocumentation(cg, P::DocBeforeSymbol, c.doc); }).code,
              c.lines)
        << c.doc.rawDocText.value_or("(none)");
}

TEST(WriteDocumentation, LinksResolveAgainstTheNamespacesDocumentation) {
  const auto write = [](codegen::CodeGen& cg) { writeDocumentation(cg, P::DocAfterSymbol, docOf("[x](a.html)")); };
  // Without an override, the base is the default prefix plus gdk/stable. resolveDocURL then adds
  // the one slash before a.html.
  EXPECT_EQ(written(write).code, "-- ^ <" + std::string(kDefaultDocsPrefix) + "gdk/stable/a.html x>\n");
  EXPECT_EQ(written(write, {{"Gdk", "https://docs.example/gdk4/"}}).code,
            "-- ^ <https://docs.example/gdk4/a.html x>\n");
}

TEST(AddSectionDocumentation, AppendsWithoutSeparator) {
  const codegen::HaddockSection section = codegen::ToplevelSection{};
  const Written w = written([&](codegen::CodeGen& cg) {
    // Section texts are concatenated directly, so one and two give onetwo. The second text's since
    // note follows after two line feeds, and the module code stays empty.
    addSectionDocumentation(cg, section, docOf("one"));
    addSectionDocumentation(cg, section, docOf("two", "1.0"));
  });
  EXPECT_EQ(w.code, "");
  EXPECT_EQ(w.sections.at(section), "onetwo\n\n/Since: 1.0/");
}

TEST(DeprecatedPragma, OneLineListOfStringLiterals) {
  struct Case {
    std::optional<gir::DeprecationInfo> deprecation;
    std::string lines;
  };
  // No deprecation info writes nothing. Otherwise the version becomes "(Since version X)", and
  // each line of the message is rendered separately and written as its own Haskell string literal.
  // Haddock escaping runs first, so the quote and slash get backslashes, and literal escaping then
  // doubles those backslashes. A non-ASCII character becomes a decimal escape, with \& keeping the
  // next digit apart. The message is split into lines before parsing, so |[ and ]| stay separate
  // literal lines.
  const std::vector<Case> cases = {
      {std::nullopt, ""},
      {gir::DeprecationInfo{}, "{-# DEPRECATED foo [] #-}\n"},
      {gir::DeprecationInfo{"2.4", std::nullopt}, "{-# DEPRECATED foo [\"(Since version 2.4)\"] #-}\n"},
      {gir::DeprecationInfo{"2.4", "Use gtk_x().\n\"Quoted\" a/b"},
       "{-# DEPRECATED foo [\"(Since version 2.4)\",\"Use @/gtk_x()/@.\",\"\\\\\\\"Quoted\\\\\\\" a\\\\/b\"] #-}\n"},
      {gir::DeprecationInfo{std::nullopt, "\xc3\xa9" "1"}, "{-# DEPRECATED foo [\"\\233\\&1\"] #-}\n"},
      {gir::DeprecationInfo{std::nullopt, "|[\nx\n]|"}, "{-# DEPRECATED foo [\"|[\",\"x\",\"]|\"] #-}\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(written([&](codegen::CodeGen& cg) { deprecatedPragma(cg, "foo", c.deprecation); }).code, c.lines);
}

TEST(WriteReturnDocumentation, ResultTextAndThrowsNote) {
  const std::string note = "/(Can throw 'Data.GI.Base.GError.GError')/";
  struct Case {
    std::optional<std::string> text;
    bool throws;
    bool skipReturn;
    std::string lines;
  };
  // skipReturn drops the Returns text but keeps the throws note, which goes after a space on the
  // last line. Missing text without throws writes nothing, while empty present text still writes a
  // Returns line. The 9.9 since version never appears in any expected output.
  const std::vector<Case> cases = {
      {"The result", false, true, ""},
      {"The result", true, true, "-- ^ " + note + "\n"},
      {"The result", false, false, "-- ^ __Returns:__ The result\n"},
      {"a\nb", true, false, "-- ^ __Returns:__ a\n-- b " + note + "\n"},
      {std::nullopt, false, false, ""},
      {std::nullopt, true, false, "-- ^ " + note + "\n"},
      {"", false, false, "-- ^ __Returns:__ \n"},
  };
  for (const Case& c : cases) {
    gir::Callable callable{};
    callable.returnDocumentation = docOf(c.text, "9.9");
    callable.callableThrows = c.throws;
    EXPECT_EQ(written([&](codegen::CodeGen& cg) { writeReturnDocumentation(cg, callable, c.skipReturn); }).code,
              c.lines)
        << c.text.value_or("(none)") << c.throws << c.skipReturn;
  }
}

TEST(WriteArgDocumentation, NameThenText) {
  gir::Arg arg{"user_data",  gir::basic(gir::BasicType::TPtr), std::nullopt, gir::Direction::DirectionIn, false, {},
               gir::Scope::ScopeTypeInvalid, -1, -1, false, false, gir::Transfer::TransferNothing};
  arg.argDoc = docOf("Data", "1.0");
  // The argument name is camel-cased into an italic code reference before the text, and its since
  // version is not written.
  EXPECT_EQ(written([&](codegen::CodeGen& cg) { writeArgDocumentation(cg, arg); }).code,
            "-- ^ /@userData@/: Data\n");
  arg.argDoc = docOf(std::nullopt, "1.0");
  // Without text nothing is written, even though a since version is present.
  EXPECT_EQ(written([&](codegen::CodeGen& cg) { writeArgDocumentation(cg, arg); }).code, "");
}

}  // namespace
}  // namespace corvane::doc
