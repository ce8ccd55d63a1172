// The wrapper entry points: resolvability, import names, foreign imports and
// dynamic wrappers.
#include "gen/callable/callable.h"

#include <gtest/gtest.h>

#include "gen/wrapper_fixture.h"
#include "marshal/c_types.h"

namespace corvane::gen::wrapper_testing {
namespace {

using module_testing::contains;

// A lowercase symbol stays as it is, and an uppercase one gets a leading underscore, because a
// Haskell function name cannot start with a capital. A name with an underscore after a capital, or
// with a character not allowed in Haskell, is escaped: the underscore becomes '5f and the hyphen
// '2d, as the expected strings show.
TEST(ImportName, SymbolOrUnderscoredSymbolOrEscaped) {
  EXPECT_EQ(importName("gtk_widget_show"), "gtk_widget_show");
  EXPECT_EQ(importName("XFree"), "_XFree");
  // Not "foo_bar", the name of the symbol foo_bar.
  EXPECT_EQ(importName("Foo_bar"), "_'Foo'5fbar");
  EXPECT_EQ(importName("fz-get"), "__'fz'2dget");
}

// Resolvability has three states: true generates the wrapper, false writes no text and reports an
// error that lets the run go on, and unknown ends the run.
TEST(GenCCallableWrapper, Resolvability) {
  Callable c = callable({});
  c.callableResolvable = false;
  const Outcome failed = run([&](CodeGen& cg) { genCCallableWrapper(cg, Name{"Test", "f"}, "test_f", c); });
  EXPECT_EQ(failed.error,
            "Bad introspection data: Could not resolve the symbol \u201ctest_f\u201d in the \u201cTest\u201d namespace, "
            "ignoring.");
  // A wrapper for an unresolvable symbol leaves nothing behind in the module text.
  EXPECT_EQ(failed.text, "");
  c.callableResolvable = std::nullopt;
  const std::string fatal = fatalText([&](CodeGen& cg) { genCCallableWrapper(cg, Name{"Test", "f"}, "test_f", c); });
  EXPECT_TRUE(contains(fatal, "Resolvability of \u201ctest_f\u201d unkown.")) << fatal;
}

// A callback becomes a FunPtr, an out integer becomes a Ptr cell, and a caller-allocated struct
// stays a single Ptr. The throwing flag adds a trailing Ptr (Ptr GError), and a gboolean comes
// back as CInt.
TEST(GenCCallableWrapper, ForeignImportLines) {
  const Callable c = callable({callbackArg("cb", iface("ClosureCallback"), Scope::ScopeTypeCall),
                               arg("count", kInt, Direction::DirectionOut),
                               callerAllocated(arg("rect", iface("Rect"), Direction::DirectionOut))},
                              bt(BasicType::TBoolean), true);
  const std::string wrapper = text([&](CodeGen& cg) { genCCallableWrapper(cg, Name{"Test", "f"}, "test_f", c); });
  EXPECT_TRUE(contains(
      wrapper,
      "\n\nforeign import ccall \"test_f\" test_f :: \n"
      "    FunPtr Test.Callbacks.C_ClosureCallback -> -- cb : TInterface (Name {namespace = \"Test\", name = "
      "\"ClosureCallback\"})\n"
      "    Ptr Int32 ->                            -- count : TBasicType TInt\n"
      "    Ptr Test.Rect.Rect ->                   -- rect : TInterface (Name {namespace = \"Test\", name = \"Rect\"})\n"
      "    Ptr (Ptr GError) ->                     -- error\n"
      "    IO CInt\n"
      "\n"
      "-- | /No description available in the introspection data./\n"
      "f ::\n"))
      << wrapper;
  // The call names no error argument, leaving the trailing GError parameter to propagateGError,
  // and the CInt result is dropped with _.
  EXPECT_TRUE(contains(wrapper, "_ <- propagateGError $ test_f cb' count rect\n")) << wrapper;
}

// A length that C takes through a pointer: the count of the list given is
// poked into a cell for an array passed in; for the array returned, C writes
// it and the wrapper reads it back.
TEST(GenCCallableWrapper, LengthsCTakesThroughAPointer) {
  // The introspected type is TSize, but the C type gsize* makes C take the length through a
  // pointer; readCallableCTypes reads these C types into the callable.
  const Arg length = withCType(arg("n_values", bt(BasicType::TSize)), "gsize*");
  const Callable in = marshal::readCallableCTypes(
      wrapperAPIs(), callable({withCType(arg("values", cArray(1, bt(BasicType::TDouble))), "const gdouble*"), length},
                              bt(BasicType::TDouble)));
  const std::string sum = text([&](CodeGen& cg) { genCCallableWrapper(cg, Name{"Test", "sum"}, "test_sum", in); });
  // For the array passed in, the length is bound from the list, poked into a fresh cell, and the
  // cell is passed to C.
  EXPECT_TRUE(contains(sum, "    let nValues = fromIntegral $ P.length values\n"
                            "    values' <- (packMapStorableArray realToFrac) values\n"
                            "    nValues' <- allocMem :: IO (Ptr FCT.CSize)\n"
                            "    poke nValues' nValues\n"
                            "    result <- test_sum values' nValues'\n"))
      << sum;
  // Index 0 names n_values. returnCType must be set before readCallableCTypes so that the result's
  // C type is read as well.
  Callable returned = callable({length}, cArray(0, bt(BasicType::TDouble)));
  returned.returnCType = "gdouble*";
  returned = marshal::readCallableCTypes(wrapperAPIs(), returned);
  const std::string make =
      text([&](CodeGen& cg) { genCCallableWrapper(cg, Name{"Test", "make"}, "test_make", returned); });
  // For the array returned, the cell is allocated empty, C fills it during the call, and the
  // peeked value nValues' then sizes the unpacking of the result.
  EXPECT_TRUE(contains(make, "    nValues <- allocMem :: IO (Ptr FCT.CSize)\n"
                             "    result <- test_make nValues\n"
                             "    nValues' <- peek nValues\n"))
      << make;
  EXPECT_TRUE(contains(make, "(unpackMapStorableArrayWithLength realToFrac nValues') result\n")) << make;
}

TEST(GenCCallableWrapper, SymbolWithoutUnderscoreAndUnloadedTypes) {
  const std::string wrapper =
      text([](CodeGen& cg) { genCCallableWrapper(cg, Name{"Test", "free"}, "XFree", callable({}, kInt)); });
  // The escaped import name _XFree is used both in the foreign import and at the call site.
  EXPECT_TRUE(contains(wrapper, "foreign import ccall \"XFree\" _XFree :: \n    IO Int32\n")) << wrapper;
  EXPECT_TRUE(contains(wrapper, "    result <- _XFree\n")) << wrapper;
  // A type that loading left out (not introspectable) is an input problem
  // that ends the run.
  EXPECT_NE(fatalText([](CodeGen& cg) {
              // The list's element interface Missing is absent from the API map, and this ends the
              // run instead of being reported as an error.
              genCCallableWrapper(cg, Name{"Test", "f"}, "test_f", callable({arg("x", gir::TGList{iface("Missing")})}));
            }).find("couldn't find API description for Test.Missing"),
            std::string::npos);
}

// The pointer comes first as __funPtr. The callback type is the _WithClosures variant, its
// user-data argument stays a Ptr () parameter, and the wrapper frees cb' after the call.
TEST(GenDynamicCallableWrapper, TakesThePointerAndEveryClosureArgument) {
  const Callable c = callable({callbackArg("cb", iface("ClosureCallback"), Scope::ScopeTypeCall, 1), arg("data", kPtr)});
  const std::string wrapper =
      text([&](CodeGen& cg) { genDynamicCallableWrapper(cg, Name{"Test", "Func"}, "C_Func", c); });
  EXPECT_TRUE(contains(wrapper, "--           , argClosure = 1\n")) << "the dump shows the callable as received";
  EXPECT_TRUE(contains(wrapper,
                       "\n\nforeign import ccall \"dynamic\" __dynamic_C_Func :: FunPtr C_Func -> C_Func\n"
                       "\n"
                       "-- | Given a pointer to a foreign C function, wrap it into a function callable from Haskell.\n"
                       "dynamic_Func ::\n"
                       "    (B.CallStack.HasCallStack, MonadIO m) =>\n"
                       "    FunPtr C_Func\n"
                       "    -> Test.Callbacks.ClosureCallback_WithClosures\n"
                       "    -> Ptr ()\n"
                       "    -> m ()\n"
                       "dynamic_Func __funPtr cb data_ = liftIO $ do\n"
                       "    cb' <- Test.Callbacks.mk_ClosureCallback (Test.Callbacks.wrap_ClosureCallback Nothing cb)\n"
                       "    (__dynamic_C_Func __funPtr) cb' data_\n"
                       "    safeFreeFunPtr $ castFunPtrToPtr cb'\n"
                       "    return ()\n"
                       "\n"))
      << wrapper;
}

}  // namespace
}  // namespace corvane::gen::wrapper_testing
