#include "gen/types/constant.h"

#include <gtest/gtest.h>

#include <string>

#include "gen/module_fixture.h"
#include "util/errors.h"

namespace corvane::gen {
namespace {

using namespace module_testing;
using gir::BasicType;

// The doc comment written for constants whose documentation is empty, as it is for every constant
// built below.
const std::string kNoDocBefore = "-- | /No description available in the introspection data./\n";

// Only type and value vary. The documentation is empty and the deprecation is absent, so no case
// depends on them.
gir::Constant constant(gir::Type type, std::string value) {
  return gir::Constant{std::move(type), std::move(value), "", {}, std::nullopt};
}

// The namespace "Test" with an enumeration, a flags type and a struct that
// constants may name.
APIMap testAPIs() {
  APIMap apis;
  // Storage of 4 bytes, the only size the enum and flags generators accept.
  apis.emplace(nm("Test", "Mode"), load::APIEnum{gir::Enumeration{{}, std::nullopt, std::nullopt, {}, "", 4, std::nullopt}});
  apis.emplace(nm("Test", "Bits"),
               load::APIFlags{gir::Flags{gir::Enumeration{{}, std::nullopt, std::nullopt, {}, "", 4, std::nullopt}}});
  apis.emplace(nm("Test", "Rect"), load::APIStruct{record()});
  apis.emplace(nm("Test", "MAJOR"), load::APIConst{constant(gir::basic(BasicType::TInt), "2")});
  return apis;
}

// Generates with a fresh copy of the namespace each time, in the module of Test.MAJOR, so
// constants that name Mode or Bits resolve to other modules (`Test.Enums`, `Test.Flags`).
ModuleInfo genConst(const std::string& name, const gir::Constant& c) {
  return genIn(testAPIs(), nm("Test", "MAJOR"), [&](CodeGen& cg) { genConstant(cg, nm("Test", name), c); });
}

struct ConstantCase {
  const char* label;
  gir::Type type;
  std::string value;
  std::string expected;
};

void PrintTo(const ConstantCase& c, std::ostream* os) { *os << c.label; }

class ConstantText : public testing::TestWithParam<ConstantCase> {};

// The pattern name is the constant name with its first letter upper-cased ("some_value" to
// "Some_value"). It is exported with the `pattern` keyword.
TEST_P(ConstantText, WritesTheSynonymAndAnEmptyLine) {
  const ConstantCase& c = GetParam();
  const ModuleInfo m = genConst("some_value", constant(c.type, c.value));
  EXPECT_EQ(text(m), kNoDocBefore + c.expected + "\n");
  EXPECT_EQ(exportSymbols(m), std::vector<std::string>{"pattern Some_value"});
  EXPECT_EQ(m.modulePragmas, (std::set<std::string>{"PatternSynonyms", "ScopedTypeVariables", "ViewPatterns"}));
  // Only the two-line forms need base 4.8.
  EXPECT_EQ(m.moduleMinBase == codegen::BaseVersion::Base48, contains(c.expected, " where\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ConstantText,
    testing::Values(
        ConstantCase{"Int", gir::basic(BasicType::TInt), "2", "pattern Some_value = 2 :: Int32\n"},
        ConstantCase{"HexLiteral", gir::basic(BasicType::TUInt64), "0xFF", "pattern Some_value = 0xFF :: Word64\n"},
        // A leading zero makes C octal: 017 is 15, as the typelib holds it.
        ConstantCase{"OctalLiteral", gir::basic(BasicType::TInt), "017", "pattern Some_value = 0o17 :: Int32\n"},
        ConstantCase{"ZeroStaysDecimal", gir::basic(BasicType::TInt), "0", "pattern Some_value = 0 :: Int32\n"},
        ConstantCase{"Double", gir::basic(BasicType::TDouble), "-3.5e-2", "pattern Some_value = -3.5e-2 :: Double\n"},
        ConstantCase{"NegativeInt64", gir::basic(BasicType::TInt64), "-9223372036854775808",
                     "pattern Some_value = -9223372036854775808 :: Int64\n"},
        ConstantCase{"BoolTrue", gir::basic(BasicType::TBoolean), "true", "pattern Some_value = P.True :: Bool\n"},
        ConstantCase{"BoolOne", gir::basic(BasicType::TBoolean), "1", "pattern Some_value = P.True :: Bool\n"},
        ConstantCase{"BoolZero", gir::basic(BasicType::TBoolean), "0", "pattern Some_value = P.False :: Bool\n"},
        ConstantCase{"StringEscaped", gir::basic(BasicType::TUTF8), "a\"\\\u00e9",
                     "pattern Some_value = \"a\\\"\\\\\\233\" :: T.Text\n"},
        ConstantCase{"FileName", gir::basic(BasicType::TFileName), "/tmp", "pattern Some_value = \"/tmp\" :: [Char]\n"},
        ConstantCase{"CharQuoteEscaped", gir::basic(BasicType::TUniChar), "'", "pattern Some_value = '\\'' :: Char\n"},
        ConstantCase{"CharEscaped", gir::basic(BasicType::TUniChar), "\u00e9", "pattern Some_value = '\\233' :: Char\n"},
        ConstantCase{"GType", gir::basic(BasicType::TGType), "4", "pattern Some_value = GType 4 :: GType\n"},
        ConstantCase{"Pid", gir::basic(BasicType::Tpid_t), "1", "pattern Some_value = 1 :: DI.Int32\n"},
        ConstantCase{"Pointer", gir::basic(BasicType::TPtr), "0",
                     "pattern Some_value <- (ptrToIntPtr -> 0) :: Ptr () where\n"
                     "    Some_value = intPtrToPtr 0 :: Ptr ()\n"},
        ConstantCase{"Enum", gir::interfaceType("Test", "Mode"), "3",
                     "pattern Some_value <- (fromEnum -> 3) :: Test.Enums.Mode where\n"
                     "    Some_value = toEnum 3 :: Test.Enums.Mode\n"},
        ConstantCase{"NegativeEnumInParentheses", gir::interfaceType("Test", "Mode"), "-3",
                     "pattern Some_value <- (fromEnum -> (-3)) :: Test.Enums.Mode where\n"
                     "    Some_value = toEnum (-3) :: Test.Enums.Mode\n"},
        ConstantCase{"NegativeOctalEnum", gir::interfaceType("Test", "Mode"), "-010",
                     "pattern Some_value <- (fromEnum -> (-0o10)) :: Test.Enums.Mode where\n"
                     "    Some_value = toEnum (-0o10) :: Test.Enums.Mode\n"},
        ConstantCase{"Flags", gir::interfaceType("Test", "Bits"), "5",
                     "pattern Some_value <- (gflagsToWord -> (5 :: Word64)) :: [Test.Flags.Bits] where\n"
                     "    Some_value = wordToGFlags (5 :: Word64) :: [Test.Flags.Bits]\n"}));

struct FailureCase {
  const char* label;
  gir::Type type;
  std::string value;
  std::string error;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class ConstantFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ConstantFailure, LeavesTheMarkerAndTheErrorButKeepsThePragmas) {
  const FailureCase& c = GetParam();
  const ModuleInfo m = genConst("BAD", constant(c.type, c.value));
  EXPECT_EQ(text(m), "-- XXX: Could not generate constant\n-- " + c.error + "\n\n");
  EXPECT_TRUE(m.moduleExports.empty());
  EXPECT_EQ(m.modulePragmas.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ConstantFailure,
    testing::Values(
        FailureCase{"BoolUpperCase", gir::basic(BasicType::TBoolean), "TRUE",
                    "Not implemented: Could not parse boolean \"TRUE\""},
        FailureCase{"BoolEmpty", gir::basic(BasicType::TBoolean), "", "Not implemented: Could not parse boolean \"\""},
        // Values that are no literal of their type are never copied into code.
        FailureCase{"IntWithCode", gir::basic(BasicType::TInt), "1 :: Int; injected = 1",
                    "Not implemented: Could not parse integer \"1 :: Int; injected = 1\""},
        FailureCase{"IntCSuffix", gir::basic(BasicType::TUInt64), "0xFFull",
                    "Not implemented: Could not parse integer \"0xFFull\""},
        // Integer forms C does not read.
        FailureCase{"HaskellOctal", gir::basic(BasicType::TInt), "0o17",
                    "Not implemented: Could not parse integer \"0o17\""},
        FailureCase{"OctalWithEight", gir::basic(BasicType::TInt), "018",
                    "Not implemented: Could not parse integer \"018\""},
        FailureCase{"HexWithoutDigits", gir::basic(BasicType::TInt), "0x",
                    "Not implemented: Could not parse integer \"0x\""},
        FailureCase{"IntEmpty", gir::basic(BasicType::TInt), "", "Not implemented: Could not parse integer \"\""},
        FailureCase{"DoubleWithoutFraction", gir::basic(BasicType::TDouble), "1.",
                    "Not implemented: Could not parse floating-point number \"1.\""},
        FailureCase{"CharTwoCharacters", gir::basic(BasicType::TUniChar), "ab",
                    "Not implemented: Could not parse character \"ab\""},
        FailureCase{"NegativeGType", gir::basic(BasicType::TGType), "-1", "Not implemented: Could not parse GType \"-1\""},
        FailureCase{"PointerWord", gir::basic(BasicType::TPtr), "NULL", "Not implemented: Could not parse integer \"NULL\""},
        FailureCase{"FlagsComment", gir::interfaceType("Test", "Bits"), "1 -- x",
                    "Not implemented: Could not parse integer \"1 -- x\""},
        FailureCase{"Struct", gir::interfaceType("Test", "Rect"), "0",
                    "Not implemented: Don't know how to treat constants of type TInterface (Name {namespace = "
                    "\"Test\", name = \"Rect\"})"},
        FailureCase{"Container", gir::TGList{gir::basic(BasicType::TInt)}, "0",
                    "Not implemented: Don't know how to treat constants of type TGList (TBasicType TInt)"}));

// An interface type absent from the namespace is fatal instead of a marker, because the lookup
// fails before any literal is considered.
TEST(Constant, UnknownInterfaceEndsTheRun) {
  EXPECT_EQ(fatalText([] { genConst("X", constant(gir::interfaceType("Test", "Missing"), "1")); }),
            util::terrorText("couldn't find API description for Test.Missing"));
}

// The name is not checked: an empty one yields a pattern with no name and two spaces.
TEST(Constant, EmptyNameGivesAnEmptyPatternName) {
  EXPECT_EQ(text(genConst("", constant(gir::basic(BasicType::TInt), "1"))), kNoDocBefore + "pattern  = 1 :: Int32\n\n");
}

}  // namespace
}  // namespace corvane::gen
