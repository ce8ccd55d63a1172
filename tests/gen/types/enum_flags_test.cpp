/*
 * Checks genEnum and genFlags, which write a Haskell data type with one constructor per member, a
 * catch-all constructor for unknown values, Enum and Ord instances and, when present, GError and
 * GType support. `gen` registers the type under Test and generates it in its own module, so the
 * main text, the boot-file text and the exports can all be inspected. One case compares against a
 * golden file. The others look for fragments or whole texts to pin down member numbering, empty
 * enumerations, refused storage sizes, the extra instances that an error domain or type-init
 * function adds, and what flags always receive.
 */
#include "gen/types/enum_flags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/golden.h"
#include "gen/module_fixture.h"

namespace corvane::gen {
namespace {

using namespace module_testing;

// Members carry a name and a 64-bit value. Their C identifier and documentation are left empty.
gir::EnumerationMember member(std::string name, int64_t value) { return {std::move(name), value, "", {}}; }

// Always declares 4-byte storage with no error domain or type-init function, so each test only
// sets what it checks.
gir::Enumeration enumeration(std::vector<gir::EnumerationMember> members) {
  return gir::Enumeration{std::move(members), std::nullopt, std::nullopt, {}, "", 4, std::nullopt};
}

gir::Enumeration wrapMode() {
  // "default" repeats the value 0 of "none", so the golden text also shows how a duplicate value
  // maps back.
  return enumeration({member("none", 0), member("word", 1), member("char", 2), member("word_char", 3),
                      member("default", 0)});
}

enum class Kind { Enum, Flags };

// Enums and flags share the enumeration shape. Flags only wrap it, so one builder can serve both
// generators.
ModuleInfo gen(Kind kind, const std::string& name, const gir::Enumeration& e) {
  APIMap apis;
  if (kind == Kind::Enum) {
    apis.emplace(nm("Test", name), load::APIEnum{e});
  } else {
    apis.emplace(nm("Test", name), load::APIFlags{gir::Flags{e}});
  }
  return genIn(apis, nm("Test", name), [&](CodeGen& cg) {
    if (kind == Kind::Enum) {
      genEnum(cg, nm("Test", name), e);
    } else {
      genFlags(cg, nm("Test", name), e);
    }
  });
}

TEST(Enum, WrapModeLineForLine) {
  const ModuleInfo m = gen(Kind::Enum, "WrapMode", wrapMode());
  test_common::expectGolden("gen/types/wrap_mode.txt", text(m));
  // The boot file holds only the bare data declaration and instance heads, and no bodies.
  EXPECT_EQ(bootText(m), "data WrapMode\ninstance P.Enum WrapMode where\n");
  ASSERT_EQ(m.moduleExports.size(), 1u);
  EXPECT_EQ(m.moduleExports[0].exportSymbol, "WrapMode(..)");
  EXPECT_EQ(m.moduleExports[0].exportType,
            codegen::ExportType(codegen::ExportSymbol{
                codegen::NamedSubsection{codegen::NamedSection::EnumSection, "WrapMode"}}));
}

// Constructor names join the type name to the member name in camel case ("once_more" becomes
// BigOnceMore). Values beyond the Int32 range, including INT64_MIN, are printed in full. Every
// member gets a fromEnum clause. For toEnum, only the first member of each value gets a clause:
// BigAgain and BigOnceMore reuse -1 and get none, and the catch-all comes last.
TEST(Enum, ValuesPrintInFullBothWaysAndOnlyTheFirstOfEachMapsBack) {
  const std::string t = text(gen(Kind::Enum, "Big", enumeration({member("minus", -1), member("high", 2147483648),
                                                                  member("top", INT64_MIN), member("again", -1),
                                                                  member("once_more", -1)})));
  EXPECT_TRUE(contains(t, "    fromEnum BigMinus = -1\n    fromEnum BigHigh = 2147483648\n"
                          "    fromEnum BigTop = -9223372036854775808\n    fromEnum BigAgain = -1\n"
                          "    fromEnum BigOnceMore = -1\n"));
  EXPECT_TRUE(contains(t, "    toEnum -1 = BigMinus\n    toEnum 2147483648 = BigHigh\n"
                          "    toEnum -9223372036854775808 = BigTop\n    toEnum k = AnotherBig k\n"));
}

// Without members the type still has its catch-all constructor and derived
// instances, so that the module compiles.
TEST(Enum, WithoutMembersKeepsTheCatchAll) {
  EXPECT_EQ(text(gen(Kind::Enum, "Empty", enumeration({}))),
            "-- Enum Empty\n"
            "-- | /No description available in the introspection data./\n"
            "data Empty = \n"
            "      AnotherEmpty Int\n"
            "    -- ^ Catch-all for unknown values\n"
            "    deriving (Show, Eq)\n"
            "\n"
            "instance P.Enum Empty where\n"
            "    fromEnum (AnotherEmpty k) = k\n"
            "\n"
            "    toEnum k = AnotherEmpty k\n"
            "\n"
            "instance P.Ord Empty where\n"
            "    compare a b = P.compare (P.fromEnum a) (P.fromEnum b)\n"
            "\n");
}

// A size other than 4 suppresses everything, even the error-domain and type-init code. This leaves
// a heading and an error with no export or boot text. The enum marker says "Code Generation" and
// the flags marker says "Code generation", so the two texts differ.
TEST(Enum, StorageOtherThanFourLeavesOnlyTheError) {
  gir::Enumeration e = wrapMode();
  e.enumStorageBytes = 2;
  e.enumErrorDomain = "g-foo-quark";
  e.enumTypeInit = "g_foo_get_type";
  const ModuleInfo m = gen(Kind::Enum, "G", e);
  EXPECT_EQ(text(m),
            "-- Enum G\n"
            "-- XXX Code Generation error\n"
            "-- Not implemented: Storage of size /= 4 not supported : 2\n");
  EXPECT_TRUE(m.moduleExports.empty());
  EXPECT_EQ(bootText(m), "");

  const ModuleInfo f = gen(Kind::Flags, "G", e);
  EXPECT_EQ(text(f),
            "-- Flags G\n"
            "-- XXX Code generation error\n"
            "-- Not implemented: Storage of size /= 4 not supported : 2\n");
  EXPECT_EQ(bootText(f), "");
}

TEST(Enum, ErrorDomainAndTypeInitFollowTheOrdInstance) {
  gir::Enumeration e = enumeration({member("failed", 0)});
  // The domain holds a quote and a backslash, to show that both are escaped in the generated
  // string literal.
  e.enumErrorDomain = "g-\"x\\-quark";
  e.enumTypeInit = "g_io_error_enum_get_type";
  const ModuleInfo m = gen(Kind::Enum, "IOErrorEnum", e);
  const std::string t = text(m);
  const std::string ord = "    compare a b = P.compare (P.fromEnum a) (P.fromEnum b)\n\n";
  // The GError support follows the Ord instance: a class instance with the domain, then `catch`
  // and `handle` helpers named after the type. The type-init function adds the parent list, a
  // foreign import of the getter, TypedObject and BoxedEnum.
  EXPECT_TRUE(contains(t, ord +
                              "instance GErrorClass IOErrorEnum where\n"
                              "    gerrorClassDomain _ = \"g-\\\"x\\\\-quark\"\n"
                              "\n"
                              "-- | Catch exceptions of type `IOErrorEnum`. This is a specialized version of "
                              "`Data.GI.Base.GError.catchGErrorJustDomain`.\n"
                              "catchIOErrorEnum ::\n"
                              "    IO a ->\n"
                              "    (IOErrorEnum -> GErrorMessage -> IO a) ->\n"
                              "    IO a\n"
                              "catchIOErrorEnum = catchGErrorJustDomain\n"
                              "\n"
                              "-- | Handle exceptions of type `IOErrorEnum`. This is a specialized version of "
                              "`Data.GI.Base.GError.handleGErrorJustDomain`.\n"
                              "handleIOErrorEnum ::\n"
                              "    (IOErrorEnum -> GErrorMessage -> IO a) ->\n"
                              "    IO a ->\n"
                              "    IO a\n"
                              "handleIOErrorEnum = handleGErrorJustDomain\n"
                              "\n"
                              "type instance O.ParentTypes IOErrorEnum = '[]\n"
                              "instance O.HasParentTypes IOErrorEnum\n"
                              "\n"
                              "foreign import ccall \"g_io_error_enum_get_type\" c_g_io_error_enum_get_type :: \n"
                              "    IO GType\n"
                              "\n"
                              "instance B.Types.TypedObject IOErrorEnum where\n"
                              "    glibType = c_g_io_error_enum_get_type\n"
                              "\n"
                              "instance B.Types.BoxedEnum IOErrorEnum\n"
                              "\n"));
  // The catch and handle helpers are exported next to the type with its constructors.
  EXPECT_EQ(exportSymbols(m), (std::vector<std::string>{"IOErrorEnum(..)", "catchIOErrorEnum", "handleIOErrorEnum"}));
  EXPECT_EQ(bootText(m),
            "data IOErrorEnum\n"
            "instance P.Enum IOErrorEnum where\n"
            "instance O.HasParentTypes IOErrorEnum\n"
            "instance B.Types.TypedObject IOErrorEnum where\n"
            "instance B.Types.BoxedEnum IOErrorEnum\n");
}

// IsGFlag is written even without a type-init function. Flags are exported in the flag section
// rather than the enum section.
TEST(Flags, AlwaysGetTheFlagClassAndBoxedFlagsWithATypeInit) {
  gir::Enumeration e = enumeration({member("a", 1), member("b", 2)});
  const ModuleInfo plain = gen(Kind::Flags, "Bits", e);
  EXPECT_TRUE(contains(text(plain), "-- Flags Bits\n"));
  EXPECT_TRUE(contains(text(plain), "    compare a b = P.compare (P.fromEnum a) (P.fromEnum b)\n\n"
                                    "instance IsGFlag Bits\n\n"));
  EXPECT_EQ(bootText(plain), "data Bits\ninstance P.Enum Bits where\ninstance IsGFlag Bits\n");
  EXPECT_EQ(plain.moduleExports.at(0).exportType,
            codegen::ExportType(
                codegen::ExportSymbol{codegen::NamedSubsection{codegen::NamedSection::FlagSection, "Bits"}}));

  e.enumTypeInit = "bits_get_type";
  const ModuleInfo typed = gen(Kind::Flags, "Bits", e);
  // With a type-init function, BoxedFlags comes before IsGFlag, and the boot file gains the
  // parent, TypedObject and BoxedFlags heads.
  EXPECT_TRUE(contains(text(typed), "instance B.Types.BoxedFlags Bits\n\ninstance IsGFlag Bits\n\n"));
  EXPECT_EQ(bootText(typed),
            "data Bits\ninstance P.Enum Bits where\ninstance O.HasParentTypes Bits\n"
            "instance B.Types.TypedObject Bits where\ninstance B.Types.BoxedFlags Bits\ninstance IsGFlag Bits\n");
}

}  // namespace
}  // namespace corvane::gen
