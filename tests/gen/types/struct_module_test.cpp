/*
 * Checks genStruct and genUnion as whole-type generators. The first test gives a struct and a
 * union the same methods and a size of 16, generates each into Test.Foo, and requires identical
 * text. That text holds the managed-pointer newtype, the BoxedPtr and CallocPtr instances, the
 * zero constructor, the empty attribute list, failure markers for unresolved methods and the start
 * of the method-resolution family. The second test checks that a boxed record without a type-init
 * function stops the run with a fatal message.
 */
#include "gen/types/struct_module.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "gen/module_fixture.h"

namespace corvane::gen {
namespace {

using namespace module_testing;

// The opening of Foo's generated text, the same for struct and union.
const std::string kNewtype =
    "-- | Memory-managed wrapper type.\n"
    "newtype Foo = Foo (SP.ManagedPtr Foo)\n"
    "    deriving (Eq)\n"
    "\n"
    "instance SP.ManagedPtrNewtype Foo where\n"
    "    toManagedPtr (Foo p) = p\n"
    "\n";

// Three methods whose C symbols cannot be resolved. test_shared is also registered below as a
// namespace-level function, so it writes nothing; a and b each leave a marker and the
// unresolved-symbol comment.
std::vector<gir::Method> methods() {
  return {unresolvable(method(nm("Test", "a"), "test_foo_a")), unresolvable(method(nm("Test", "shared"), "test_shared")),
          unresolvable(method(nm("Test", "b"), "test_foo_b", gir::MethodType::Constructor))};
}

TEST(StructModule, StructsAndUnionsShareOneLayout) {
  gir::Struct s = record();
  s.structMethods = methods();
  gir::Union u = unionRecord();
  u.unionMethods = methods();
  u.unionSize = int64_t{16};  // the struct's size: both write the same text
  APIMap apis;
  apis.emplace(nm("Test", "shared"), load::APIFunction{function("test_shared")});
  apis.emplace(nm("Test", "Foo"), load::APIStruct{s});
  const ModuleInfo fromStruct = genIn(apis, nm("Test", "Foo"), [&](CodeGen& cg) { genStruct(cg, nm("Test", "Foo"), s); });
  // Replaces Foo's entry with the union so the second run sees Foo as a union.
  apis.insert_or_assign(nm("Test", "Foo"), load::APIUnion{u});
  const ModuleInfo fromUnion = genIn(apis, nm("Test", "Foo"), [&](CodeGen& cg) { genUnion(cg, nm("Test", "Foo"), u); });

  // The method whose symbol is a namespace-level function leaves no text; the
  // failed ones leave a line and the error, and no method information.
  const std::string expected = kNewtype +
                               "instance BoxedPtr Foo where\n"
                               "    boxedPtrCopy = \\p -> B.ManagedPtr.withManagedPtr p (copyBytes 16 >=> "
                               "B.ManagedPtr.wrapPtr Foo)\n"
                               "    boxedPtrFree = \\x -> SP.withManagedPtr x SP.freeMem\n"
                               "instance CallocPtr Foo where\n"
                               "    boxedPtrCalloc = callocBytes 16\n"
                               "\n"
                               "\n" +
                               zeroConstructorText("Foo", "boxedPtrCalloc >>= wrapPtr Foo") +
                               "\n"
                               "#if defined(ENABLE_OVERLOADING)\n"
                               "instance O.HasAttributeList Foo\n"
                               "type instance O.AttributeList Foo = FooAttributeList\n"
                               "type FooAttributeList = ('[ ] :: [(Symbol, DK.Type)])\n"
                               "#endif\n"
                               "\n"
                               "-- XXX Could not generate method Foo::a\n" + unresolvedComment("test_foo_a", "Test") +
                               "-- XXX Could not generate method Foo::b\n" + unresolvedComment("test_foo_b", "Test") +
                               "#if defined(ENABLE_OVERLOADING)\n"
                               "type family ResolveFooMethod (t :: Symbol) (o :: DK.Type) :: DK.Type where\n"
                               "    ResolveFooMethod l o = O.MethodResolutionFailed l o\n";
  // Only the start is fixed; text after the resolution family's fallback line is not checked here.
  EXPECT_TRUE(text(fromStruct).starts_with(expected)) << text(fromStruct);
  EXPECT_EQ(text(fromUnion), text(fromStruct));
  // The failure marker is a code line, not a comment token.
  const codegen::CodeToken marker = codegen::CodeToken::Line{"-- XXX Could not generate method Foo::a"};
  const auto& tokens = fromStruct.moduleCode.tokens;
  EXPECT_NE(std::find(tokens.begin(), tokens.end(), marker), tokens.end());
  // Failed methods add no exports. The list is the type with its constructor, newZeroFoo and the
  // resolution family.
  EXPECT_EQ(exportSymbols(fromStruct), (std::vector<std::string>{"Foo(..)", "newZeroFoo", "ResolveFooMethod"}));
}

TEST(StructModule, BoxedStructWithoutTypeInitEndsTheRun) {
  // Boxed but with no type-init function. fatalText returns the message with which generation
  // ends.
  const gir::Struct s = record(true);
  APIMap apis;
  apis.emplace(nm("Test", "Foo"), load::APIStruct{s});
  EXPECT_EQ(fatalText([&] { genIn(apis, nm("Test", "Foo"), [&](CodeGen& cg) { genStruct(cg, nm("Test", "Foo"), s); }); }),
            "Boxed type without a type-init function: Test.Foo");
}

}  // namespace
}  // namespace corvane::gen
