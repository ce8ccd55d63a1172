// Caller-allocated C arrays become in-out arrays owned by the wrapper, and
// their lengths inputs.
#include "gen/callable/caller_allocates.h"

#include <gtest/gtest.h>

#include "gen/wrapper_fixture.h"

namespace corvane::gen::wrapper_testing {
namespace {

constexpr Direction In = Direction::DirectionIn;
constexpr Direction Out = Direction::DirectionOut;
constexpr Direction Inout = Direction::DirectionInout;

Arg outArray(const std::string& name, int64_t lengthIndex, bool allocated, bool zeroTerminated = false) {
  Arg a = arg(name, cArray(lengthIndex, kInt, zeroTerminated), Out);
  a.argCallerAllocates = allocated;
  return a;
}

// Direction and transfer of each argument after the fix-up.
std::vector<std::pair<Direction, Transfer>> fixed(const std::vector<Arg>& args) {
  std::vector<std::pair<Direction, Transfer>> out;
  for (const Arg& a : fixupCallerAllocates(callable(args)).args) out.emplace_back(a.direction, a.transfer);
  return out;
}

constexpr auto None = Transfer::TransferNothing;
constexpr auto Full = Transfer::TransferEverything;

TEST(FixupCallerAllocates, LeavesOtherCallablesAlone) {
  const Callable c = callable({outArray("a", 1, false), arg("n", kInt, Out), outArray("b", -1, true)}, kInt);
  EXPECT_EQ(fixupCallerAllocates(c), c);
}

TEST(FixupCallerAllocates, ArraysBecomeInoutAndTheirLengthsInputs) {
  using V = std::vector<std::pair<Direction, Transfer>>;
  EXPECT_EQ(fixed({outArray("a", 1, true), arg("n", kInt, Out)}), (V{{Inout, Full}, {In, None}}));
  EXPECT_EQ(fixed({outArray("a", 1, true), arg("n", kInt, Inout)}), (V{{Inout, Full}, {In, None}}));
  // A zero-terminated array is not paired with its length.
  EXPECT_EQ(fixed({outArray("a", 1, true, true), arg("n", kInt, Out)}), (V{{Inout, Full}, {Out, None}}));
  // Sharing one length: the first array in argument order decides.
  EXPECT_EQ(fixed({outArray("a", 2, true), outArray("b", 2, false), arg("n", kInt, Out)}),
            (V{{Inout, Full}, {Out, None}, {In, None}}));
  EXPECT_EQ(fixed({outArray("a", 2, false), outArray("b", 2, true), arg("n", kInt, Out)}),
            (V{{Out, None}, {Inout, Full}, {Out, None}}));
}

}  // namespace
}  // namespace corvane::gen::wrapper_testing
