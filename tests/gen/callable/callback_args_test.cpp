// Callback arguments made into C function pointers, and the user-data and
// destroy-notify arguments that go with them.
#include "gen/callable/callback_args.h"

#include <gtest/gtest.h>

#include "gen/wrapper_fixture.h"

namespace corvane::gen::wrapper_testing {
namespace {

using marshal::ExposeClosures;

// The API map is built once, on the first call, and kept for the rest of the program, so the
// returned reference stays valid; at throws std::out_of_range for an unknown name.
const gir::Callback& callbackNamed(const std::string& name) {
  static const APIMap apis = wrapperAPIs();
  return apis.at(Name{"Test", name}).as<load::APICallback>()->value;
}

// A call-scope callback needs no slot: the adapter gets Nothing, and the returned name is the
// converted cb'.
TEST(PrepareInCallback, AllocatorOverAdapterWithSlotAndDropper) {
  std::string name;
  EXPECT_EQ(text([&](CodeGen& cg) {
              name = prepareInCallback(cg, callbackArg("cb", iface("Callback"), Scope::ScopeTypeCall),
                                       callbackNamed("Callback"), ExposeClosures::WithoutClosures);
            }),
            "cb' <- Test.Callbacks.mk_Callback (Test.Callbacks.wrap_Callback Nothing cb)\n");
  EXPECT_EQ(name, "cb'");

  // The same async argument serves both the nullable case and, below, the non-nullable case with
  // exposed closures.
  const Arg async = callbackArg("cb", iface("ClosureCallback"), Scope::ScopeTypeAsync);
  EXPECT_EQ(text([&](CodeGen& cg) {
              name = prepareInCallback(cg, nullable(async), callbackNamed("ClosureCallback"),
                                       ExposeClosures::WithoutClosures);
            }),
            "maybeCb <- case cb of\n"
            "    Nothing -> return FP.nullFunPtr\n"
            "    Just jCb -> do\n"
            "        ptrcb <- callocMem :: IO (Ptr (FunPtr Test.Callbacks.C_ClosureCallback))\n"
            "        jCb' <- Test.Callbacks.mk_ClosureCallback (Test.Callbacks.wrap_ClosureCallback (Just ptrcb) "
            "(Test.Callbacks.drop_closures_ClosureCallback jCb))\n"
            "        poke ptrcb jCb'\n"
            "        return jCb'\n");
  // Because the argument is nullable, the value is built inside a case that yields nullFunPtr for
  // Nothing, and the bound name is maybeCb.
  EXPECT_EQ(name, "maybeCb");

  // Exposed closures: the Haskell function goes to the adapter unchanged.
  EXPECT_EQ(text([&](CodeGen& cg) {
              // An async callback gets a zeroed slot, which the adapter receives as Just ptrcb;
              // the new function pointer is poked into the slot only after mk_ has made it.
              prepareInCallback(cg, async, callbackNamed("ClosureCallback"), ExposeClosures::WithClosures);
            }),
            "ptrcb <- callocMem :: IO (Ptr (FunPtr Test.Callbacks.C_ClosureCallback))\n"
            "cb' <- Test.Callbacks.mk_ClosureCallback (Test.Callbacks.wrap_ClosureCallback (Just ptrcb) cb)\n"
            "poke ptrcb cb'\n");

  // An argument whose type is not an interface ends the run, and the message dumps the Arg.
  const std::string fatal = fatalText([&](CodeGen& cg) {
    prepareInCallback(cg, arg("cb", kPtr), callbackNamed("Callback"), ExposeClosures::WithoutClosures);
  });
  EXPECT_NE(fatal.find("prepareInCallback : Not an interface! Arg\n  { argCName = \"cb\""), std::string::npos) << fatal;
}

// The closure lines of a callable whose arguments are all passed by their
// escaped names.
Outcome closures(const std::vector<Arg>& args) {
  // Each escaped name maps to itself with a prime, standing for a converted value;
  // bindCallbackClosures reads the callback's converted name from this map.
  const Callable c = callable(args);
  NameMap nameMap;
  for (const Arg& a : args) nameMap[codegen::escapedArgName(a)] = codegen::escapedArgName(a) + "'";
  return run([&](CodeGen& cg) { bindCallbackClosures(cg, c, nameMap); });
}

// Only the notifier's interface type varies between cases, and its name is always notify.
Arg notifier(const std::string& ns, const std::string& name) { return arg("notify", gir::interfaceType(ns, name)); }

TEST(BindCallbackClosures, UserDataAndDestroyNotifierByScope) {
  const Type cb = iface("Callback");
  // For notified scope, the user data is the callback's own function pointer cast to a Ptr, and a
  // GLib DestroyNotify is bound to safeFreeFunPtrPtr.
  EXPECT_EQ(closures({callbackArg("cb", cb, Scope::ScopeTypeNotified, 1, 2), arg("data", kPtr),
                      notifier("GLib", "DestroyNotify")})
                .text,
            "let data_ = castFunPtrToPtr cb'\n"
            "let notify = SP.safeFreeFunPtrPtr\n");
  // A GObject ClosureNotify is bound to the primed variant, safeFreeFunPtrPtr'.
  EXPECT_EQ(closures({callbackArg("cb", cb, Scope::ScopeTypeNotified, 1, 2), arg("data", kPtr),
                      notifier("GObject", "ClosureNotify")})
                .text,
            "let data_ = castFunPtrToPtr cb'\n"
            "let notify = SP.safeFreeFunPtrPtr'\n");
  // Async scope binds null user data and a null notifier, even though a destroy index is given.
  EXPECT_EQ(closures({callbackArg("cb", cb, Scope::ScopeTypeAsync, 1, 2), arg("data", kPtr),
                      notifier("GLib", "DestroyNotify")})
                .text,
            "let data_ = nullPtr\n"
            "let notify = FP.nullFunPtr\n");
  // With no destroy index, only the user-data line is written.
  EXPECT_EQ(closures({callbackArg("cb", cb, Scope::ScopeTypeForever, 1), arg("data", kPtr)}).text,
            "let data_ = nullPtr\n");
  // A destroy notifier with closure annotations of its own is no candidate;
  // its closure index writes the callback's lines once more.
  Arg annotated = callbackArg("notify", gir::interfaceType("GLib", "DestroyNotify"), Scope::ScopeTypeAsync, 1);
  EXPECT_EQ(closures({callbackArg("cb", cb, Scope::ScopeTypeCall, 1, 2), arg("data", kPtr), annotated}).text,
            "let data_ = nullPtr\n"
            "let data_ = nullPtr\n");
}

TEST(BindCallbackClosures, Errors) {
  const Type cb = iface("Callback");
  EXPECT_EQ(closures({callbackArg("cb", cb, Scope::ScopeTypeNotified, 1, 2), arg("data", kPtr),
                      notifier("Test", "OtherNotify")})
                .error,
            "Not implemented: Unknown destroy type: TInterface (Name {namespace = \"Test\", name = \"OtherNotify\"})");
  // Only prefixes are compared, because these messages go on with a dump of the callable.
  auto startsWith = [](const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; };
  EXPECT_TRUE(startsWith(closures({callbackArg("cb", cb, Scope::ScopeTypeNotified, 1), arg("data", kPtr)}).error,
                         "Bad introspection data: ScopeTypeNotified without destructor! Callable\n"));
  // Two callbacks that both name index 2 as their closure are rejected, and the message names the
  // second one, b.
  EXPECT_TRUE(startsWith(closures({callbackArg("a", cb, Scope::ScopeTypeCall, 2), callbackArg("b", cb, Scope::ScopeTypeCall, 2),
                                   arg("data", kPtr)})
                             .error,
                         "Not implemented: Closure for multiple callbacks unsupportedArg\n  { argCName = \"b\""));
  // With an invalid scope, the expected message shows an empty closure map, so index 1 is not
  // found.
  EXPECT_TRUE(startsWith(closures({callbackArg("cb", cb, Scope::ScopeTypeInvalid, 1), arg("data", kPtr)}).error,
                         "Bad introspection data: Closure not found! \nClosure: 1\nc2cm: fromList []\ncallable: Callable\n"));
  EXPECT_EQ(closures({callbackArg("x", kInt, Scope::ScopeTypeCall, 1), arg("data", kPtr)}).error,
            "Bad introspection data: Closure \"x\" is not a callback.");
  // The callable itself is valid; the empty name map alone leaves the callback's converted name
  // unknown.
  const Callable c = callable({callbackArg("cb", cb, Scope::ScopeTypeCall, 1), arg("data", kPtr)});
  EXPECT_TRUE(startsWith(errorText([&](CodeGen& cg) { bindCallbackClosures(cg, c, {}); }),
                         "Bad introspection data: Cannot find closure name!! Callable\n"));
}

}  // namespace
}  // namespace corvane::gen::wrapper_testing
