/*
 * Checks how a Conversion program becomes Haskell do-block lines and how Free programs are
 * sequenced. In a Conversion, each step that emits code binds the variable under one more prime.
 * The table rows go through the fixture's render, which runs genConversion in a fresh module. The
 * other tests use the shared cg, so they can see lines written after a lambda step and confirm
 * that a failing generator writes nothing. The last test checks that the combinators keep both
 * programs' steps in order while combining their results.
 */
#include "marshal/conversion.h"

#include "marshal_fixture.h"

using namespace corvane::marshal;
using namespace corvane::test_support;

namespace {

// One row of the render table; `what` names the row in test output and in the failure message.
struct RenderCase {
  const char* what;
  Conversion conversion;
  const char* var;
  const char* expected;  // lines, then "=> " and the final name
  // Lets gtest print the row by its label rather than as raw bytes.
  friend void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.what; }
};

class ConversionRender : public MarshalTest, public ::testing::WithParamInterface<RenderCase> {};

}  // namespace

TEST_P(ConversionRender, Renders) {
  const RenderCase& c = GetParam();
  EXPECT_EQ(render(c.conversion, c.var), c.expected) << c.what;
}

// Pure steps (P) become `let`, actions (M) become `<-`. Id steps emit nothing and add no prime: of
// the four steps in the "Id" row only apply("f") writes a line, giving x'. A literal binds the
// current name again instead of a new one, so the "literals" row ends on x', not x'''. mapC picks
// mapFirst/mapSecond for pure steps, mapFirstA/mapSecondA for actions, and `map`/`mapM` when no
// side is given. The lambda prefix is written as given, so its trailing space leaves two spaces
// before p.
INSTANTIATE_TEST_SUITE_P(
    Steps, ConversionRender,
    ::testing::Values(
        RenderCase{"empty", Conversion{}, "x", "=> x"},
        RenderCase{"action", apply(M{"textToCString"}), "arg", "arg' <- textToCString arg\n=> arg'"},
        RenderCase{"map then pack", then(mapC(P{"realToFrac"}), apply(M{"packStorableArray"})), "arg",
                   "let arg' = map realToFrac arg\narg'' <- packStorableArray arg'\n=> arg''"},
        RenderCase{"Id steps do not prime", then(apply(Id{}), mapC(Map::MapFirst, Id{}), literal(Id{}), apply("f")),
                   "x", "let x' = f x\n=> x'"},
        RenderCase{"pure then action", then(apply(P{"f"}), apply(M{"g"})), "x", "let x' = f x\nx'' <- g x'\n=> x''"},
        RenderCase{"literals rebind the same name", then(literal(P{"e"}), apply(P{"f"}), literal(M{"act"})), "x",
                   "let x = e\nlet x' = f x\nx' <- act\n=> x'"},
        RenderCase{"mapped steps",
                   then(mapC(Map::MapSecond, M{"h"}), mapC(Map::MapFirst, P{"f"}), mapC(Map::MapFirst, M{"g"}),
                        mapC(Map::MapSecond, P{"k"}), mapC(M{"m"})),
                   "y",
                   "y' <- mapSecondA h y\nlet y'' = mapFirst f y'\ny''' <- mapFirstA g y''\n"
                   "let y'''' = mapSecond k y'''\ny''''' <- mapM m y''''\n=> y'''''"},
        RenderCase{"a primed name is primed again", apply(M{"g"}), "x'", "x'' <- g x'\n=> x''"},
        RenderCase{"lambda indents the rest", then(lambdaConvert("B.ManagedPtr.withTransient "), apply(M{"g"})), "p",
                   "B.ManagedPtr.withTransient  p $ \\p' -> do\n    p'' <- g p'\n=> p''"}));

// After genConversion returns, the do block opened by the lambda is still in effect, so lines the
// caller writes ("use p'", "done") are indented four spaces. The returned name is the lambda's
// bound variable p'.
TEST_F(MarshalTest, LambdaIndentationReachesTheCallersLines) {
  const std::string v = genConversion(cg, "p", lambdaConvert("withX"));
  cg.line("use " + v);
  cg.line("done");
  EXPECT_EQ(written(), "withX p $ \\p' -> do\n    use p'\n    done\n");
}

// Unlike render, convert writes into cg itself and returns only the final name. Here the
// generator's apply(M{"g"}) becomes "x' <- g x".
TEST_F(MarshalTest, ConvertRunsTheGeneratorThenRenders) {
  EXPECT_EQ(convert(cg, "x", [](corvane::codegen::CodeGen&) { return apply(M{"g"}); }), "x'");
  EXPECT_EQ(written(), "x' <- g x\n");
  // The generator raises before returning a Conversion; the error reaches the caller as a CGError.
  EXPECT_EQ(cgErrorText([&] {
              convert(cg, "y", [&]() -> Conversion { corvane::codegen::CodeGen::notImplementedError("no"); });
            }),
            "Not implemented: no");
  // The failed call for "y" added no line.
  EXPECT_EQ(written(), "x' <- g x\n");
}

TEST(ConversionPrograms, SequencingKeepsStepOrderAndCombinesEnds) {
  // A Free value pairs a step list with a result: `two` has one step and result 2, `three` has two
  // steps and result 3.
  const Free<int> two{{Apply{P{"a"}}}, 2};
  const Free<int> three{{Apply{M{"b"}}, Literal{Id{}}}, 3};
  // liftA2 appends three's steps after two's and adds the results: 2 + 3 = 5.
  const auto sum = liftA2([](int a, int b) { return a + b; }, two, three);
  EXPECT_EQ(sum.result, 5);
  EXPECT_EQ(sum.steps, (std::vector<FExpr>{Apply{P{"a"}}, Apply{M{"b"}}, Literal{Id{}}}));
  // Both sequencing forms keep the same steps; they differ only in which side's result is kept.
  EXPECT_EQ(thenKeepFirst(two, three).result, 2);
  EXPECT_EQ(then(two, three).result, 3);
  EXPECT_EQ(then(two, three).steps, sum.steps);
  // bind runs two's step, then the one MapC step of the program built from its result, giving 2
  // steps and result "2".
  const auto bound = bind(two, [](int n) { return Free<std::string>{{MapC{Map::Map, "f"}}, std::to_string(n)}; });
  EXPECT_EQ(bound.result, "2");
  EXPECT_EQ(bound.steps.size(), 2u);
  // fmap turns result 2 into "multiply by 2", and ap applies it to three's 3, giving 6 with the
  // steps in the same order as liftA2.
  const auto applied = ap(fmap([](int n) { return [n](int m) { return n * m; }; }, two), three);
  EXPECT_EQ(applied.result, 6);
  EXPECT_EQ(applied.steps, sum.steps);
  // pure adds no steps, so sequencing two pure values is the empty Conversion.
  EXPECT_EQ(then(pure(1), pure(Unit{})), Conversion{});
  // Each step nests the rest of the program inside it, ending in Pure ().
  EXPECT_EQ(corvane::util::tshow(then(apply("f"), lambdaConvert("w"))),
            "Free (Apply (P \"f\") (Free (LambdaConvert \"w\" (Pure ()))))");
}
