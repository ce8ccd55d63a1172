#include "gen/types/callback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gen/wrapper_fixture.h"
#include "util/text.h"

namespace corvane::gen {
// A namespace of its own keeps the file's names apart from those of the other
// files of its unity batch.
namespace callback_test {
namespace {

using namespace wrapper_testing;
using module_testing::contains;
using module_testing::exportSymbols;

codegen::ModuleInfo callbackModule(const Callable& c) {
  gir::Callback cb{};
  cb.cbCallable = c;
  return module_testing::genIn(wrapperAPIs(), Name{"Test", "Callback"},
                               [&](CodeGen& cg) { genCallback(cg, Name{"Test", "Cb"}, cb); });
}

std::string header(const Callable& c) {
  const std::string dump = util::ppShow(c);
  return "-- callback Cb\n{- " + dump + "\n-}\n";
}

TEST(CallbackModule, PlainCallbackHasEveryPieceInOrder) {
  const codegen::ModuleInfo m = callbackModule(callable({arg("b", kInt)}));
  const std::string t = module_testing::text(m);
  EXPECT_EQ(t.substr(0, header(callable({arg("b", kInt)})).size()), header(callable({arg("b", kInt)})));
  EXPECT_TRUE(contains(t, "-- | Wrap the callback into a `GClosure`.\n"
                          "genClosure_Cb :: MonadIO m => Cb -> m (GClosure C_Cb)\n"
                          "genClosure_Cb cb = liftIO $ do\n"
                          "    let cb' = wrap_Cb Nothing cb\n"
                          "    mk_Cb cb' >>= B.GClosure.newGClosure\n"));
  EXPECT_EQ(exportSymbols(m),
            (std::vector<std::string>{"C_Cb", "dynamic_Cb", "mk_Cb", "Cb", "noCb", "genClosure_Cb", "wrap_Cb"}));
  EXPECT_FALSE(contains(t, "drop_closures_"));
}

TEST(CallbackModule, ClosureDropperPassesTheArgumentsItKeeps) {
  const codegen::ModuleInfo onlyData = callbackModule(callable({userData()}));
  EXPECT_TRUE(contains(module_testing::text(onlyData), "drop_closures_Cb :: Cb -> Cb_WithClosures\n"
                                                       "drop_closures_Cb _f _ = _f \n"));
  const codegen::ModuleInfo m = callbackModule(callable({userData(), arg("b", kInt)}));
  EXPECT_TRUE(contains(module_testing::text(m), "drop_closures_Cb _f _ b = _f b\n"));
  EXPECT_EQ(exportSymbols(m), (std::vector<std::string>{"C_Cb", "dynamic_Cb", "mk_Cb", "Cb", "noCb",
                                                        "Cb_WithClosures", "noCb_WithClosures", "drop_closures_Cb",
                                                        "genClosure_Cb", "wrap_Cb"}));
}

TEST(CallbackModule, ThrowingCallbackHasNoHaskellToCDirection) {
  const codegen::ModuleInfo m = callbackModule(callable({arg("b", kInt)}, std::nullopt, true));
  const std::string t = module_testing::text(m);
  EXPECT_TRUE(contains(t, "noCb = Nothing\n\n"
                          "-- No Haskell->C wrapper generated since the function throws.\n\n"));
  EXPECT_EQ(exportSymbols(m), (std::vector<std::string>{"C_Cb", "dynamic_Cb", "mk_Cb", "Cb", "noCb"}));
}

TEST(CallbackModule, SkippedReturnWritesOnlyTheDeclaration) {
  Callable c = callable({}, bt(BasicType::TBoolean));
  c.skipReturn = true;
  const codegen::ModuleInfo m = callbackModule(c);
  const std::string dump = util::ppShow(c);
  EXPECT_EQ(module_testing::text(m), header(c) + "-- XXX Skipping callback Cb\n"
                                                 "{- Callbacks skipping return unsupported :\n" +
                                         util::ppShow(Name{"Test", "Cb"}) + "\n" + dump + "-}\n\n");
  EXPECT_TRUE(exportSymbols(m).empty());
}

TEST(CallbackModule, FailureLeavesTheHeaderAndTheError) {
  const Callable c = callable({arg("h", gir::TGHash{kInt, kInt})});
  const codegen::ModuleInfo m = callbackModule(c);
  const std::string t = module_testing::text(m);
  EXPECT_EQ(t.substr(0, header(c).size()), header(c));
  EXPECT_TRUE(util::startsWith(t.substr(header(c).size()),
                               "-- XXX Could not generate callback wrapper for Cb\n-- Not implemented: GHashTable"))
      << t;
  EXPECT_TRUE(exportSymbols(m).empty());
}

TEST(CallbackModule, DeclarationDumpCannotOpenOrCloseABlockComment) {
  Callable c = callable({});
  c.callableDocumentation.rawDocText = "x = {-1, 0}; -}";
  EXPECT_TRUE(contains(module_testing::text(callbackModule(c)), "x = { -1, 0}; - }"));
}

}  // namespace
}  // namespace callback_test
}  // namespace corvane::gen
