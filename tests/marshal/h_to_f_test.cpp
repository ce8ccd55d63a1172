// Haskell-to-foreign conversions: the rule table, packing of containers and
// hash tables, and their errors.
#include "marshal/h_to_f.h"

#include "marshal_fixture.h"

using namespace corvane::marshal;
using namespace corvane::test_support;
using corvane::codegen::con0;
using gir::BasicType;
using gir::Transfer;
using gir::Type;

namespace {

// One rule row: the single Constructor hToFConstructor should choose, not rendered code.
struct RuleCase {
  Type type;
  Transfer transfer;
  Constructor expected;
  // Names the row by type label and transfer.
  friend void PrintTo(const RuleCase& c, std::ostream* os) { *os << typeLabel(c.type, c.transfer); }
};

class HToFRules : public MarshalTest, public ::testing::WithParamInterface<RuleCase> {};

}  // namespace

// The Constructor is Id for no step, P for a pure function or M for an action.
TEST_P(HToFRules, Constructor) {
  const RuleCase& c = GetParam();
  EXPECT_EQ(hToFConstructor(cg, c.type, c.transfer), c.expected)
      << corvane::util::tshow(c.type) << " " << corvane::util::tshow(c.transfer);
}

// Integers and pointers need no step. Boolean, UniChar, floats and GType use pure conversions, and
// strings always use an action. With Full, managed values are disowned (disownBoxed, disownGValue,
// disownObject, and disownManagedPtr for Plain). Otherwise the pointer is read with
// unsafeManagedPtrGetPtr, or CastPtr for objects and interfaces. The sized non-boxed Rect and
// PlainUnion read the pointer even under Full. C arrays choose packZeroTerminated* or plain pack*
// by element type. A UInt8 array with fixed size 4 becomes a ByteString.
INSTANTIATE_TEST_SUITE_P(
    Values, HToFRules,
    ::testing::Values(
        RuleCase{bt(BasicType::TInt32), Full, Id{}}, RuleCase{bt(BasicType::TPtr), None, Id{}},
        RuleCase{bt(BasicType::TBoolean), None, P{"(P.fromIntegral . P.fromEnum)"}},
        RuleCase{bt(BasicType::TUniChar), None, P{"(P.fromIntegral . SP.ord)"}},
        RuleCase{bt(BasicType::TUTF8), Full, M{"textToCString"}},
        RuleCase{bt(BasicType::TFileName), None, M{"stringToCString"}},
        RuleCase{bt(BasicType::TFloat), None, P{"realToFrac"}}, RuleCase{bt(BasicType::TDouble), None, P{"realToFrac"}},
        RuleCase{bt(BasicType::TGType), None, P{"gtypeToCGType"}},
        RuleCase{gir::TError{}, Full, M{"B.ManagedPtr.disownBoxed"}},
        RuleCase{gir::TError{}, Container, M{"unsafeManagedPtrGetPtr"}},
        RuleCase{gir::TVariant{}, Full, M{"B.GVariant.disownGVariant"}},
        RuleCase{gir::TVariant{}, None, M{"unsafeManagedPtrGetPtr"}},
        RuleCase{gir::TGValue{}, Full, M{"B.GValue.disownGValue"}},
        RuleCase{gir::TGValue{}, None, M{"unsafeManagedPtrGetPtr"}},
        RuleCase{gir::TParamSpec{}, Full, M{"B.GParamSpec.disownGParamSpec"}},
        RuleCase{gir::TParamSpec{}, None, M{"unsafeManagedPtrGetPtr"}},
        RuleCase{gir::TGClosure{iface("Callback")}, Full, M{"B.GClosure.disownGClosure"}},
        RuleCase{gir::TGClosure{iface("Callback")}, None, M{"unsafeManagedPtrGetPtr"}},
        RuleCase{gir::TGClosure{}, Full, M{"FP.castPtr <$> B.GClosure.disownGClosure"}},
        RuleCase{gir::TGClosure{}, None, M{"unsafeManagedPtrCastPtr"}},
        RuleCase{iface("Color"), Full, P{"(fromIntegral . fromEnum)"}},
        RuleCase{iface("Mode"), None, P{"gflagsToWord"}}, RuleCase{iface("Widget"), None, M{"unsafeManagedPtrCastPtr"}},
        RuleCase{iface("Widget"), Full, M{"B.ManagedPtr.disownObject"}},
        RuleCase{iface("Iface"), Full, M{"B.ManagedPtr.disownObject"}},
        RuleCase{iface("Plain"), Full, M{"B.ManagedPtr.disownManagedPtr"}},
        RuleCase{iface("PlainIface"), Container, M{"unsafeManagedPtrCastPtr"}},
        RuleCase{iface("Boxed"), Full, M{"B.ManagedPtr.disownBoxed"}},
        RuleCase{iface("Rect"), Full, M{"unsafeManagedPtrGetPtr"}},
        RuleCase{iface("Opaque"), None, M{"unsafeManagedPtrGetPtr"}},
        RuleCase{iface("BoxedUnion"), Full, M{"B.ManagedPtr.disownBoxed"}},
        RuleCase{iface("PlainUnion"), Full, M{"unsafeManagedPtrGetPtr"}},
        RuleCase{iface("OpaqueUnion"), Container, M{"unsafeManagedPtrGetPtr"}},
        RuleCase{gir::TByteArray{}, None, M{"packGByteArray"}},
        RuleCase{cArray(true, -1, -1, bt(BasicType::TUTF8)), None, M{"packZeroTerminatedUTF8CArray"}},
        RuleCase{cArray(true, -1, -1, bt(BasicType::TFileName)), None, M{"packZeroTerminatedFileNameArray"}},
        RuleCase{cArray(true, -1, -1, bt(BasicType::TPtr)), None, M{"packZeroTerminatedPtrArray"}},
        RuleCase{cArray(true, -1, -1, bt(BasicType::TUInt8)), None, M{"packZeroTerminatedByteString"}},
        RuleCase{cArray(true, -1, -1, bt(BasicType::TBoolean)), None,
                 M{"(packMapZeroTerminatedStorableArray (fromIntegral . fromEnum))"}},
        RuleCase{cArray(true, -1, -1, bt(BasicType::TGType)), None,
                 M{"(packMapZeroTerminatedStorableArray gtypeToCGtype)"}},
        RuleCase{cArray(true, -1, -1, bt(BasicType::TInt32)), None, M{"packZeroTerminatedStorableArray"}},
        RuleCase{cArray(true, -1, -1, bt(BasicType::TDouble)), None, M{"packZeroTerminatedStorableArray"}},
        RuleCase{cArray(false, -1, 1, bt(BasicType::TUTF8)), None, M{"packUTF8CArray"}},
        RuleCase{cArray(false, -1, 1, bt(BasicType::TFileName)), None, M{"packFileNameArray"}},
        RuleCase{cArray(false, -1, 1, bt(BasicType::TPtr)), None, M{"packPtrArray"}},
        RuleCase{cArray(false, 4, -1, bt(BasicType::TUInt8)), None, M{"packByteString"}},
        RuleCase{cArray(false, -1, 1, bt(BasicType::TBoolean)), None,
                 M{"(packMapStorableArray (P.fromIntegral . P.fromEnum))"}},
        RuleCase{cArray(false, -1, 1, bt(BasicType::TGType)), None, M{"(packMapStorableArray gtypeToCGType)"}},
        RuleCase{cArray(false, -1, 1, bt(BasicType::TFloat)), None, M{"(packMapStorableArray realToFrac)"}},
        RuleCase{cArray(false, -1, 1, bt(BasicType::TDouble)), None, M{"(packMapStorableArray realToFrac)"}},
        RuleCase{cArray(false, -1, 1, bt(BasicType::TUniChar)), None,
                 M{"(packMapStorableArray (P.fromIntegral . SP.ord))"}},
        RuleCase{cArray(false, -1, 1, bt(BasicType::TInt32)), None, M{"packStorableArray"}},
        RuleCase{cArray(false, -1, 1, gir::TGValue{}), None, M{"B.GValue.packGValueArray"}},
        // A byte buffer of unknown length is passed as it is.
        RuleCase{cArray(false, -1, -1, bt(BasicType::TUInt8)), None, Id{}}));

// Opaque has size 0. With None (the table row) it reads the pointer, but with Full it fails, since
// ownership would move.
TEST_F(MarshalTest, HToFRuleErrors) {
  EXPECT_EQ(cgErrorText([&] { hToFConstructor(cg, iface("Opaque"), Full); }),
            "Bad introspection data: Transferring a non-boxed struct with unknown size!");
  // The union case matches: OpaqueUnion passes with Container but fails with Full.
  EXPECT_EQ(cgErrorText([&] { hToFConstructor(cg, iface("OpaqueUnion"), Full); }),
            "Bad introspection data: Transferring a non-boxed union with unknown size!");
  // No packer exists for a zero-terminated GValue array, although the array with length index 1
  // has one.
  EXPECT_EQ(cgErrorText([&] { hToFConstructor(cg, cArray(true, -1, -1, gir::TGValue{}), None); }),
            "Not implemented: Don't know how to pack C array of type TCArray True (-1) (-1) TGValue");
  // A constant entry has no conversion; the message shows its Test.Constants module and a
  // capitalised name.
  EXPECT_EQ(cgErrorText([&] { hToFConstructor(cg, iface("answer"), None); }),
            "Not implemented: Don't know how to convert Test.Constants.Answer into Ptr Test.Constants.Answer.\n"
            "Internal type: TInterface (Name {namespace = \"Test\", name = \"answer\"})");
  // The text rows need both texts: T.Text with another foreign type falls
  // through to the error.
  EXPECT_EQ(cgErrorText([&] { hToFRule(cg, bt(BasicType::TUTF8), nullptr, con0("T.Text"), con0("CInt"), None); }),
            "Not implemented: Don't know how to convert T.Text into CInt.\nInternal type: TBasicType TUTF8");
  // A callback type fails through the path read by fatalText rather than as a generation error;
  // the expected text ends in a space.
  EXPECT_EQ(fatalText([&] { hToFConstructor(cg, iface("Callback"), None); }), "Cannot handle callback type here!! ");
  // None of the failing calls wrote code.
  EXPECT_EQ(written(), "");
}

namespace {

// One hToF row, rendered on the variable "xs".
struct HToFCase {
  Type type;
  Transfer transfer;
  const char* rendered;  // on the variable "xs"
  friend void PrintTo(const HToFCase& c, std::ostream* os) { *os << typeLabel(c.type, c.transfer); }
};

// Parameterized over HToFCase with the shared fixture.
class HToF : public MarshalTest, public ::testing::WithParamInterface<HToFCase> {};

}  // namespace

// hToF gives a whole program; render applies it to "xs" in a fresh module.
TEST_P(HToF, Renders) {
  const HToFCase& c = GetParam();
  EXPECT_EQ(render(hToF(cg, c.type, c.transfer), "xs"), c.rendered) << corvane::util::tshow(c.type);
}

// Elements are converted first (`map` for pure rules, `mapM` for actions), then the container is
// packed. TPtr elements skip the first step. Sized struct and union elements in a
// non-zero-terminated array go to packBlockArray with their byte size (Rect 16, BoxedUnion 24).
// The zero-terminated Rect array and the size-0 Opaque array use pointer arrays. A hash runs
// Map.toList, key and value actions, pure pointer packs, then packGHashTable. Hash and equality
// come from the key type (string or pointer) and the free functions from each side's type: Nothing
// for the TPtr key.
INSTANTIATE_TEST_SUITE_P(
    Containers, HToF,
    ::testing::Values(
        HToFCase{bt(BasicType::TUTF8), None, "xs' <- textToCString xs\n=> xs'"},
        HToFCase{bt(BasicType::TInt), Full, "=> xs"},
        HToFCase{glist(iface("Widget")), None,
                 "xs' <- mapM unsafeManagedPtrCastPtr xs\nxs'' <- packGList xs'\n=> xs''"},
        HToFCase{gslist(bt(BasicType::TUTF8)), Full, "xs' <- mapM textToCString xs\nxs'' <- packGSList xs'\n=> xs''"},
        HToFCase{glist(bt(BasicType::TPtr)), None, "xs' <- packGList xs\n=> xs'"},
        HToFCase{gir::TGArray{iface("Color")}, None,
                 "let xs' = map (fromIntegral . fromEnum) xs\nxs'' <- packGArray xs'\n=> xs''"},
        HToFCase{gir::TPtrArray{iface("Boxed")}, Full,
                 "xs' <- mapM B.ManagedPtr.disownBoxed xs\nxs'' <- packGPtrArray xs'\n=> xs''"},
        HToFCase{cArray(false, -1, 1, iface("Rect")), None,
                 "xs' <- mapM unsafeManagedPtrGetPtr xs\nxs'' <- packBlockArray 16 xs'\n=> xs''"},
        HToFCase{cArray(false, 2, -1, iface("BoxedUnion")), None,
                 "xs' <- mapM unsafeManagedPtrGetPtr xs\nxs'' <- packBlockArray 24 xs'\n=> xs''"},
        HToFCase{cArray(true, -1, -1, iface("Rect")), None,
                 "xs' <- mapM unsafeManagedPtrGetPtr xs\nxs'' <- packZeroTerminatedPtrArray xs'\n=> xs''"},
        HToFCase{cArray(false, -1, 1, iface("Opaque")), None,
                 "xs' <- mapM unsafeManagedPtrGetPtr xs\nxs'' <- packPtrArray xs'\n=> xs''"},
        HToFCase{cArray(false, -1, 1, iface("Mode")), None,
                 "let xs' = map gflagsToWord xs\nxs'' <- packStorableArray xs'\n=> xs''"},
        HToFCase{cArray(true, -1, -1, iface("Color")), None,
                 "let xs' = map (fromIntegral . fromEnum) xs\nxs'' <- packZeroTerminatedStorableArray xs'\n=> xs''"},
        HToFCase{cArray(true, -1, -1, iface("Widget")), Full,
                 "xs' <- mapM B.ManagedPtr.disownObject xs\nxs'' <- packZeroTerminatedPtrArray xs'\n=> xs''"},
        HToFCase{cArray(false, -1, 1, cArray(true, -1, -1, bt(BasicType::TUTF8))), None,
                 "xs' <- mapM packZeroTerminatedUTF8CArray xs\nxs'' <- packPtrArray xs'\n=> xs''"},
        HToFCase{cArray(true, -1, -1, cArray(true, -1, -1, bt(BasicType::TInt))), None,
                 "xs' <- mapM packZeroTerminatedStorableArray xs\nxs'' <- packZeroTerminatedPtrArray xs'\n=> xs''"},
        HToFCase{cArray(true, -1, -1, bt(BasicType::TUTF8)), None, "xs' <- packZeroTerminatedUTF8CArray xs\n=> xs'"},
        HToFCase{ghash(bt(BasicType::TUTF8), bt(BasicType::TUTF8)), None,
                 "let xs' = Map.toList xs\n"
                 "xs'' <- mapFirstA textToCString xs'\n"
                 "xs''' <- mapSecondA textToCString xs''\n"
                 "let xs'''' = mapFirst B.GHT.cstringPackPtr xs'''\n"
                 "let xs''''' = mapSecond B.GHT.cstringPackPtr xs''''\n"
                 "xs'''''' <- packGHashTable gStrHash gStrEqual (Just ptr_to_g_free) (Just ptr_to_g_free) xs'''''\n"
                 "=> xs''''''"},
        HToFCase{
            ghash(bt(BasicType::TPtr), gir::TGValue{}), None,
            "let xs' = Map.toList xs\n"
            "xs'' <- mapSecondA B.GValue.disownGValue xs'\n"
            "let xs''' = mapFirst B.GHT.ptrPackPtr xs''\n"
            "let xs'''' = mapSecond B.GHT.gvaluePackPtr xs'''\n"
            "xs''''' <- packGHashTable gDirectHash gDirectEqual Nothing (Just B.GValue.ptr_to_gvalue_free) xs''''\n"
            "=> xs'''''"}));

// List elements must be pointer types: TInt and the enumeration Color are both rejected.
TEST_F(MarshalTest, HToFContainerErrors) {
  EXPECT_EQ(cgErrorText([&] { hToF(cg, glist(bt(BasicType::TInt)), None); }),
            "Bad introspection data: 'TBasicType TInt' is not a pointer type, cannot pack into a GList.");
  EXPECT_EQ(cgErrorText([&] { hToF(cg, gslist(iface("Color")), None); }),
            "Bad introspection data: 'TInterface (Name {namespace = \"Test\", name = \"Color\"})' is not a pointer "
            "type, cannot pack into a GSList.");
  // The element constructors come before the key check.
  EXPECT_EQ(cgErrorText([&] { hToF(cg, ghash(bt(BasicType::TInt32), bt(BasicType::TUTF8)), None); }),
            "Not implemented: GHashTable key of type TBasicType TInt32 unsupported.");
  // A value type that fails its own rule reports that rule's error rather than a hash error.
  EXPECT_EQ(cgErrorText([&] { hToF(cg, ghash(bt(BasicType::TUTF8), iface("Opaque")), None); }),
            "Bad introspection data: Transferring a non-boxed struct with unknown size!");
  // Int32 is not among the hash value types that can be packed.
  EXPECT_EQ(cgErrorText([&] { hToF(cg, ghash(bt(BasicType::TUTF8), bt(BasicType::TInt32)), None); }),
            "Not implemented: GHashTable element of type TBasicType TInt32 unsupported.");
  // A C array of GArray has no packer for its elements.
  EXPECT_EQ(cgErrorText([&] { hToF(cg, cArray(false, -1, 1, gir::TGArray{bt(BasicType::TInt)}), None); }),
            "Not implemented: Don't know how to pack C array of type TCArray False (-1) 1 (TGArray (TBasicType TInt))");
}

// Packing a GList of Widget imports the Widget module; cg's own module, Test.Objects.Button, is a
// different one.
TEST_F(MarshalTest, HToFRecordsTheImportsOfItsTypes) {
  hToF(cg, glist(iface("Widget")), None);
  EXPECT_EQ(cg.module().qualifiedImports,
            std::set<corvane::codegen::ModulePath>{corvane::codegen::toModulePath("Test.Objects.Widget")});
}
