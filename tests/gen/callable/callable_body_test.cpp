// The wrapper function: its head, the dispatch of each argument, the call
// and the exception frame of throwing calls.
#include "gen/callable/callable_body.h"

#include <gtest/gtest.h>

#include "gen/wrapper_fixture.h"

namespace corvane::gen::wrapper_testing {
namespace {

using marshal::ExposeClosures;

// Generates a wrapper without closures for Test.name, calling the symbol test_name. It checks that
// the returned Haskell name is the lowered name and returns the generated text.
std::string body(const std::string& name, const Callable& c) {
  return text([&](CodeGen& cg) {
    EXPECT_EQ(genCallableBody(cg, Name{"Test", name}, KnownForeignSymbol{"test_" + name}, c,
                              ExposeClosures::WithoutClosures),
              codegen::lowerName(Name{"Test", name}));
  });
}

// With no parameters, the head is "getIt" followed by an empty parameter list, hence the two
// spaces before "=".
TEST(GenCallableBody, WithoutArguments) {
  EXPECT_EQ(body("get_it", callable({}, kInt)),
            "getIt ::\n"
            "    (B.CallStack.HasCallStack, MonadIO m) =>\n"
            "    m Int32\n"
            "getIt  = liftIO $ do\n"
            "    result <- test_get_it\n"
            "    return result\n"
            "\n");
}

// cb' is built from the Haskell callback before the call. onException runs the call and then frees
// the function pointer; its handler frees it as well, so the pointer is released whether or not
// the call throws.
TEST(GenCallableBody, ThrowingCallReleasesCallScopedCallbacksOnBothBranches) {
  EXPECT_EQ(body("with_cb", callable({callbackArg("cb", iface("Callback"), Scope::ScopeTypeCall)}, std::nullopt, true)),
            "withCb ::\n"
            "    (B.CallStack.HasCallStack, MonadIO m) =>\n"
            "    Test.Callbacks.Callback\n"
            "    -> m ()\n"
            "    -- ^ /(Can throw 'Data.GI.Base.GError.GError')/\n"
            "withCb cb = liftIO $ do\n"
            "    cb' <- Test.Callbacks.mk_Callback (Test.Callbacks.wrap_Callback Nothing cb)\n"
            "    onException (do\n"
            "        propagateGError $ test_with_cb cb'\n"
            "        safeFreeFunPtr $ castFunPtrToPtr cb'\n"
            "        return ()\n"
            "     ) (do\n"
            "        safeFreeFunPtr $ castFunPtrToPtr cb'\n"
            "        return ()\n"
            "     )\n"
            "\n");
}

// An argument of a throwing callback type is taken as a raw FunPtr of its C type, not as a Haskell
// function. The inout Int32 is allocated, poked, passed by pointer, peeked back after the call,
// freed, and then returned as the result of m.
TEST(GenCallableBody, InoutArgumentsAndThrowingCallbackTypes) {
  EXPECT_EQ(body("mixed", callable({arg("t", iface("ThrowingCallback")), arg("i", kInt, Direction::DirectionInout)})),
            "mixed ::\n"
            "    (B.CallStack.HasCallStack, MonadIO m) =>\n"
            "    FunPtr Test.Callbacks.C_ThrowingCallback\n"
            "    -> Int32\n"
            "    -> m (Int32)\n"
            "mixed t i = liftIO $ do\n"
            "    i' <- allocMem :: IO (Ptr Int32)\n"
            "    poke i' i\n"
            "    test_mixed t i'\n"
            "    i'' <- peek i'\n"
            "    freeMem i'\n"
            "    return i''\n"
            "\n");
}

// A C array without any size: a function packs the list it takes and frees
// the copy on both branches; the wrapper calling a C function of a callback
// type takes the C pointer, as the callback does, and passes it on.
TEST(GenCallableBody, ArrayWithoutSizeIsAListForAFunctionAndThePointerForADynamicWrapper) {
  // The -1 gives the array no length argument.
  const Arg array = arg("a", cArray(-1, kText));
  // For a function, the list is packed with packUTF8CArray. Its elements are freed by the list's
  // length and then the array itself is freed, on both branches of onException.
  EXPECT_EQ(body("take", callable({array}, std::nullopt, true)),
            "take ::\n"
            "    (B.CallStack.HasCallStack, MonadIO m) =>\n"
            "    [T.Text]\n"
            "    -> m ()\n"
            "    -- ^ /(Can throw 'Data.GI.Base.GError.GError')/\n"
            "take a = liftIO $ do\n"
            "    a' <- packUTF8CArray a\n"
            "    onException (do\n"
            "        propagateGError $ test_take a'\n"
            "        (mapCArrayWithLength (length a)) freeMem a'\n"
            "        freeMem a'\n"
            "        return ()\n"
            "     ) (do\n"
            "        (mapCArrayWithLength (length a)) freeMem a'\n"
            "        freeMem a'\n"
            "     )\n"
            "\n");
  // The dynamic wrapper with closures takes the FunPtr first and exposes both arrays as Ptr
  // CString, the nullable one as Maybe. Nothing is packed, so neither branch frees anything.
  const Callable c = callable({array, nullable(arg("n", cArray(-1, kText)))}, std::nullopt, true);
  EXPECT_EQ(text([&](CodeGen& cg) {
              genCallableBody(cg, Name{"Test", "Cb"}, DynamicForeignSymbol{{"__dynamic_C_Cb", "C_Cb"}}, c,
                              ExposeClosures::WithClosures);
            }),
            "dynamic_Cb ::\n"
            "    (B.CallStack.HasCallStack, MonadIO m) =>\n"
            "    FunPtr C_Cb\n"
            "    -> Ptr CString\n"
            "    -> Maybe (Ptr CString)\n"
            "    -> m ()\n"
            "    -- ^ /(Can throw 'Data.GI.Base.GError.GError')/\n"
            "dynamic_Cb __funPtr a n = liftIO $ do\n"
            "    maybeN <- case n of\n"
            "        Nothing -> return FP.nullPtr\n"
            "        Just jN -> do\n"
            "            return jN\n"
            "    onException (do\n"
            "        propagateGError $ (__dynamic_C_Cb __funPtr) a maybeN\n"
            "        return ()\n"
            "     ) (do\n"
            "        return ()\n"
            "     )\n"
            "\n");
}

// A nullable array without any size: its elements are freed by the length of
// the list inside the Maybe (none for Nothing), not by that of the Maybe.
TEST(GenCallableBody, NullableArrayWithoutSizeFreesByTheListsLength) {
  // P.maybe 0 P.length n gives 0 for Nothing, so mapCArrayWithLength frees no elements, and a Just
  // of three texts frees three.
  EXPECT_EQ(body("take_maybe", callable({nullable(arg("n", cArray(-1, kText)))}, std::nullopt, true)),
            "takeMaybe ::\n"
            "    (B.CallStack.HasCallStack, MonadIO m) =>\n"
            "    Maybe ([T.Text])\n"
            "    -> m ()\n"
            "    -- ^ /(Can throw 'Data.GI.Base.GError.GError')/\n"
            "takeMaybe n = liftIO $ do\n"
            "    maybeN <- case n of\n"
            "        Nothing -> return FP.nullPtr\n"
            "        Just jN -> do\n"
            "            jN' <- packUTF8CArray jN\n"
            "            return jN'\n"
            "    onException (do\n"
            "        propagateGError $ test_take_maybe maybeN\n"
            "        (mapCArrayWithLength (P.maybe 0 P.length n)) freeMem maybeN\n"
            "        freeMem maybeN\n"
            "        return ()\n"
            "     ) (do\n"
            "        (mapCArrayWithLength (P.maybe 0 P.length n)) freeMem maybeN\n"
            "        freeMem maybeN\n"
            "     )\n"
            "\n");
}

// An argument that appears in the callable's own list writes no code and comes back under its
// plain name. A callback argument whose direction is not in fails with a Not implemented error.
TEST(MarshalCallArgument, OmittedArgumentsAndCallbackDirections) {
  const Arg length = arg("n", kText);
  std::string name;
  EXPECT_EQ(text([&](CodeGen& cg) { name = marshalCallArgument(cg, {length}, length, ExposeClosures::WithoutClosures); }),
            "");
  EXPECT_EQ(name, "n");
  EXPECT_EQ(errorText([&](CodeGen& cg) {
              marshalCallArgument(cg, {}, arg("cb", iface("Callback"), Direction::DirectionOut),
                                  ExposeClosures::WithoutClosures);
            }),
            "Not implemented: Only callbacks with DirectionIn are supported");
}

}  // namespace
}  // namespace corvane::gen::wrapper_testing
