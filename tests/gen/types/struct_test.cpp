/*
 * Checks the pieces that give a Test.Foo record its memory handling. These are genBoxed's import
 * of the type-init function with its boxed and GValue instances, genWrappedPtr's BoxedPtr and
 * CallocPtr instances built from allocation info and a byte size, and the zero constructors of
 * genZeroStruct and genZeroUnion. genInFoo registers Foo as a plain record and runs an action in
 * Foo's module. wrapped and the ZeroConstructor cases vary the allocation operations and size,
 * then compare exact text and exports.
 */
#include "gen/types/struct.h"

#include <gtest/gtest.h>

#include <string>

#include "gen/module_fixture.h"

namespace corvane::gen {
// A namespace of its own keeps the file's names apart from those of the other
// files of its unity batch.
namespace struct_test {
namespace {

using namespace module_testing;

// An allocation operation carried out by the named C function.
gir::AllocationOp named(std::string f) { return gir::AllocationOpNamed{std::move(f)}; }

ModuleInfo genInFoo(const std::function<void(CodeGen&)>& action) {
  APIMap apis;
  apis.emplace(nm("Test", "Foo"), load::APIStruct{record()});
  return genIn(apis, nm("Test", "Foo"), action);
}

ModuleInfo wrapped(const gir::AllocationInfo& a, int64_t size) {
  return genInFoo([&](CodeGen& cg) { genWrappedPtr(cg, nm("Test", "Foo"), a, size); });
}

TEST(Boxed, ImportInstancesAndGValueSupport) {
  // genBoxed imports the type-init function and declares no parent types. It writes TypedObject
  // and GBoxed, and a GValue instance for Maybe Foo that maps a null pointer to Nothing.
  const ModuleInfo m = genInFoo([](CodeGen& cg) { genBoxed(cg, nm("Test", "Foo"), "foo_get_type"); });
  EXPECT_EQ(text(m),
            "foreign import ccall \"foo_get_type\" c_foo_get_type :: \n"
            "    IO GType\n"
            "\n"
            "type instance O.ParentTypes Foo = '[]\n"
            "instance O.HasParentTypes Foo\n"
            "\n"
            "instance B.Types.TypedObject Foo where\n"
            "    glibType = c_foo_get_type\n"
            "\n"
            "instance B.Types.GBoxed Foo\n"
            "\n"
            "-- | Convert t'Foo' to and from 'Data.GI.Base.GValue.GValue'. See 'Data.GI.Base.GValue.toGValue' and "
            "'Data.GI.Base.GValue.fromGValue'.\n"
            "instance B.GValue.IsGValue (Maybe Foo) where\n"
            "    gvalueGType_ = c_foo_get_type\n"
            "    gvalueSet_ gv P.Nothing = B.GValue.set_boxed gv (FP.nullPtr :: FP.Ptr Foo)\n"
            "    gvalueSet_ gv (P.Just obj) = B.ManagedPtr.withManagedPtr obj (B.GValue.set_boxed gv)\n"
            "    gvalueGet_ gv = do\n"
            "        ptr <- B.GValue.get_boxed gv :: IO (Ptr Foo)\n"
            "        if ptr /= FP.nullPtr\n"
            "        then P.Just <$> B.ManagedPtr.newBoxed Foo ptr\n"
            "        else return P.Nothing\n"
            "        \n"
            "    \n"
            "\n");
  // The boot text repeats each instance head without its body.
  EXPECT_EQ(bootText(m),
            "instance O.HasParentTypes Foo\n"
            "instance B.Types.TypedObject Foo where\n"
            "instance B.Types.GBoxed Foo\n"
            "instance B.GValue.IsGValue (Maybe Foo) where\n");
  // Boxed support exports nothing.
  EXPECT_TRUE(m.moduleExports.empty());
}

// With no named operations and a size of 16, copy uses copyBytes 16, free uses freeMem, and calloc
// uses callocBytes 16.
TEST(WrappedPtr, SizeSixteenWithNoOperationsCopiesBytes) {
  const ModuleInfo m = wrapped(gir::unknownAllocationInfo(), 16);
  EXPECT_EQ(text(m),
            "instance BoxedPtr Foo where\n"
            "    boxedPtrCopy = \\p -> B.ManagedPtr.withManagedPtr p (copyBytes 16 >=> B.ManagedPtr.wrapPtr Foo)\n"
            "    boxedPtrFree = \\x -> SP.withManagedPtr x SP.freeMem\n"
            "instance CallocPtr Foo where\n"
            "    boxedPtrCalloc = callocBytes 16\n"
            "\n"
            "\n");
  EXPECT_EQ(bootText(m), "instance BoxedPtr Foo where\ninstance CallocPtr Foo where\n");
}

// With size 0 and no operations there is a warning. Copy returns the same pointer, free does
// nothing, and there is no CallocPtr because nothing can be allocated.
TEST(WrappedPtr, SizeZeroWithNoOperationsWarnsAndCannotAllocate) {
  EXPECT_EQ(text(wrapped(gir::unknownAllocationInfo(), 0)),
            "-- XXX Wrapping a foreign struct/union with no known destructor or size, leak?\n"
            "instance BoxedPtr Foo where\n"
            "    boxedPtrCopy = return\n"
            "    boxedPtrFree = \\_x -> return ()\n"
            "\n");
}

// Each named operation gets an import called _Foo_<operation>_<function>. The copy and free
// imports precede BoxedPtr, and the calloc import sits just before CallocPtr.
TEST(WrappedPtr, NamedOperationsAreImportedInOrder) {
  const gir::AllocationInfo a{named("foo_new0"), named("foo_copy"), named("foo_free")};
  EXPECT_EQ(text(wrapped(a, 0)),
            "foreign import ccall \"foo_copy\" _Foo_copy_foo_copy :: Ptr a -> IO (Ptr a)\n"
            "\n"
            "foreign import ccall \"foo_free\" _Foo_free_foo_free :: Ptr a -> IO ()\n"
            "\n"
            "instance BoxedPtr Foo where\n"
            "    boxedPtrCopy = \\p -> B.ManagedPtr.withManagedPtr p (_Foo_copy_foo_copy >=> B.ManagedPtr.wrapPtr Foo)\n"
            "    boxedPtrFree = \\p -> B.ManagedPtr.withManagedPtr p _Foo_free_foo_free\n"
            "foreign import ccall \"foo_new0\" _Foo_calloc_foo_new0 :: IO (Ptr a)\n"
            "\n"
            "instance CallocPtr Foo where\n"
            "    boxedPtrCalloc = _Foo_calloc_foo_new0\n"
            "\n"
            "\n");
}

TEST(WrappedPtr, CallocNoneMeansNoAllocatorOnlyInThatPlace) {
  // A calloc named exactly "none" drops CallocPtr, while "none" as the copy function is imported
  // like any name. An unknown free with a size falls back to freeMem.
  const gir::AllocationInfo none{named("none"), named("none"), gir::AllocationOpUnknown{}};
  const std::string t = text(wrapped(none, 24));
  EXPECT_TRUE(contains(t, "_Foo_copy_none >=>"));
  EXPECT_FALSE(contains(t, "CallocPtr"));
  EXPECT_TRUE(contains(t, "boxedPtrFree = \\x -> SP.withManagedPtr x SP.freeMem\n"));

  // Matching is case-sensitive: "None" is an ordinary calloc function.
  const gir::AllocationInfo upper{named("None"), gir::AllocationOpUnknown{}, gir::AllocationOpUnknown{}};
  EXPECT_TRUE(contains(text(wrapped(upper, 24)), "boxedPtrCalloc = _Foo_calloc_None\n"));
  // A named free function silences the warning even without a size.
  const gir::AllocationInfo freeOnly{gir::AllocationOpUnknown{}, gir::AllocationOpUnknown{}, named("foo_free")};
  EXPECT_FALSE(contains(text(wrapped(freeOnly, 0)), "XXX"));
}

// `alloc-info T copy=` names a function with an empty name, which no foreign
// import can take: each operation ends the run naming the type and itself.
TEST(WrappedPtr, AnOperationWithAnEmptyNameEndsTheRun) {
  // Each entry pairs allocation info holding one empty name with the operation the message must
  // name. All runs use size 16.
  const gir::AllocationOp unknown = gir::AllocationOpUnknown{};
  for (const auto& [a, op] : std::vector<std::pair<gir::AllocationInfo, std::string>>{
           {{named(""), unknown, unknown}, "calloc"},
           {{named("foo_new"), named(""), named("foo_free")}, "copy"},
           {{unknown, named("foo_copy"), named("")}, "free"}}) {
    EXPECT_EQ(fatalText([&] { wrapped(a, 16); }),
              "The " + op + " operation of Test.Foo names no C function (an empty name).");
  }
}

// One zero-constructor case: whether Foo is boxed, its calloc operation, its size and the expected
// body.
struct ZeroCase {
  const char* label;
  bool boxed;
  gir::AllocationOp calloc;
  int64_t size;
  const char* body;  // nullptr: no constructor
};

void PrintTo(const ZeroCase& c, std::ostream* os) { *os << c.label; }

class ZeroConstructor : public testing::TestWithParam<ZeroCase> {};

TEST_P(ZeroConstructor, WrittenWhenTheTypeCanBeAllocated) {
  const ZeroCase& c = GetParam();
  // The struct and union generators must behave the same, so each case runs for both.
  for (const bool isUnion : {false, true}) {
    const ModuleInfo m = genInFoo([&](CodeGen& cg) {
      if (isUnion) {
        genZeroUnion(cg, nm("Test", "Foo"), c.boxed, c.calloc, c.size);
      } else {
        genZeroStruct(cg, nm("Test", "Foo"), c.boxed, c.calloc, c.size);
      }
    });
    // When no constructor is expected there is neither text nor an export.
    if (!c.body) {
      EXPECT_EQ(text(m), "");
      EXPECT_TRUE(m.moduleExports.empty());
      continue;
    }
    EXPECT_EQ(text(m), zeroConstructorText("Foo", c.body));
    // A written constructor exports exactly newZeroFoo, as a declaration.
    ASSERT_EQ(m.moduleExports.size(), 1u);
    EXPECT_EQ(m.moduleExports[0].exportSymbol, "newZeroFoo");
    EXPECT_EQ(m.moduleExports[0].exportType, codegen::ExportType(codegen::ExportTypeDecl{}));
  }
}

// A boxed type uses callocBoxedBytes and wrapBoxed whatever its calloc is. A wrapped type uses
// boxedPtrCalloc and wrapPtr. A calloc named "none", or a size of 0 even with a named calloc,
// gives no constructor.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZeroConstructor,
    testing::Values(ZeroCase{"Boxed", true, gir::AllocationOpUnknown{}, 16, "callocBoxedBytes 16 >>= wrapBoxed Foo"},
                    ZeroCase{"Wrapped", false, gir::AllocationOpUnknown{}, 16, "boxedPtrCalloc >>= wrapPtr Foo"},
                    ZeroCase{"NamedCalloc", false, gir::AllocationOpNamed{"foo_new"}, 8,
                             "boxedPtrCalloc >>= wrapPtr Foo"},
                    ZeroCase{"CallocNone", false, gir::AllocationOpNamed{"none"}, 24, nullptr},
                    ZeroCase{"SizeZero", false, gir::AllocationOpNamed{"foo_new"}, 0, nullptr}));

}  // namespace
}  // namespace struct_test
}  // namespace corvane::gen
