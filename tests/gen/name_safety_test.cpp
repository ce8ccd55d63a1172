// GIR names that the generated code must not write as they are: the crafted
// namespace of fixtures/typelib/Corvanenames-1.0.gir, whose arguments and C
// symbols are macro names of the preprocessor or no Haskell names, whose
// entries and methods would share Haskell names, and some of whose names are
// empty or hold "-", through loading and generation, then through GHC's
// preprocessing.
#include <gtest/gtest.h>

#include <string>

#include "gen/fixture_tree.h"

namespace corvane::gen {
// A namespace of its own keeps the file's names apart from those of the other
// files of its unity batch.
namespace name_safety_test {
namespace {

using codegen::ModuleInfo;
using fixture_tree::moduleText;

ModuleInfo corvanenamesTree() { return fixture_tree::fixtureTree("Corvanenames", "libcorvane-names.so"); }

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

size_t count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST(NameSafety, ThePreprocessorChangesNoLine) {
  fixture_tree::expectThePreprocessorChangesNoLine(corvanenamesTree());
}

// Variables and import names that no macro matches, the same at every use;
// the C symbol as it is in the literal; the argument names in comments
// through the comment guard.
TEST(NameSafety, MacroNamesAndSymbolsBecomeHaskellNames) {
  const std::string functions = moduleText(corvanenamesTree(), "Functions");
  EXPECT_TRUE(has(functions, "foreign import ccall \"__\\&LINE__\" _''5f'5fLINE'5f'5f :: \n"
                             "    Int32 ->                                -- __\\ASSEMBLER__ : TBasicType TInt\n"
                             "    Int32 ->                                -- VERSION\\_base : TBasicType TInt\n"))
      << functions;
  EXPECT_TRUE(has(functions, "typeName __ASSEMBLER___ vERSIONBase = liftIO $ do\n"
                             "    result <- _''5f'5fLINE'5f'5f __ASSEMBLER___ vERSIONBase\n"));
  // "fz-get" and "fz_get" keep apart.
  EXPECT_TRUE(has(functions, "foreign import ccall \"fz-get\" __'fz'2dget :: \n"));
  EXPECT_TRUE(has(functions, "    result <- __'fz'2dget\n"));
  EXPECT_TRUE(has(functions, "foreign import ccall \"fz_get\" fz_get :: \n"));
  EXPECT_TRUE(has(functions, "    result <- fz_get\n"));
}

// The first of two entries, fields or methods with one Haskell name is
// generated, the later leaves a comment naming both.
TEST(NameSafety, TheLaterOfTwoNamesIsLeftOut) {
  const ModuleInfo top = corvanenamesTree();
  std::vector<std::string> modules;
  for (const auto& [path, module] : codegen::moduleTreeIndex(top)) modules.push_back(codegen::dotModulePath(path));
  EXPECT_EQ(modules, (std::vector<std::string>{"Corvanenames", "Corvanenames.Flags", "Corvanenames.Functions",
                                               "Corvanenames.Objects", "Corvanenames.Objects.Widget",
                                               "Corvanenames.Structs", "Corvanenames.Structs.FooBar",
                                               "Corvanenames.Structs.Resampler"}));

  const std::string record = moduleText(top, "Structs.FooBar");
  EXPECT_TRUE(has(record, "-- XXX Skipping record foo_bar: its Haskell name FooBar is that of record FooBar\n\n"
                          "-- XXX Skipping callback Foo_bar: its Haskell name FooBar is that of record FooBar\n\n"
                          "-- XXX Skipping field FooBar:X: its Haskell name x is that of field FooBar:x\n\n"
                          "-- XXX Skipping method FooBar::getX: its Haskell name fooBarGetX is that of method "
                          "FooBar::get_x\n\n"
                          "-- | Memory-managed wrapper type.\nnewtype FooBar = FooBar (SP.ManagedPtr FooBar)\n"))
      << record;
  EXPECT_EQ(count(record, "newtype FooBar "), 1u);
  // The field x keeps its accessors, attribute information and label.
  for (const char* once : {"\ngetFooBarX ::", "\nsetFooBarX ::", "\ndata FooBarXFieldInfo\n", "\nfooBar_x ::",
                           "'(\"x\", FooBarXFieldInfo)"})
    EXPECT_EQ(count(record, once), 1u) << once;
  EXPECT_TRUE(has(record, "type AttrLabel FooBarXFieldInfo = \"x\"\n"));
  EXPECT_EQ(count(record, "\nfooBarGetX ::"), 1u);
  EXPECT_TRUE(has(record, "foreign import ccall \"corvanenames_foo_bar_get_x\""));
  EXPECT_FALSE(has(record, "corvanenames_foo_bar_getx"));

  const std::string functions = moduleText(top, "Functions");
  EXPECT_TRUE(has(functions, "-- XXX Skipping function type_name: its Haskell name typeName is that of function "
                             "typeName\n"))
      << functions;
  EXPECT_EQ(count(functions, "\ntypeName ::"), 1u);
  EXPECT_FALSE(has(functions, "corvanenames_type_name"));
}

// A member, field, method, function or signal that the GIR leaves without a
// name is left out with a comment in the module where it would have been,
// and the rest of its type and namespace is generated; a method moved
// elsewhere without a name leaves nothing. Parameters named with "-" or
// with nothing get Haskell variables all the same.
TEST(NameSafety, ItemsWithoutNamesAreLeftOutWithAComment) {
  const ModuleInfo top = corvanenamesTree();
  const std::string tail = ": its name in the GIR is empty\n";

  const std::string record = moduleText(top, "Structs.Resampler");
  EXPECT_TRUE(has(record, "-- XXX Skipping field 1 of record Resampler" + tail +
                              "\n-- XXX Skipping method corvanenames_resampler_reset of record Resampler" + tail))
      << record;
  EXPECT_TRUE(has(record, "\ngetResamplerRate ::"));
  EXPECT_TRUE(has(record, "resamplerScale self byFactor arg'2 = liftIO $ do\n"));
  EXPECT_FALSE(has(record, "corvanenames_resample "));
  EXPECT_EQ(count(record, "corvanenames_resampler_reset"), 1u);

  const std::string flags = moduleText(top, "Flags");
  EXPECT_TRUE(has(flags, "-- XXX Skipping member CORVANENAMES_HINTS_DISCARD of flags Hints" + tail)) << flags;
  EXPECT_TRUE(has(flags, "data Hints = \n      HintsKeep\n")) << flags;

  const std::string functions = moduleText(top, "Functions");
  EXPECT_TRUE(has(functions, "-- XXX Skipping function corvanenames_unnamed of namespace Corvanenames" + tail))
      << functions;
  EXPECT_EQ(count(functions, "corvanenames_unnamed"), 1u);
  EXPECT_TRUE(has(functions, "resample inRate arg'2 = liftIO $ do\n"));

  const std::string widget = moduleText(top, "Objects.Widget");
  EXPECT_TRUE(has(widget, "-- XXX Skipping signal 2 of object Widget" + tail)) << widget;
  EXPECT_TRUE(has(widget, "wrap_WidgetFromEmbedderCallback gi'cb gi'selfPtr embedderX arg'2 _ = do\n")) << widget;
}

}  // namespace
}  // namespace name_safety_test
}  // namespace corvane::gen
