#include "doc/haddock.h"

#include <gtest/gtest.h>

#include "codegen/code.h"

namespace corvane::doc {
namespace {

std::string written(RelativeDocPosition position, const std::string& text) {
  codegen::Config config;
  config.modName = "Test";
  const codegen::ModuleInfo m = codegen::genCode(config, {}, codegen::toModulePath("Test"),
                                                 [&](codegen::CodeGen& cg) { writeHaddock(cg, position, text); });
  return codegen::codeToText(m.moduleCode);
}

TEST(WriteHaddock, LinesWithTheirOpening) {
  using P = RelativeDocPosition;
  struct Case {
    P position;
    std::string text;
    std::string lines;
  };
  const std::vector<Case> cases = {
      {P::DocBeforeSymbol, "", ""},
      {P::DocBeforeSymbol, "\n", "-- | \n"},
      {P::DocBeforeSymbol, "a\n\nb\n", "-- | a\n-- \n-- b\n"},
      {P::DocAfterSymbol, " x \n  y", "-- ^  x \n--   y\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(written(c.position, c.text), c.lines) << c.text;
}

}  // namespace
}  // namespace corvane::doc
