// Which arguments a wrapper takes, fills in and returns, and the Haskell
// types of its signature.
#include "gen/callable/callable_signature.h"

#include <gtest/gtest.h>

#include "gen/callable/callable.h"
#include "gen/wrapper_fixture.h"

namespace corvane::gen::wrapper_testing {
namespace {

using marshal::ExposeClosures;

std::vector<std::string> names(const std::vector<Arg>& args) {
  std::vector<std::string> out;
  for (const Arg& a : args) out.push_back(a.argCName);
  return out;
}

// Arguments sit at 0 x, 1 y, 2 z, 3 n, 4 count and 5 f, so length index 3 names n and the result's
// index 4 names count; f comes last so that it moves neither index.
TEST(ArrayLengths, PairsInReverseOrderWithTheResultLengthLast) {
  const Arg x = arg("x", cArray(3, kInt));
  const Arg y = arg("y", cArray(3, kText));
  const Arg zeroTerminated = arg("z", cArray(3, kInt, true));
  const Arg fixed = arg("f", cArray(3, kInt, false, 4));
  const Arg n = arg("n", kInt, Direction::DirectionInout);
  const Arg count = arg("count", kInt, Direction::DirectionOut);
  const Callable c = callable({x, y, zeroTerminated, n, count, fixed}, cArray(4, kInt));

  const auto pairs = arrayLengthsMap(c);
  // Only x and y are paired: z is zero-terminated and f has the fixed size 4, so their length
  // index 3 is not used.
  ASSERT_EQ(pairs.size(), 2u);
  // The pairs run in reverse argument order, so y, the later array, comes first.
  EXPECT_EQ(pairs[0], std::pair(y, n));
  EXPECT_EQ(pairs[1], std::pair(x, n));
  // There is one entry for each pair, so n appears twice, and the result's length is added last.
  EXPECT_EQ(names(arrayLengths(c)), (std::vector<std::string>{"n", "n", "count"}));
  // Lengths are neither parameters nor results, in-out or not.
  EXPECT_EQ(names(callableHInArgs(c, ExposeClosures::WithoutClosures).first),
            (std::vector<std::string>{"x", "y", "z", "f"}));
  // n is in-out and count is out, yet both are lengths, so no out-argument is left.
  EXPECT_TRUE(callableHOutArgs(c).empty());
}

// cb has closure index 1, naming data, and destroy index 2, naming notify; ud is not named by any
// callback and is flagged as user data directly.
TEST(CallableHInArgs, KnownSymbolsFillInClosuresDynamicOnesTakeThem) {
  Arg userData = arg("ud", kPtr);
  userData.argCallbackUserData = true;
  const Callable c = callable({callbackArg("cb", iface("ClosureCallback"), Scope::ScopeTypeNotified, 1, 2),
                               arg("data", kPtr), arg("notify", gir::interfaceType("GLib", "DestroyNotify")),
                               userData, arg("out", kInt, Direction::DirectionOut)});
  // The first half of the pair holds the visible parameters and the second half holds those the
  // wrapper fills in itself; the out-argument is in neither.
  const auto [visible, omitted] = callableHInArgs(c, ExposeClosures::WithoutClosures);
  EXPECT_EQ(names(visible), std::vector<std::string>{"cb"});
  EXPECT_EQ(names(omitted), (std::vector<std::string>{"data", "notify", "ud"}));
  // When closures are exposed, every argument the wrapper would fill in becomes a parameter again,
  // still in argument order.
  EXPECT_EQ(names(callableHInArgs(c, ExposeClosures::WithClosures).first),
            (std::vector<std::string>{"cb", "data", "notify", "ud"}));
  EXPECT_EQ(names(callableHOutArgs(c)), std::vector<std::string>{"out"});
}

// An interface argument becomes a type variable with an Is-constraint after MonadIO m, a nullable
// text becomes Maybe, and with no result and no out-arguments the return type is m ().
TEST(CallableSignature, ParameterTypesAndConstraints) {
  const Callable c = callable({arg("w", iface("Widget")), nullable(arg("s", kText)), nullable(arg("i", kInt))});
  text([&](CodeGen& cg) {
    const Signature s = callableSignature(cg, c, KnownForeignSymbol{"test_f"}, ExposeClosures::WithoutClosures);
    EXPECT_EQ(s.signatureConstraints, (std::vector<std::string>{"MonadIO m", "Test.Widget.IsWidget a"}));
    ASSERT_EQ(s.signatureArgTypes.size(), 3u);
    // Each entry pairs the Arg it came from with its Haskell type, here the variable a for the
    // Widget.
    EXPECT_EQ(s.signatureArgTypes[0], (std::pair{std::optional(c.args[0]), std::string("a")}));
    EXPECT_EQ(s.signatureArgTypes[1].second, "Maybe (T.Text)");
    EXPECT_EQ(s.signatureArgTypes[2].second, "Int32") << "an integer is never a Maybe";
    EXPECT_EQ(s.signatureReturnType, "m ()");
    EXPECT_EQ(s.signatureCallable, c);

    // Type variables start again in every signature.
    const Signature again = callableSignature(cg, c, KnownForeignSymbol{"test_f"}, ExposeClosures::WithoutClosures);
    EXPECT_EQ(again.signatureArgTypes[0].second, "a");

    // A dynamic symbol carries two names, and only the second one appears in the signature. It
    // adds a leading entry with no Arg, of type FunPtr of that name, so an empty callable still
    // has one parameter.
    const Signature dynamic = callableSignature(cg, callable({}), DynamicForeignSymbol{{"__dynamic_C_F", "C_F"}},
                                                ExposeClosures::WithClosures);
    ASSERT_EQ(dynamic.signatureArgTypes.size(), 1u);
    EXPECT_EQ(dynamic.signatureArgTypes[0], (std::pair{std::optional<Arg>(), std::string("FunPtr C_F")}));
  });
}

// PrintTo gives googletest the case's label to print, instead of a dump of the struct's bytes.
struct ReturnCase {
  const char* what;
  Callable callable;
  std::string expected;
  friend void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.what; }
};

// Both helpers take the Callable by value and return the changed copy, so cases built from the
// same base share nothing.
Callable skipping(Callable c) {
  c.skipReturn = true;
  return c;
}
Callable mayReturnNull(Callable c) {
  c.returnMayBeNull = true;
  return c;
}

class ReturnTypes : public testing::TestWithParam<ReturnCase> {};

TEST_P(ReturnTypes, OfTheSignature) {
  const ReturnCase& rc = GetParam();
  text([&](CodeGen& cg) {
    const Signature s =
        callableSignature(cg, rc.callable, KnownForeignSymbol{"test_f"}, ExposeClosures::WithoutClosures);
    EXPECT_EQ(s.signatureReturnType, rc.expected) << rc.what;
  });
}

// A throwing call drops its gboolean result, skipReturn outranks nullability, and a nullable
// integer never becomes Maybe; out-arguments follow the result in argument order inside a tuple,
// and a single one is still parenthesised.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReturnTypes,
    testing::Values(
        ReturnCase{"nothing", callable({}), "m ()"},
        ReturnCase{"the gboolean of a throwing call", callable({}, bt(BasicType::TBoolean), true), "m ()"},
        ReturnCase{"a gboolean", callable({}, bt(BasicType::TBoolean)), "m Bool"},
        ReturnCase{"a skipped nullable text", skipping(mayReturnNull(callable({}, kText))), "m ()"},
        ReturnCase{"a nullable text", mayReturnNull(callable({}, kText)), "m (Maybe T.Text)"},
        ReturnCase{"a nullable integer", mayReturnNull(callable({}, kInt)), "m Int32"},
        ReturnCase{"one out-argument", callable({arg("o", kInt, Direction::DirectionOut)}), "m (Int32)"},
        ReturnCase{"a nullable result and out-arguments",
                   mayReturnNull(callable({arg("o", kInt, Direction::DirectionOut),
                                           nullable(arg("p", kText, Direction::DirectionInout))},
                                          kText)),
                   "m ((Maybe T.Text, Int32, Maybe T.Text))"}));

// Every index must lie in 0 to count minus 1, and -1 stands for none: the third case's closure
// index -1 passes, and only its destroy index 2 fails.
TEST(CallableIndices, OutOfRangeEndsTheRunNamingTheCallable) {
  struct Case {
    Callable callable;
    std::string expected;
  };
  // n only pads the callables to two arguments, so that index 2 is exactly one past the end.
  const Arg n = arg("n", kInt);
  // An index equal to the number of arguments is the first one past the end.
  const std::vector<Case> cases = {
      {callable({callbackArg("cb", iface("Callback"), Scope::ScopeTypeCall, 4)}),
       "test_f: closure of argument \"cb\" index 4 names no argument (the callable has 1)"},
      {callable({callbackArg("cb", iface("Callback"), Scope::ScopeTypeCall, 1)}),
       "test_f: closure of argument \"cb\" index 1 names no argument (the callable has 1)"},
      {callable({callbackArg("cb", iface("Callback"), Scope::ScopeTypeNotified, -1, 2), n}),
       "test_f: destroy of argument \"cb\" index 2 names no argument (the callable has 2)"},
      {callable({arg("x", cArray(2, kInt)), n}),
       "test_f: array length of argument \"x\" index 2 names no argument (the callable has 2)"},
      // The result's length index is checked like an argument's.
      {callable({n}, cArray(-2, kInt)), "test_f: array length of the result index -2 names no argument (the callable has 1)"},
      {callable({n}, cArray(1, kInt)), "test_f: array length of the result index 1 names no argument (the callable has 1)"},
  };
  // Through genCCallableWrapper, the check runs before generation and its message starts with the
  // symbol test_f.
  for (const Case& c : cases) {
    const std::string fatal =
        fatalText([&](CodeGen& cg) { genCCallableWrapper(cg, Name{"Test", "f"}, "test_f", c.callable); });
    EXPECT_NE(fatal.find(c.expected), std::string::npos) << "wanted: " << c.expected << "\ngot: " << fatal;
  }
  // Operations called without the entry's check name the arguments instead.
  for (const int64_t index : {-2, 1}) {
    // arrayLengths called alone reports with its own wording, listing the argument C names in
    // parentheses in place of the symbol; -2 and 1 are both out of range for one argument.
    const std::string direct =
        module_testing::fatalText([&] { arrayLengths(callable({arg("x", cArray(index, kInt))})); });
    EXPECT_NE(direct.find("Array length index " + std::to_string(index) + " names no argument of the callable (x)"),
              std::string::npos)
        << direct;
  }
}

}  // namespace
}  // namespace corvane::gen::wrapper_testing
