#include "doc/symbol_refs.h"

#include <gtest/gtest.h>

#include "doc/doc_test_util.h"
#include "doc/token_loop.h"

namespace corvane::doc {
namespace {

using namespace codegen;
using namespace test;

TEST(NameClasses, AsciiOnly) {
  struct Case {
    NameClass cls;
    size_t members;
  };
  for (const auto& [cls, members] : std::vector<Case>{{NameClass::CIdentifier, 63},
                                                      {NameClass::DashedIdentifier, 64},
                                                      {NameClass::Namespace, 52},
                                                      {NameClass::DashedWord, 53}}) {
    size_t count = 0;
    for (unsigned c = 0; c < 256; ++c) count += inNameClass(cls, static_cast<unsigned char>(c));
    EXPECT_EQ(count, members);
  }
  EXPECT_TRUE(inNameClass(NameClass::DashedWord, '-'));
  EXPECT_FALSE(inNameClass(NameClass::DashedWord, '_'));
  EXPECT_TRUE(inNameClass(NameClass::DashedIdentifier, '7'));
  const std::string marked = std::string(startOfTextMarker) + "ab_1-c\u00e9";
  const DocText text(marked, Nesting{});
  EXPECT_EQ(nameRun(text, 2, NameClass::CIdentifier)->name, "ab_1");
  EXPECT_EQ(nameRun(text, 2, NameClass::DashedIdentifier)->name, "ab_1-c");
  EXPECT_EQ(nameRun(text, 2, NameClass::Namespace)->name, "ab");
  EXPECT_EQ(nameRun(text, 6, NameClass::DashedWord)->name, "-c");
  EXPECT_EQ(nameRun(text, 6, NameClass::DashedWord)->end, 8u);
  EXPECT_FALSE(nameRun(text, 6, NameClass::CIdentifier));
  EXPECT_FALSE(nameRun(text, 8, NameClass::DashedWord));
  EXPECT_FALSE(nameRun(text, 0, NameClass::CIdentifier));
}

TEST(OldFunctionRef, WordsAndCalls) {
  expectParses({
      {"gtk_widget_show()", {Fn("gtk_widget_show")}},
      {"g_object_unref().", {Fn("g_object_unref"), L(".")}},
      {"gtk_widget_show ()", {L("gtk_widget_show ()")}},
      {"f(x) f(", {L("f(x) f(")}},
      {"GTK_IS_WIDGET() 3D() 2024", {Fn("GTK_IS_WIDGET"), L(" "), Fn("3D"), L(" 2024")}},
      {"foo-bar()", {L("foo-"), Fn("bar")}},
      {"caf\u00e9()", {L("caf\u00e9()")}},
  });
}

// The token loop relies on what no reference starts with: the later
// alternatives must still see these characters.
TEST(SymbolReferenceAlternatives, ContractOnFirstCharacters) {
  const auto refs = symbolReferenceAlternatives();
  ASSERT_FALSE(refs.empty());
  EXPECT_EQ(refs.front().name, "parseOldFunctionRef");
  const auto all = tokenAlternatives();
  for (size_t i = 0; i < refs.size(); ++i) {
    EXPECT_EQ(all[i].name, refs[i].name);
    for (unsigned b = 0x80; b < 256; ++b) EXPECT_FALSE(refs[i].first.has(static_cast<unsigned char>(b))) << refs[i].name;
    for (const char c : std::string_view("\n\\`|!<")) EXPECT_FALSE(refs[i].first.has(static_cast<unsigned char>(c)));
  }
}

}  // namespace
}  // namespace corvane::doc
