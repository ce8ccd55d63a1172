// Array lengths bound at the start of a wrapper body, and in-arguments
// converted to their C values.
#include "gen/callable/in_args.h"

#include <gtest/gtest.h>

#include "gen/callable/callable_signature.h"
#include "gen/wrapper_fixture.h"

namespace corvane::gen::wrapper_testing {
namespace {

std::string lengthBindings(const Callable& c) {
  return text([&](CodeGen& cg) {
    bindInArrayLengths(cg, Name{"Test", "set_three"}, c,
                       callableHInArgs(c, marshal::ExposeClosures::WithoutClosures).first);
  });
}

TEST(BindInArrayLengths, TheLastListBindsEachEarlierOneIsCheckedAgainstTheNext) {
  const Arg n = arg("n", kInt);
  EXPECT_EQ(lengthBindings(callable({arg("a", cArray(3, kInt)), arg("b", cArray(3, kInt)), arg("c", cArray(3, kText)), n})),
            "let n = fromIntegral $ P.length c\n"
            "let b_expected_length_ = fromIntegral $ P.length b\n"
            "when (b_expected_length_ /= n) $\n"
            "    error \"Test.setThree : length of 'b' does not agree with that of 'c'.\"\n"
            "let a_expected_length_ = fromIntegral $ P.length a\n"
            "when (a_expected_length_ /= n) $\n"
            "    error \"Test.setThree : length of 'a' does not agree with that of 'b'.\"\n");
}

TEST(BindInArrayLengths, NullableListsAndListsTheWrapperDoesNotTake) {
  EXPECT_EQ(lengthBindings(callable({nullable(arg("xs", cArray(1, kText))), arg("n", kInt)})),
            "let n = case xs of\n"
            "        Nothing -> 0\n"
            "        Just jXs -> fromIntegral $ P.length jXs\n");
  // The out-array comes first among the arrays of n; the length is bound from
  // the in-array, never checked against an unbound name.
  EXPECT_EQ(lengthBindings(callable({arg("in", cArray(2, kInt)), arg("out", cArray(2, kInt), Direction::DirectionOut),
                                     arg("n", kInt)})),
            "let n = fromIntegral $ P.length in_\n");
  EXPECT_EQ(lengthBindings(callable({arg("out", cArray(1, kInt), Direction::DirectionOut), arg("n", kInt)})), "");
}

TEST(ConvertInArg, NullableArgumentsConvertInsideACase) {
  std::string name;
  EXPECT_EQ(text([&](CodeGen& cg) { name = convertInArg(cg, nullable(arg("label", kText))); }),
            "maybeLabel <- case label of\n"
            "    Nothing -> return FP.nullPtr\n"
            "    Just jLabel -> do\n"
            "        jLabel' <- textToCString jLabel\n"
            "        return jLabel'\n");
  EXPECT_EQ(name, "maybeLabel");
  // Not a pointer: the annotation is ignored; a pointer without it is
  // converted directly.
  EXPECT_EQ(text([&](CodeGen& cg) { name = convertInArg(cg, nullable(arg("flag", bt(BasicType::TBoolean)))); }),
            "let flag' = (P.fromIntegral . P.fromEnum) flag\n");
  EXPECT_EQ(name, "flag'");
  EXPECT_EQ(text([&](CodeGen& cg) { name = convertInArg(cg, arg("label", kText)); }),
            "label' <- textToCString label\n");
}

}  // namespace
}  // namespace corvane::gen::wrapper_testing
