/*
 * Checks how documentation and deprecation data are read from a GIR element, and how they and
 * allocation info print in the record text of tshow. Each query case builds its element with the
 * fixture's element(), which adds the core, c and glib namespace declarations, then compares the
 * query's result with an expected value.
 */
#include "gir/documentation.h"

#include <gtest/gtest.h>

#include "gir_fixture.h"

using namespace corvane::gir;
using namespace corvane::gir::testing;
using corvane::util::tshow;

TEST(Documentation, Query) {
  struct Case {
    std::string xml;
    Documentation expected;
  };
  // Only the first doc element is read, and its text stops at a comment ("a<!-- c -->b" gives
  // "a"). A doc holding only a child element gives no text. glib:version does not set
  // sinceVersion, while a doc in the glib namespace is still read.
  const std::vector<Case> cases = {
      {"<f version=\"2.4\"><doc>first</doc><doc>second</doc></f>", {"first", "2.4"}},
      {"<f><doc>a<!-- c -->b</doc></f>", {"a", std::nullopt}},
      {"<f version=\"1.0\"/>", {std::nullopt, "1.0"}},
      {"<f glib:version=\"1.0\"><doc><b/></doc></f>", {std::nullopt, std::nullopt}},
      {"<f><glib:doc>foreign</glib:doc></f>", {"foreign", std::nullopt}},
  };
  // Streaming the XML after each check names the failing case in the test output.
  for (const auto& c : cases) EXPECT_EQ(queryDocumentation(*element(c.xml)), c.expected) << c.xml;
  // Quotes inside the text are printed with backslashes, a present value as Just and an empty
  // optional as Nothing.
  EXPECT_EQ(tshow(Documentation{"say \"hi\"", std::nullopt}),
            "Documentation {rawDocText = Just \"say \\\"hi\\\"\", sinceVersion = Nothing}");
}

// The cases show ordering by rawDocText before sinceVersion: with equal empty text, version "1"
// sorts before "2".
TEST(Documentation, Ordering) {
  EXPECT_LT((Documentation{std::nullopt, "1"}), (Documentation{std::nullopt, "2"}));
  // An empty rawDocText sorts before any present one, even "", so version "9" does not decide
  // here.
  EXPECT_LT((Documentation{std::nullopt, "9"}), (Documentation{"", std::nullopt}));
}

TEST(Deprecation, Query) {
  struct Case {
    std::string xml;
    std::optional<DeprecationInfo> expected;
  };
  // The deprecated attribute decides on its own: "0" still yields a DeprecationInfo, and without
  // the attribute a version and message are ignored.
  const std::vector<Case> cases = {
      {"<f deprecated=\"0\"/>", DeprecationInfo{std::nullopt, std::nullopt}},
      {"<f deprecated=\"1\" deprecated-version=\"3.10\"><doc-deprecated>Use g</doc-deprecated></f>",
       DeprecationInfo{"3.10", "Use g"}},
      {"<f deprecated-version=\"3.10\"><doc-deprecated>Use g</doc-deprecated></f>", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(queryDeprecated(*element(c.xml)), c.expected) << c.xml;
  // An optional record prints inside parentheses after Just.
  EXPECT_EQ(tshow(std::optional<DeprecationInfo>(DeprecationInfo{"3.10", std::nullopt})),
            "Just (DeprecationInfo {deprecatedSinceVersion = Just \"3.10\", deprecationMessage = Nothing})");
}

TEST(AllocationInfo, TextualForms) {
  EXPECT_EQ(tshow(unknownAllocationInfo()),
            "AllocationInfo {allocCalloc = AllocationOpUnknown, allocCopy = AllocationOpUnknown, allocFree = "
            "AllocationOpUnknown}");
  // Fields print in calloc, copy, free order; a named op prints as AllocationOp with its quoted
  // name.
  const AllocationInfo named{AllocationOpNamed{"g_new0"}, AllocationOpUnknown{}, AllocationOpNamed{"g_free"}};
  EXPECT_EQ(tshow(named),
            "AllocationInfo {allocCalloc = AllocationOp \"g_new0\", allocCopy = AllocationOpUnknown, allocFree = "
            "AllocationOp \"g_free\"}");
  EXPECT_EQ(tshow(std::optional<AllocationOp>(AllocationOpNamed{"f"})), "Just (AllocationOp \"f\")");
}
