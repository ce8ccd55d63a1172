// The C result and the out-arguments read back after the call.
#include "gen/callable/out_results.h"

#include <gtest/gtest.h>

#include "util/text.h"
#include "gen/wrapper_fixture.h"

namespace corvane::gen::wrapper_testing {
// A namespace of its own keeps the file's names apart from those of the other
// files of its unity batch.
namespace out_results_test {
namespace {

// Shorthand passed as the direction to arg() for the out-arguments of the callables below.
constexpr Direction Out = Direction::DirectionOut;

// Every argument mapped to its escaped name.
NameMap identityMap(const Callable& c) {
  NameMap m;
  // Keys and values are the same escaped name, so the generated code refers to each argument by
  // its own name; tests that pass an empty map instead see the lookup errors.
  for (const Arg& a : c.args) m[codegen::escapedArgName(a)] = codegen::escapedArgName(a);
  return m;
}

// Renders what convertResult emits for c and stores, through var, the variable name it returns for
// the result; var is overwritten on each call, so each check reads it right after its own call.
std::string resultLines(const Callable& c, std::optional<std::string>& var) {
  return text([&](CodeGen& cg) { var = convertResult(cg, Name{"Test", "get_it"}, c, identityMap(c)); });
}

TEST(ConvertResult, NullChecksAndMaybeResults) {
  std::optional<std::string> var;
  // A text result that is not marked nullable is checked against NULL under the camel-cased name
  // getIt before cstringToText converts it, and the converted value takes one prime.
  Callable c = callable({}, kText);
  EXPECT_EQ(resultLines(c, var),
            "checkUnexpectedReturnNULL \"getIt\" result\n"
            "result' <- cstringToText result\n");
  EXPECT_EQ(var, "result'");

  // Marking the result nullable switches to convertIfNonNull bound to maybeResult, and
  // TransferEverything adds the freeMem of the C string once it has been converted.
  c.returnMayBeNull = true;
  c.returnTransfer = Transfer::TransferEverything;
  EXPECT_EQ(resultLines(c, var),
            "maybeResult <- convertIfNonNull result $ \\result' -> do\n"
            "    result'' <- cstringToText result'\n"
            "    freeMem result'\n"
            "    return result''\n");
  EXPECT_EQ(var, "maybeResult");

  c.returnType = kInt;  // not a pointer: neither checked nor a Maybe
  EXPECT_EQ(resultLines(c, var), "");
  // With nothing to convert, the raw C result name comes back unchanged.
  EXPECT_EQ(var, "result");

  // skipReturn drops the result altogether, so no code and no variable name are produced.
  c.skipReturn = true;
  EXPECT_EQ(resultLines(c, var), "");
  EXPECT_EQ(var, std::nullopt);
}

TEST(ConvertResult, ArraysByTheirLengths) {
  std::optional<std::string> var;
  // The returned array takes its length from argument 0, the out-argument n; peekOutArrayLengths
  // has to run first, so that n' holds the peeked length that the unpack refers to.
  const Callable counted = callable({arg("n", kInt, Out)}, cArray(0, kInt));
  EXPECT_EQ(text([&](CodeGen& cg) {
              peekOutArrayLengths(cg, counted, identityMap(counted));
              var = convertResult(cg, Name{"Test", "get_it"}, counted, identityMap(counted));
            }),
            "n' <- peek n\n"
            "checkUnexpectedReturnNULL \"getIt\" result\n"
            "result' <- (unpackStorableArrayWithLength n') result\n");
  // Not zero-terminated, with no fixed size and no length argument: instead of emitting code,
  // convertResult reports bad introspection data.
  const Callable lengthless = callable({}, cArray(-1, kInt));
  EXPECT_EQ(errorText([&](CodeGen& cg) { convertResult(cg, Name{"Test", "get_it"}, lengthless, {}); }),
            "Bad introspection data: `TCArray False (-1) (-1) (TBasicType TInt)' is an array type, but contains no "
            "length information,\nso it cannot be unpacked.");
}

TEST(PeekOutArrayLengths, EachOutLengthOnce) {
  const Callable c = callable({arg("a", cArray(2, kInt), Out), arg("b", cArray(2, kInt), Out), arg("n", kInt, Out),
                               arg("c", cArray(4, kInt)), arg("m", kInt)});
  // Only n is both an out-argument and a length, and a and b share it at index 2, so it is peeked
  // once; m at index 4 is the length of the in-array c and is not peeked.
  EXPECT_EQ(text([&](CodeGen& cg) { peekOutArrayLengths(cg, c, identityMap(c)); }), "n' <- peek n\n");
  // With an empty name map the length argument cannot be looked up.
  EXPECT_EQ(errorText([&](CodeGen& cg) { peekOutArrayLengths(cg, c, {}); }),
            "Bad introspection data: Couldn't find out array length n");
}

TEST(UnmarshalOutArgs, PeekedConvertedAndReleased) {
  const Callable c = callable({arg("fixed", cArray(-1, kInt, false, 4), Out),
                               callerAllocated(arg("buffer", cArray(-1, kInt), Out)),
                               callerAllocated(arg("rect", iface("Rect"), Out)), nullable(arg("foo", kText, Out)),
                               arg("owned", gir::TGList{kText}, Out, Transfer::TransferEverything)});
  std::vector<std::string> vars;
  // The fixed-size array is peeked and then unpacked with its size 4. The caller-allocated buffer
  // emits nothing, and the caller-allocated rect is wrapped without a peek. The nullable foo is
  // converted only when non-null. The owned GList has its elements freed and then the list itself.
  EXPECT_EQ(text([&](CodeGen& cg) { vars = unmarshalOutArgs(cg, c, identityMap(c), c.args); }),
            "fixed' <- peek fixed\n"
            "fixed'' <- (unpackStorableArrayWithLength 4) fixed'\n"
            "rect' <- (wrapPtr Test.Rect.Rect) rect\n"
            "foo' <- peek foo\n"
            "maybeFoo' <- convertIfNonNull foo' $ \\foo'' -> do\n"
            "    foo''' <- cstringToText foo''\n"
            "    return foo'''\n"
            "owned' <- peek owned\n"
            "owned'' <- unpackGList owned'\n"
            "owned''' <- mapM cstringToText owned''\n"
            "mapGList freeMem owned'\n"
            "g_list_free owned'\n");
  // Each out-argument yields the name of its final value; buffer is returned under its own name.
  EXPECT_EQ(vars, (std::vector<std::string>{"fixed''", "buffer", "rect'", "maybeFoo'", "owned'''"}));
  // fixed is the first argument, so with an empty map the lookup fails on it first.
  EXPECT_EQ(errorText([&](CodeGen& cg) { unmarshalOutArgs(cg, c, {}, c.args); }),
            "Bad introspection data: Parameter fixed not found!");
}

TEST(ConvertOutCArray, NeedsALengthCountedArray) {
  const Callable c = callable({});
  const auto noLength = [](const std::string& v) { return v; };
  EXPECT_EQ(errorText([&](CodeGen& cg) {
              // An array passed here must carry a length; one with length -1 is reported as bad
              // introspection data.
              convertOutCArray(cg, c, cArray(-1, kInt), "a", {}, Transfer::TransferNothing, noLength);
            }),
            "Bad introspection data: Unknown length for \"a\"");
  // A type that is not an array ends in a fatal error, and the test only searches its text for the
  // message.
  const std::string fatal = fatalText([&](CodeGen& cg) {
    convertOutCArray(cg, c, kInt, "a", {}, Transfer::TransferNothing, noLength);
  });
  EXPECT_NE(fatal.find("convertOutCArray : unexpected TBasicType TInt"), std::string::npos) << fatal;
}

}  // namespace
}  // namespace out_results_test
}  // namespace corvane::gen::wrapper_testing
