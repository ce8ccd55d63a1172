// The call line, the release of call-scoped callbacks, the releases of the
// arguments and the return line.
#include "gen/callable/call_steps.h"

#include <gtest/gtest.h>

#include "gen/wrapper_fixture.h"

namespace corvane::gen::wrapper_testing {
namespace {

// A call with no result and no error is written as a bare line. A throwing call binds "_" and
// wraps the call in propagateGError, even when its result is a gboolean. A result type binds
// "result". A dynamic symbol is applied to __funPtr inside parentheses before the arguments.
TEST(WriteForeignCall, ResultBindingErrorPropagationAndCallee) {
  auto call = [](const Callable& c, const ForeignSymbol& symbol, std::vector<std::string> names) {
    return text([&](CodeGen& cg) { writeForeignCall(cg, c, symbol, names); });
  };
  const KnownForeignSymbol known{"test_f"};
  // The given argument names follow the callee in their given order, already primed as the caller
  // passes them.
  EXPECT_EQ(call(callable({}), known, {"a'", "b"}), "test_f a' b\n");
  EXPECT_EQ(call(callable({}, bt(BasicType::TBoolean), true), known, {}), "_ <- propagateGError $ test_f\n");
  EXPECT_EQ(call(callable({}, kInt), known, {}), "result <- test_f\n");
  EXPECT_EQ(call(callable({}, kInt), DynamicForeignSymbol{{"__dynamic_C_F", "C_F"}}, {"x"}),
            "result <- (__dynamic_C_F __funPtr) x\n");
}

// The returned values are the result first, then the out values. A single value is returned bare,
// more than one as a tuple, and none as "()". A skipped result and the gboolean result of a
// throwing call are left out, so (kInt, skip, {"p","q"}) gives "return (p, q)".
TEST(WriteReturnLine, ResultAndOutValues) {
  auto ret = [](const std::optional<Type>& t, bool skip, bool throws, std::vector<std::string> outs) {
    return text([&](CodeGen& cg) { writeReturnLine(cg, t, skip, throws, "result'", outs); });
  };
  EXPECT_EQ(ret(std::nullopt, false, false, {}), "return ()\n");
  EXPECT_EQ(ret(std::nullopt, false, false, {"p"}), "return p\n");
  EXPECT_EQ(ret(kInt, true, false, {"p", "q"}), "return (p, q)\n");
  EXPECT_EQ(ret(bt(BasicType::TBoolean), false, true, {}), "return ()\n");
  EXPECT_EQ(ret(bt(BasicType::TBoolean), false, false, {}), "return result'\n");
  EXPECT_EQ(ret(kInt, false, false, {"p", "q"}), "return (result', p, q)\n");
  // A kept result with no result name is an internal error; fatalText captures its text, which
  // names convertResult.
  const std::string fatal =
      fatalText([](CodeGen& cg) { writeReturnLine(cg, kInt, false, false, std::nullopt, {}); });
  EXPECT_NE(fatal.find("convertResult: unreachable code reached, bug!"), std::string::npos) << fatal;
}

// The first argument of cArray is the index of the length argument: y's 3 points at n_items, so y
// is freed with "nItems" (the name map key is camel-cased). x has no length argument (-1) and gets
// "(length x)", taken from the list's Haskell name. z, with the extra flag, and the non-array
// n_items get an empty length.
TEST(FreeInArgs, LengthExpressionsAndLabels) {
  const Callable c = callable({arg("x", cArray(-1, kText)), arg("y", cArray(3, kText)), arg("z", cArray(-1, kText, true)),
                               arg("n_items", kInt)});
  const NameMap nameMap{{"x", "x'"}, {"y", "y'"}, {"z", "z'"}, {"nItems", "nItems"}};
  const ArgRelease record = [](CodeGen&, const Arg& a, const std::string& label, const std::string& length) {
    return marshal::Statements{a.argCName + " at " + label + " of " + length};
  };
  marshal::Statements statements;
  text([&](CodeGen& cg) { statements = freeInArgs(cg, record, c, nameMap); });
  EXPECT_EQ(statements, (marshal::Statements{"x at x' of (length x)", "y at y' of nItems", "z at z' of ",
                                             "n_items at nItems of "}));
  // With an empty name map, the first argument already fails; rfind(..., 0) == 0 checks that the
  // message starts with the "Bad introspection data" prefix.
  EXPECT_EQ(errorText([&](CodeGen& cg) { freeInArgs(cg, record, c, {}); }).rfind(
                "Bad introspection data: freeInArgs: do not understand Arg {argCName = \"x\", ", 0),
            0u);
}

// Only a call-scoped argument of a callback type gets safeFreeFunPtr; the async callback is not
// freed here. A call-scoped argument of a non-callback type yields only an XXX comment.
TEST(ReleaseCallScopeCallbacks, FunctionPointersOfCallScopedCallbacks) {
  const Callable c = callable({callbackArg("cb", iface("Callback"), Scope::ScopeTypeCall),
                               callbackArg("later", iface("Callback"), Scope::ScopeTypeAsync),
                               callbackArg("x", kPtr, Scope::ScopeTypeCall)});
  const NameMap nameMap{{"cb", "cb'"}, {"later", "later'"}, {"x", "x"}};
  EXPECT_EQ(text([&](CodeGen& cg) { releaseCallScopeCallbacks(cg, c, nameMap); }),
            "safeFreeFunPtr $ castFunPtrToPtr cb'\n"
            "-- XXX: Ignoring scope annotation on a non-callback argument: x\n");
  // The lookup covers the async argument too: a map that lacks "later" fails with this error, even
  // though nothing is freed for it.
  EXPECT_EQ(errorText([&](CodeGen& cg) { releaseCallScopeCallbacks(cg, c, {{"cb", "cb'"}}); }).rfind(
                "Bad introspection data: Could not find later in Callable\n", 0),
            0u);
}

}  // namespace
}  // namespace corvane::gen::wrapper_testing
