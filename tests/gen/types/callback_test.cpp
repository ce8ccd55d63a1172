/*
 * Tests genCallback on one callback Cb generated into module Test.Callback, checking the text and
 * the export list. Every module starts with "-- callback Cb" and a dump of the Callable in a block
 * comment. After it come the C type, dynamic_ and mk_, the Haskell type, the closure forms when
 * there is user data, and then genClosure_ and wrap_. A throwing callback drops the Haskell-to-C
 * part, a skipped return leaves only a note, and a failure leaves the header and its error. A
 * parameterised suite checks C arrays with no size.
 */
#include "gen/types/callback.h"

#include <gtest/gtest.h>

#include <ostream>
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
  // Only the callable is set; the rest of the record stays value-initialised.
  gir::Callback cb{};
  cb.cbCallable = c;
  return module_testing::genIn(wrapperAPIs(), Name{"Test", "Callback"},
                               [&](CodeGen& cg) { genCallback(cg, Name{"Test", "Cb"}, cb); });
}

// Rebuilds the header each module starts with, so tests can compare the module's prefix with it.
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
  // The exports follow the order in which the pieces are written.
  EXPECT_EQ(exportSymbols(m),
            (std::vector<std::string>{"C_Cb", "dynamic_Cb", "mk_Cb", "Cb", "noCb", "genClosure_Cb", "wrap_Cb"}));
  // With no user data argument no closure forms are written.
  EXPECT_FALSE(contains(t, "drop_closures_"));
}

TEST(CallbackModule, ClosureDropperPassesTheArgumentsItKeeps) {
  const codegen::ModuleInfo onlyData = callbackModule(callable({userData()}));
  // The dropper's "_" stands for the user data it drops; with nothing else to pass, _f is applied
  // to nothing.
  EXPECT_TRUE(contains(module_testing::text(onlyData), "drop_closures_Cb :: Cb -> Cb_WithClosures\n"
                                                       "drop_closures_Cb _f _ = _f \n"));
  const codegen::ModuleInfo m = callbackModule(callable({userData(), arg("b", kInt)}));
  // Arguments other than the user data are passed through under their own names.
  EXPECT_TRUE(contains(module_testing::text(m), "drop_closures_Cb _f _ b = _f b\n"));
  EXPECT_EQ(exportSymbols(m), (std::vector<std::string>{"C_Cb", "dynamic_Cb", "mk_Cb", "Cb", "noCb",
                                                        "Cb_WithClosures", "noCb_WithClosures", "drop_closures_Cb",
                                                        "genClosure_Cb", "wrap_Cb"}));
}

TEST(CallbackModule, ThrowingCallbackHasNoHaskellToCDirection) {
  // The third argument marks the callable as throwing.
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
  // The whole module is the header, the skip note, the dump of the name, and the dump of the
  // callable, in that order.
  EXPECT_EQ(module_testing::text(m), header(c) + "-- XXX Skipping callback Cb\n"
                                                 "{- Callbacks skipping return unsupported :\n" +
                                         util::ppShow(Name{"Test", "Cb"}) + "\n" + dump + "-}\n\n");
  EXPECT_TRUE(exportSymbols(m).empty());
}

TEST(CallbackModule, FailureLeavesTheHeaderAndTheError) {
  // A GHashTable argument is not implemented, so the wrapper cannot be generated.
  const Callable c = callable({arg("h", gir::TGHash{kInt, kInt})});
  const codegen::ModuleInfo m = callbackModule(c);
  const std::string t = module_testing::text(m);
  EXPECT_EQ(t.substr(0, header(c).size()), header(c));
  EXPECT_TRUE(util::startsWith(t.substr(header(c).size()),
                               "-- XXX Could not generate callback wrapper for Cb\n-- Not implemented: GHashTable"))
      << t;
  // A failed callback exports nothing, not even its C type.
  EXPECT_TRUE(exportSymbols(m).empty());
}

TEST(CallbackModule, DeclarationDumpCannotOpenOrCloseABlockComment) {
  Callable c = callable({});
  // The dump puts a blank inside "{-" and "-}": "{-1" becomes "{ -1" and "-}" becomes "- }".
  c.callableDocumentation.rawDocText = "x = {-1, 0}; -}";
  EXPECT_TRUE(contains(module_testing::text(callbackModule(c)), "x = { -1, 0}; - }"));
}

// A C array with no size at all, of any element type, is the C pointer in
// the callback's type and in the signature of the wrapper calling a C
// function of the type; both wrappers pass it on as it is, with nothing
// packed, unpacked, touched or freed.
struct UnsizedArrayCase {
  // The label names the case in test output through PrintTo below.
  const char* label;
  Type element;
  // The Haskell type text expected in every signature.
  const char* type;
};

// googletest uses this overload to print a parameter, so a failing case shows its label.
void PrintTo(const UnsizedArrayCase& c, std::ostream* os) { *os << c.label; }

class CallbackUnsizedArray : public ::testing::TestWithParam<UnsizedArrayCase> {};

TEST_P(CallbackUnsizedArray, IsTheCPointerPassedOn) {
  const UnsizedArrayCase& c = GetParam();
  // The -1 size given to cArray is the array with no size at all.
  const std::string t = module_testing::text(callbackModule(callable({arg("a", cArray(-1, c.element))})));
  const std::string type = c.type;
  // The same pointer type must appear in the C type, the Haskell type and dynamic_'s signature.
  EXPECT_TRUE(contains(t, "type C_Cb =\n    " + type + " ->\n    IO ()\n")) << t;
  EXPECT_TRUE(contains(t, "type Cb =\n    " + type + "\n    -> IO ()\n")) << t;
  EXPECT_TRUE(contains(t, "    FunPtr C_Cb\n    -> " + type + "\n    -> m ()\n"
                          "dynamic_Cb __funPtr a = liftIO $ do\n"
                          "    (__dynamic_C_Cb __funPtr) a\n"
                          "    return ()\n")) << t;
  // wrap_ hands the argument straight to the Haskell callback, with no conversion lines before the
  // call.
  EXPECT_TRUE(contains(t, "wrap_Cb gi'funptrptr gi'cb a = do\n"
                          "    gi'cb  a\n")) << t;
}

INSTANTIATE_TEST_SUITE_P(
    Elements, CallbackUnsizedArray,
    ::testing::Values(UnsizedArrayCase{"Float", bt(BasicType::TFloat), "Ptr CFloat"},
                      UnsizedArrayCase{"Bytes", bt(BasicType::TUInt8), "Ptr Word8"},
                      UnsizedArrayCase{"Text", kText, "Ptr CString"},
                      UnsizedArrayCase{"Object", iface("Widget"), "Ptr (Ptr Test.Widget.Widget)"},
                      UnsizedArrayCase{"SizedStruct", iface("Rect"), "Ptr Test.Rect.Rect"}));

}  // namespace
}  // namespace callback_test
}  // namespace corvane::gen
