// The wrapper function: its head, the dispatch of each argument, the call
// and the exception frame of throwing calls.
#include "gen/callable/callable_body.h"

#include <gtest/gtest.h>

#include "gen/wrapper_fixture.h"

namespace corvane::gen::wrapper_testing {
namespace {

using marshal::ExposeClosures;

std::string body(const std::string& name, const Callable& c) {
  return text([&](CodeGen& cg) {
    EXPECT_EQ(genCallableBody(cg, Name{"Test", name}, KnownForeignSymbol{"test_" + name}, c,
                              ExposeClosures::WithoutClosures),
              codegen::lowerName(Name{"Test", name}));
  });
}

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
