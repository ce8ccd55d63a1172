/*
 * Tests the three declarations a callback's types are made of: the C-side type C_X from
 * genCallbackCType, the foreign "wrapper" import mk_X from genWrapperAllocator, and the
 * Haskell-side type from genHaskellCallbackType. cType and hType render one declaration through
 * the fixture's text helper. cType also checks that genCallbackCType returns the name
 * codegen::callbackCType gives. Giving an object name switches the C type to the signal form.
 */
#include "gen/types/callback_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen/symbol_naming.h"
#include "gen/wrapper_fixture.h"

namespace corvane::gen {
// A namespace of its own keeps the file's names apart from those of the other
// files of its unity batch.
namespace callback_types_test {
namespace {

using namespace wrapper_testing;
using marshal::ExposeClosures;

std::string cType(const Callable& c, const std::string& name = "X",
                  const std::optional<std::string>& object = std::nullopt) {
  // The assertion inside the lambda checks the returned type name while the text is being
  // rendered.
  return text([&](CodeGen& cg) { EXPECT_EQ(genCallbackCType(cg, "X", c, name, object), codegen::callbackCType(name)); });
}

TEST(CallbackCType, CallbackWithoutAnythingIsJustIO) {
  EXPECT_EQ(cType(callable({})),
            "-- | Type for the callback on the (unwrapped) C side.\n"
            "type C_X =\n"
            "    IO ()\n"
            "\n");
}

TEST(CallbackCType, ArgumentsByDirectionThenErrorThenResult) {
  // Covers in, out, inout, and a caller-allocated out argument, plus a Boolean result and the
  // throwing flag.
  const Callable c = callable({arg("n", kInt), arg("o", kInt, Direction::DirectionOut),
                               arg("io", kInt, Direction::DirectionInout),
                               callerAllocated(arg("r", iface("Rect"), Direction::DirectionOut))},
                              bt(BasicType::TBoolean), true);
  // Out and inout values come as Ptr Int32, the caller-allocated struct as one Ptr, and the error
  // slot follows every argument. The Boolean result is CInt.
  EXPECT_EQ(cType(c),
            "-- | Type for the callback on the (unwrapped) C side.\n"
            "type C_X =\n"
            "    Int32 ->\n"
            "    Ptr Int32 ->\n"
            "    Ptr Int32 ->\n"
            "    Ptr Test.Rect.Rect ->\n"
            "    Ptr (Ptr GError) ->\n"
            "    IO CInt\n"
            "\n");
}

TEST(CallbackCType, SignalFormTakesTheObjectAndUserDataAndIsNotExported) {
  // With an object the type starts with Ptr Button and ends with Ptr () for user_data, and it has
  // no doc comment.
  const Outcome o = run([&](CodeGen& cg) {
    genCallbackCType(cg, "x", callable({arg("n", kInt)}), "ButtonXCallback", std::string("Button"));
  });
  EXPECT_EQ(o.text,
            "type C_ButtonXCallback =\n"
            "    Ptr Button ->                           -- object\n"
            "    Int32 ->\n"
            "    Ptr () ->                               -- user_data\n"
            "    IO ()\n"
            "\n");
}

TEST(CallbackCType, QualifiedNameKeepsItsModule) {
  EXPECT_TRUE(module_testing::contains(cType(callable({}), "Mod.X"), "type Mod.C_X =\n"));
  // The last argument true means mk_ is not exported.
  EXPECT_EQ(text([](CodeGen& cg) { genWrapperAllocator(cg, "X", "Mod.X", true); }),
            "-- | Generate a function pointer callable from C code, from a `Mod.C_X`.\n"
            "foreign import ccall \"wrapper\"\n"
            "    Mod.mk_X :: Mod.C_X -> IO (FunPtr Mod.C_X)\n"
            "\n");
}

TEST(CallbackCType, ExportsFollowTheFlag) {
  // Builds a module with both declarations so that the flag shows in the export list.
  const auto exports = [](bool noExport) {
    const codegen::ModuleInfo m = module_testing::genIn(wrapperAPIs(), Name{"Test", "Callback"}, [&](CodeGen& cg) {
      genCallbackCType(cg, "X", callable({}), "X", std::nullopt);
      genWrapperAllocator(cg, "X", "X", noExport);
    });
    return module_testing::exportSymbols(m);
  };
  EXPECT_EQ(exports(false), (std::vector<std::string>{"C_X", "mk_X"}));
  EXPECT_EQ(exports(true), (std::vector<std::string>{"C_X"}));
}

std::string hType(const Callable& c, ExposeClosures expose = ExposeClosures::WithoutClosures, bool noSynonym = false) {
  return text([&](CodeGen& cg) { genHaskellCallbackType(cg, "X", c, "X", expose, noSynonym, {}); });
}

TEST(HaskellCallbackType, NoArgumentsNoPrefix) {
  EXPECT_EQ(hType(callable({})),
            "-- | /No description available in the introspection data./\n"
            "type X =\n"
            "    IO ()\n"
            "\n"
            "-- | A convenience synonym for @`Nothing` :: `Maybe` `X`@.\n"
            "noX :: Maybe X\n"
            "noX = Nothing\n"
            "\n");
}

TEST(HaskellCallbackType, ArgumentsNullabilityAndResults) {
  // The nullable text becomes Maybe T.Text and the nullable pointer stays Ptr (). The out argument
  // joins the result tuple, and noSynonym drops noX.
  const Callable c = callable({nullable(arg("s", kText)), nullable(arg("p", kPtr)), arg("o", kInt, Direction::DirectionOut)},
                              bt(BasicType::TBoolean));
  EXPECT_EQ(hType(c, ExposeClosures::WithoutClosures, true),
            "-- | /No description available in the introspection data./\n"
            "type X =\n"
            "    Maybe T.Text\n"
            "    -> Ptr ()\n"
            "    -> IO ((Bool, Int32))\n"
            "\n");
}

TEST(HaskellCallbackType, WithClosuresNamesAndShowsTheUserData) {
  const Arg data = userData();
  const Callable c = callable({arg("b", kInt), data});
  // The closure form is named X_WithClosures and shows the user data as Ptr ().
  EXPECT_EQ(hType(c, ExposeClosures::WithClosures),
            "-- | /No description available in the introspection data./\n"
            "type X_WithClosures =\n"
            "    Int32\n"
            "    -> Ptr ()\n"
            "    -> IO ()\n"
            "\n"
            "-- | A convenience synonym for @`Nothing` :: `Maybe` `X_WithClosures`@.\n"
            "noX_WithClosures :: Maybe X_WithClosures\n"
            "noX_WithClosures = Nothing\n"
            "\n");
  // The plain form hides the user data, leaving only b.
  EXPECT_TRUE(module_testing::contains(hType(c), "type X =\n    Int32\n    -> IO ()\n"));
}

}  // namespace
}  // namespace callback_types_test
}  // namespace corvane::gen
