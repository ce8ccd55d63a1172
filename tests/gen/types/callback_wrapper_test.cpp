/*
 * Checks the Haskell text that genWrapperFunction writes to adapt a Haskell callback into a
 * C-callable `C_X`, and the let-bindings that genCallbackWrapping emits around it. Each test
 * renders the generator into a string through the fixture's `text` and compares it whole or looks
 * for a fragment with `contains`. The cases follow one generated body from top to bottom: in
 * arguments are converted before the call, the callback's result and out values are bound from it,
 * out values are written back through their pointers, the function pointer is released, and the
 * result is converted last. Impossible inputs are expected to end the run with a fatal error,
 * which `fatalText` captures.
 */
#include "gen/types/callback_wrapper.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "gen/wrapper_fixture.h"

namespace corvane::gen {
// A namespace of its own keeps the file's names apart from those of the other
// files of its unity batch.
namespace callback_wrapper_test {
namespace {

using namespace wrapper_testing;
using module_testing::contains;

// Passes "X" as the callback's own name and `name` as the name of the generated wrapper, so only
// the wrapper's prefix changes, as in the "Mod.X" case further down.
std::string wrapper(const Callable& c, WrapperForm form = WrapperForm::Callback, const std::string& name = "X") {
  return text([&](CodeGen& cg) { genWrapperFunction(cg, "X", c, name, form); });
}

// A callable without arguments or result still gets the doc line, the optional pointer to its own
// function pointer (`gi'funptrptr`) and a release after the call.
TEST(CallbackWrapper, WithoutArgumentsCallsAndReleases) {
  EXPECT_EQ(wrapper(callable({})),
            "-- | Wrap a `X` into a `C_X`.\n"
            "wrap_X :: \n"
            "    Maybe (Ptr (FunPtr C_X)) ->\n"
            "    X ->\n"
            "    C_X\n"
            "wrap_X gi'funptrptr gi'cb = do\n"
            "    gi'cb \n"
            "    maybeReleaseFunPtr gi'funptrptr\n"
            "\n"
            "\n");
}

// The Signal form has no doc line and no function-pointer parameter, and it does not release
// anything. The object pointer is turned into a managed object and coerced before the callback
// gets it, and the trailing user-data argument is matched by `_`.
TEST(CallbackWrapper, SignalFormBindsTheObjectAndIgnoresUserData) {
  EXPECT_EQ(wrapper(callable({}), WrapperForm::Signal),
            "wrap_X :: \n"
            "    GObject a => (a -> X) ->\n"
            "    C_X\n"
            "wrap_X gi'cb gi'selfPtr _ = do\n"
            "    B.ManagedPtr.withNewObject gi'selfPtr $ \\gi'self -> gi'cb (Coerce.coerce gi'self) \n"
            "\n"
            "\n");
}

// One row of the binder table: whether the callable has a result, how many fully transferred out
// arguments follow the single in argument `x`, and the call line expected in the body.
struct BinderCase {
  const char* label;
  bool result;
  int outArgs;
  const char* call;
};

// Lets gtest print a row by its label instead of dumping the struct's bytes in failure messages.
void PrintTo(const BinderCase& c, std::ostream* os) { *os << c.label; }

class CallbackWrapperBinder : public testing::TestWithParam<BinderCase> {};

// The callback's values are bound by count. Nothing is bound with no result and no outs. A single
// value is bound by name. More than one becomes a tuple, with the result first and then `out` plus
// each out argument's name in argument order. For example, "ResultAndTwoOuts" gives `(result,
// outo0, outo1)`.
TEST_P(CallbackWrapperBinder, NamesTheResultAndTheOutValues) {
  const BinderCase& c = GetParam();
  std::vector<Arg> args = {arg("x", kInt)};
  for (int i = 0; i < c.outArgs; ++i) {
    args.push_back(arg("o" + std::to_string(i), kInt, Direction::DirectionOut, Transfer::TransferEverything));
  }
  const std::optional<Type> result = c.result ? std::optional<Type>(kInt) : std::nullopt;
  // The expected call is framed by the body's four-space indent and a newline, so a longer line
  // that merely contains it does not match.
  EXPECT_TRUE(contains(wrapper(callable(args, result)), std::string("\n    ") + c.call + "\n")) << wrapper(callable(args, result));
}

INSTANTIATE_TEST_SUITE_P(
    Binders, CallbackWrapperBinder,
    testing::Values(BinderCase{"Nothing", false, 0, "gi'cb  x"}, BinderCase{"Result", true, 0, "result <- gi'cb  x"},
                    BinderCase{"OneOut", false, 1, "outo0 <- gi'cb  x"},
                    BinderCase{"ResultAndTwoOuts", true, 2, "(result, outo0, outo1) <- gi'cb  x"}));

// An inout counts among the out values, so the tuple below has four names. `io` is read with
// `peek` before the call and written back with `poke` after it.
TEST(CallbackWrapper, ConvertsArgumentsOutValuesAndResult) {
  const Callable c = callable({arg("s", kText), nullable(arg("w", iface("Widget"))),
                               arg("io", kInt, Direction::DirectionInout, Transfer::TransferEverything),
                               arg("o", kText, Direction::DirectionOut, Transfer::TransferEverything),
                               nullable(arg("n", kText, Direction::DirectionOut, Transfer::TransferEverything))},
                              kText);
  Callable nullableResult = c;
  nullableResult.returnMayBeNull = true;
  // The release comes after every `poke` and before the result is converted. A nullable result
  // maps `Nothing` to `FP.nullPtr` through `maybeM`.
  EXPECT_EQ(wrapper(nullableResult),
            "-- | Wrap a `X` into a `C_X`.\n"
            "wrap_X :: \n"
            "    Maybe (Ptr (FunPtr C_X)) ->\n"
            "    X ->\n"
            "    C_X\n"
            "wrap_X gi'funptrptr gi'cb s w io o n = do\n"
            "    s' <- cstringToText s\n"
            "    maybeW <-\n"
            "        if w == FP.nullPtr\n"
            "        then return Nothing\n"
            "        else do\n"
            "            w' <- (newObject Test.Widget.Widget) w\n"
            "            return $ Just w'\n"
            "    io' <- peek io\n"
            "    (result, outio, outo, outn) <- gi'cb  s' maybeW io'\n"
            "    poke io outio\n"
            "    outo' <- textToCString outo\n"
            "    poke o outo'\n"
            "    outn' <- case outn of\n"
            "        Nothing -> return nullPtr\n"
            "        Just outn' -> do\n"
            "            outn'' <- textToCString outn'\n"
            "            return outn''\n"
            "    poke n outn'\n"
            "    maybeReleaseFunPtr gi'funptrptr\n"
            "    maybeM FP.nullPtr result $ \\result' -> do\n"
            "        result'' <- textToCString result'\n"
            "        return result''\n"
            "\n"
            "\n");
}

// A nullable callback argument is compared with the null function pointer, not the null data
// pointer. It is turned into a Haskell function through the callback type's `dynamic_` import.
TEST(CallbackWrapper, NullableCallbackArgumentIsTestedAgainstTheNullFunctionPointer) {
  const std::string t = wrapper(callable({nullable(arg("f", iface("Callback")))}));
  EXPECT_TRUE(contains(t, "    maybeF <-\n"
                          "        if f == FP.nullFunPtr\n"
                          "        then return Nothing\n"
                          "        else do\n"
                          "            let f' = Test.Callbacks.dynamic_Callback f\n"
                          "            return $ Just f'\n"
                          "    gi'cb  maybeF\n")) << t;
}

TEST(CallbackWrapper, ArraysWithLengthsAreUnpackedOthersPassed) {
  // `cArray(1, kInt)` names argument 1, `n`, as the length of `items`. `n` is used to unpack
  // `items` and is then left out of the call. `raw` has no length (-1) and reaches the callback as
  // the bare pointer.
  const Callable c = callable({arg("items", cArray(1, kInt)), arg("n", kInt), arg("raw", cArray(-1, kInt))});
  const std::string t = wrapper(c);
  EXPECT_TRUE(contains(t, "wrap_X gi'funptrptr gi'cb items n raw = do\n"
                          "    items' <- (unpackStorableArrayWithLength n) items\n"
                          "    gi'cb  items' raw\n")) << t;
}

// A count that C passes in and out through a pointer is read once, for
// every array it measures.
TEST(CallbackWrapper, LengthsPassedThroughAPointerAreRead) {
  // Both arrays name `n` as their length, yet only one `peek n` is emitted, and both unpacks use
  // `n'`. The boolean array is mapped with `(/= 0)` while it is unpacked.
  const Callable c = callable({arg("items", cArray(1, kInt)), arg("n", kInt, Direction::DirectionInout),
                               arg("flags", cArray(1, bt(BasicType::TCBool)))});
  const std::string t = wrapper(c);
  EXPECT_TRUE(contains(t, "wrap_X gi'funptrptr gi'cb items n flags = do\n"
                          "    n' <- peek n\n"
                          "    items' <- (unpackStorableArrayWithLength n') items\n"
                          "    flags' <- (unpackMapStorableArrayWithLength (/= 0) n') flags\n"
                          "    gi'cb  items' flags'\n")) << t;
}

// A caller-owned out value cannot be produced. The signature is still written, but the body
// becomes a comment giving the reason plus a `P.error` call that fails when the wrapper is run.
TEST(CallbackWrapper, OutValueWithoutFullTransferGivesThePlaceholder) {
  const Callable c = callable({arg("o", kInt, Direction::DirectionOut, Transfer::TransferNothing)});
  EXPECT_EQ(wrapper(c),
            "-- | Wrap a `X` into a `C_X`.\n"
            "wrap_X :: \n"
            "    Maybe (Ptr (FunPtr C_X)) ->\n"
            "    X ->\n"
            "    C_X\n"
            "wrap_X gi'funptrptr gi'cb o = do\n"
            "    -- XXX Could not generate callback wrapper for X\n"
            "    -- Not implemented: Unexpected transfer type for \"o\"\n"
            "    P.error \"The bindings for wrap_X could not be generated, function unsupported.\"\n"
            "\n"
            "\n");
}

// With user data the callback's type is the `_WithClosures` variant. A qualified name such as
// "Mod.X" keeps its prefix on `wrap_X` and on `C_X`. The user-data argument `data_` is passed on
// to the callback.
TEST(CallbackWrapper, ClosuresTypeTheCallbackWithThem) {
  const Arg data = userData();
  const std::string t = wrapper(callable({data}), WrapperForm::Callback, "Mod.X");
  EXPECT_TRUE(contains(t, "Mod.wrap_X :: \n    Maybe (Ptr (FunPtr Mod.C_X)) ->\n    Mod.X_WithClosures ->\n")) << t;
  EXPECT_TRUE(contains(t, "    gi'cb  data_\n")) << t;
}

TEST(CallbackWrapper, ImpossibleArgumentsEndTheRun) {
  const Callable c = callable({});
  EXPECT_EQ(fatalText([&](CodeGen& cg) { convertCallbackInArg(cg, c, arg("o", kInt, Direction::DirectionOut)); }),
            util::terrorText("Unexpected DirectionOut!"));
  // The array has no length argument (-1) and carries the extra fourth setting. Unlike `raw`
  // above, it is rejected at convertOutCArray, and the message shows the whole argument.
  const Arg fixed = arg("a", cArray(-1, kInt, false, 4));
  EXPECT_EQ(fatalText([&](CodeGen& cg) { genWrapperFunction(cg, "X", callable({fixed}), "X", WrapperForm::Callback); }),
            util::terrorText("convertOutCArray : unexpected " + util::tshow(fixed)));
  // genNullableArgument only handles pointer types. A plain Int32 is fatal, even though the
  // converter it is given would work.
  EXPECT_EQ(fatalText([&](CodeGen& cg) {
              genNullableArgument(cg, "n", [] { return std::string("n'"); }, kInt);
            }),
            util::terrorText("Unexpected non-pointer type " + util::tshow(kInt)));
}

// The text written and the name returned are joined with "=", so one comparison checks both. Each
// let-binding adds a prime, and the last bound name is returned.
TEST(CallbackWrapping, BindsTheAdaptedCallback) {
  const Arg data = userData();
  const auto wrapping = [](const Callable& c, WrapperForm form) {
    std::string result;
    const std::string t = text([&](CodeGen& cg) { result = genCallbackWrapping(cg, c, "cb", "Mod.X", form); });
    return t + "=" + result;
  };
  EXPECT_EQ(wrapping(callable({}), WrapperForm::Callback), "let cb' = Mod.wrap_X Nothing cb\n=cb'");
  // Callables with user data first drop their closures and then wrap the result. This gives two
  // bindings and returns `cb''`.
  EXPECT_EQ(wrapping(callable({data}), WrapperForm::Callback),
            "let cb' = Mod.drop_closures_X cb\nlet cb'' = Mod.wrap_X Nothing cb'\n=cb''");
  // The Signal form passes no `Nothing` for the function-pointer slot, which matches the missing
  // `gi'funptrptr` parameter of its wrapper.
  EXPECT_EQ(wrapping(callable({data}), WrapperForm::Signal),
            "let cb' = Mod.drop_closures_X cb\nlet cb'' = Mod.wrap_X cb'\n=cb''");
}

}  // namespace
}  // namespace callback_wrapper_test
}  // namespace corvane::gen
