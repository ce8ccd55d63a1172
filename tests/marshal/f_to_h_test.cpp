// Foreign-to-Haskell conversions: the rule table, unpacking of containers,
// transient values and C arrays of known length.
#include "marshal/f_to_h.h"

#include "marshal_fixture.h"

using namespace corvane::marshal;
using namespace corvane::test_support;
using corvane::codegen::con;
using corvane::codegen::con0;
using gir::BasicType;
using gir::Transfer;
using gir::Type;

namespace {

// One fToH row: the foreign type, its transfer, and the expected rendering.
struct FToHCase {
  Type type;
  Transfer transfer;
  const char* rendered;  // on the variable "x"
  // Names the row by the short type label and the transfer, e.g. "Test.Color" for iface("Color").
  friend void PrintTo(const FToHCase& c, std::ostream* os) { *os << typeLabel(c.type, c.transfer); }
};

// Parameterized over FToHCase; cg and cfg come from MarshalTest.
class FToH : public MarshalTest, public ::testing::WithParamInterface<FToHCase> {};

}  // namespace

// fToH only builds the Conversion using cg; render applies it to "x" in a fresh module, so cg's
// module gets no lines.
TEST_P(FToH, ConversionCodeByTypeAndTransfer) {
  const FToHCase& c = GetParam();
  // On failure, prints the type and transfer in their tshow form.
  EXPECT_EQ(render(fToH(cg, c.type, c.transfer)), c.rendered)
      << corvane::util::tshow(c.type) << " " << corvane::util::tshow(c.transfer);
}

// Int32 needs no step. Strings use an action whatever the transfer, while pure conversions
// (realToFrac, GType, enum toEnum) become `let`. For owned types, Full picks the wrap* form and
// None or Container the new* form. Boxed structs and unions use wrapBoxed/newBoxed and sized plain
// ones wrapPtr/newPtr. Widget (parent GObject.Object) and Iface (prerequisite GObject.Object) use
// wrapObject/newObject, while Plain and PlainIface, which have neither, fall back to the Ptr
// forms. A GClosure with no callback type gets an extra FP.castPtr.
INSTANTIATE_TEST_SUITE_P(
    Values, FToH,
    ::testing::Values(FToHCase{bt(BasicType::TInt32), Full, "=> x"},
                      FToHCase{bt(BasicType::TUTF8), Full, "x' <- cstringToText x\n=> x'"},
                      FToHCase{bt(BasicType::TUTF8), None, "x' <- cstringToText x\n=> x'"},
                      FToHCase{bt(BasicType::TFileName), None, "x' <- cstringToString x\n=> x'"},
                      FToHCase{bt(BasicType::TUniChar), None, "let x' = (chr . fromIntegral) x\n=> x'"},
                      FToHCase{bt(BasicType::TBoolean), None, "let x' = (/= 0) x\n=> x'"},
                      FToHCase{bt(BasicType::TFloat), None, "let x' = realToFrac x\n=> x'"},
                      FToHCase{bt(BasicType::TDouble), None, "let x' = realToFrac x\n=> x'"},
                      FToHCase{bt(BasicType::TGType), None, "let x' = GType x\n=> x'"},
                      FToHCase{iface("Color"), None, "let x' = (toEnum . fromIntegral) x\n=> x'"},
                      FToHCase{iface("Mode"), Full, "let x' = wordToGFlags x\n=> x'"},
                      FToHCase{gir::TParamSpec{}, Full, "x' <- B.GParamSpec.wrapGParamSpecPtr x\n=> x'"},
                      FToHCase{gir::TParamSpec{}, None, "x' <- B.GParamSpec.newGParamSpecFromPtr x\n=> x'"},
                      FToHCase{gir::TGValue{}, Full, "x' <- B.GValue.wrapGValuePtr x\n=> x'"},
                      FToHCase{gir::TGValue{}, Container, "x' <- B.GValue.newGValueFromPtr x\n=> x'"},
                      FToHCase{gir::TVariant{}, Full, "x' <- B.GVariant.wrapGVariantPtr x\n=> x'"},
                      FToHCase{gir::TVariant{}, None, "x' <- B.GVariant.newGVariantFromPtr x\n=> x'"},
                      FToHCase{gir::TError{}, Full, "x' <- (wrapBoxed GError) x\n=> x'"},
                      FToHCase{gir::TError{}, None, "x' <- (newBoxed GError) x\n=> x'"},
                      FToHCase{gir::TGClosure{}, Full, "x' <- (B.GClosure.wrapGClosurePtr . FP.castPtr) x\n=> x'"},
                      FToHCase{gir::TGClosure{}, None, "x' <- (B.GClosure.newGClosureFromPtr . FP.castPtr) x\n=> x'"},
                      FToHCase{gir::TGClosure{iface("Callback")}, Full, "x' <- B.GClosure.wrapGClosurePtr x\n=> x'"},
                      FToHCase{gir::TGClosure{iface("Callback")}, None, "x' <- B.GClosure.newGClosureFromPtr x\n=> x'"},
                      FToHCase{iface("Boxed"), Full, "x' <- (wrapBoxed Test.Boxed.Boxed) x\n=> x'"},
                      FToHCase{iface("Boxed"), None, "x' <- (newBoxed Test.Boxed.Boxed) x\n=> x'"},
                      FToHCase{iface("Rect"), Full, "x' <- (wrapPtr Test.Rect.Rect) x\n=> x'"},
                      FToHCase{iface("Rect"), Container, "x' <- (newPtr Test.Rect.Rect) x\n=> x'"},
                      FToHCase{iface("BoxedUnion"), Full, "x' <- (wrapBoxed Test.BoxedUnion.BoxedUnion) x\n=> x'"},
                      FToHCase{iface("PlainUnion"), None, "x' <- (newPtr Test.PlainUnion.PlainUnion) x\n=> x'"},
                      FToHCase{iface("Widget"), Full, "x' <- (wrapObject Test.Widget.Widget) x\n=> x'"},
                      FToHCase{iface("Iface"), None, "x' <- (newObject Test.Iface.Iface) x\n=> x'"},
                      FToHCase{iface("Plain"), None, "x' <- (newPtr Test.Plain.Plain) x\n=> x'"},
                      FToHCase{iface("PlainIface"), Full, "x' <- (wrapPtr Test.PlainIface.PlainIface) x\n=> x'"},
                      FToHCase{iface("Callback"), None, "let x' = Test.Callbacks.dynamic_Callback x\n=> x'"},
                      FToHCase{gir::TByteArray{}, Full, "x' <- unpackGByteArray x\n=> x'"}));

// A zero-terminated array picks its unpacker by element type. UTF8, file names, UInt8 (as a
// ByteString) and pointers have their own unpackers. Boolean, GType, Float and Double pass their
// pure element conversion to the Map unpacker, and Int64 is stored as is. When the element still
// needs converting, a second step follows: `map` for pure rules and `mapM` for actions. A GSList
// of TPtr needs none. For a hash table, keys and then values each get a pure pointer unpack and an
// action conversion, and Map.fromList makes the sixth name.
INSTANTIATE_TEST_SUITE_P(
    Containers, FToH,
    ::testing::Values(
        FToHCase{cArray(true, -1, -1, bt(BasicType::TUTF8)), Full, "x' <- unpackZeroTerminatedUTF8CArray x\n=> x'"},
        FToHCase{cArray(true, -1, -1, bt(BasicType::TFileName)), None,
                 "x' <- unpackZeroTerminatedFileNameArray x\n=> x'"},
        FToHCase{cArray(true, -1, -1, bt(BasicType::TUInt8)), None, "x' <- unpackZeroTerminatedByteString x\n=> x'"},
        FToHCase{cArray(true, -1, -1, bt(BasicType::TPtr)), None, "x' <- unpackZeroTerminatedPtrArray x\n=> x'"},
        FToHCase{cArray(true, -1, -1, bt(BasicType::TBoolean)), None,
                 "x' <- (unpackMapZeroTerminatedStorableArray (/= 0)) x\n=> x'"},
        FToHCase{cArray(true, -1, -1, bt(BasicType::TGType)), None,
                 "x' <- (unpackMapZeroTerminatedStorableArray GType) x\n=> x'"},
        FToHCase{cArray(true, -1, -1, bt(BasicType::TFloat)), None,
                 "x' <- (unpackMapZeroTerminatedStorableArray realToFrac) x\n=> x'"},
        FToHCase{cArray(true, -1, -1, bt(BasicType::TDouble)), None,
                 "x' <- (unpackMapZeroTerminatedStorableArray realToFrac) x\n=> x'"},
        FToHCase{cArray(true, -1, -1, bt(BasicType::TInt64)), None, "x' <- unpackZeroTerminatedStorableArray x\n=> x'"},
        FToHCase{cArray(true, -1, -1, iface("Color")), None,
                 "x' <- unpackZeroTerminatedStorableArray x\nlet x'' = map (toEnum . fromIntegral) x'\n=> x''"},
        FToHCase{cArray(true, -1, -1, iface("Widget")), Full,
                 "x' <- unpackZeroTerminatedPtrArray x\nx'' <- mapM (wrapObject Test.Widget.Widget) x'\n=> x''"},
        FToHCase{cArray(true, -1, -1, cArray(true, -1, -1, bt(BasicType::TUTF8))), Full,
                 "x' <- unpackZeroTerminatedPtrArray x\nx'' <- mapM unpackZeroTerminatedUTF8CArray x'\n=> x''"},
        FToHCase{gir::TGArray{iface("Boxed")}, Container,
                 "x' <- unpackGArray x\nx'' <- mapM (newBoxed Test.Boxed.Boxed) x'\n=> x''"},
        FToHCase{gir::TPtrArray{bt(BasicType::TUTF8)}, Full,
                 "x' <- unpackGPtrArray x\nx'' <- mapM cstringToText x'\n=> x''"},
        FToHCase{glist(iface("Widget")), None,
                 "x' <- unpackGList x\nx'' <- mapM (newObject Test.Widget.Widget) x'\n=> x''"},
        FToHCase{gslist(bt(BasicType::TPtr)), None, "x' <- unpackGSList x\n=> x'"},
        FToHCase{ghash(bt(BasicType::TUTF8), gir::TGValue{}), Full,
                 "x' <- unpackGHashTable x\n"
                 "let x'' = mapFirst B.GHT.cstringUnpackPtr x'\n"
                 "x''' <- mapFirstA cstringToText x''\n"
                 "let x'''' = mapSecond B.GHT.gvalueUnpackPtr x'''\n"
                 "x''''' <- mapSecondA B.GValue.wrapGValuePtr x''''\n"
                 "let x'''''' = Map.fromList x'''''\n"
                 "=> x''''''"}));

// Each call's error text is compared in full; the final written() check shows that no failing call
// left code in cg.
TEST_F(MarshalTest, FToHErrors) {
  // A callback type converts only with transfer None; the other two transfers are named in the
  // error.
  EXPECT_EQ(cgErrorText([&] { fToH(cg, iface("Callback"), Full); }),
            "Not implemented: ForeignCallback with unsupported transfer type `TransferEverything'");
  EXPECT_EQ(cgErrorText([&] { fToH(cg, iface("Callback"), Container); }),
            "Not implemented: ForeignCallback with unsupported transfer type `TransferContainer'");
  // GList and GSList elements must be pointer types: TInt and the flags type Mode are both
  // rejected.
  EXPECT_EQ(cgErrorText([&] { fToH(cg, glist(bt(BasicType::TInt)), None); }),
            "Bad introspection data: `TBasicType TInt' is not a pointer type, cannot unpack from a GList.");
  EXPECT_EQ(cgErrorText([&] { fToH(cg, gslist(iface("Mode")), None); }),
            "Bad introspection data: `TInterface (Name {namespace = \"Test\", name = \"Mode\"})' is not a pointer "
            "type, cannot unpack from a GSList.");
  // Not zero-terminated, with -1 for both fixed size and length index, so no way to find the
  // array's length is given.
  EXPECT_EQ(cgErrorText([&] { fToH(cg, cArray(false, -1, -1, bt(BasicType::TUTF8)), None); }),
            "Bad introspection data: `TCArray False (-1) (-1) (TBasicType TUTF8)' is an array type, but contains no "
            "length information.");
  // Arrays with a length are unpacked by unpackCArray, not by fToH.
  EXPECT_EQ(cgErrorText([&] { fToH(cg, cArray(false, -1, 2, bt(BasicType::TInt32)), None); }),
            "Not implemented: Don't know how to unpack C array of type TCArray False (-1) 2 (TBasicType TInt32)");
  // A zero-terminated array of GValue has no unpacker, although a GValue array with a length does.
  EXPECT_EQ(cgErrorText([&] { fToH(cg, cArray(true, -1, -1, gir::TGValue{}), None); }),
            "Not implemented: Don't know how to unpack C array of type TCArray True (-1) (-1) TGValue");
  // The element rule is applied to the hash inside the list, and hashes are refused there.
  EXPECT_EQ(cgErrorText([&] { fToH(cg, glist(ghash(bt(BasicType::TUTF8), bt(BasicType::TUTF8))), None); }),
            "Not implemented: Foreign Hashes not supported yet");
  // TInt is not among the hash value types that can be unpacked.
  EXPECT_EQ(cgErrorText([&] { fToH(cg, ghash(bt(BasicType::TUTF8), bt(BasicType::TInt)), None); }),
            "Not implemented: GHashTable element of type TBasicType TInt unsupported.");
  // A function entry is not a convertible type; the message names its Test.Functions module.
  EXPECT_EQ(cgErrorText([&] { fToH(cg, iface("init"), None); }),
            "Not implemented: Don't know how to convert Ptr Test.Functions.init into Test.Functions.init.\n"
            "Internal type: TInterface (Name {namespace = \"Test\", name = \"init\"})");
  // Every call above failed before writing.
  EXPECT_EQ(written(), "");
}

// Converting a GList of GObject.Object adds that object's module as a qualified import and GObject
// as a dependency. The Color array adds Test.Enums but no dependency, since Test is the namespace
// being generated.
TEST_F(MarshalTest, FToHRecordsTheImportsOfItsTypes) {
  fToH(cg, glist(gir::interfaceType("GObject", "Object")), Full);
  unpackCArray(cg, "n", cArray(false, -1, 1, iface("Color")), None);
  EXPECT_EQ(cg.module().qualifiedImports,
            (std::set<corvane::codegen::ModulePath>{corvane::codegen::toModulePath("GObject.Objects.Object"),
                                                    corvane::codegen::toModulePath("Test.Enums")}));
  // Only the foreign namespace is a dependency.
  EXPECT_EQ(cg.getDeps(), std::set<std::string>{"GObject"});
}

// The wrapper name comes from the Haskell type's constructor prefixed with "dynamic_": "(,)" gives
// dynamic_(,) and "[]" with one argument gives dynamic_[,].
TEST_F(MarshalTest, CallbackWrapperNamesOfUnnamedConstructors) {
  // at() throws if the fixture has no Test.Callback entry.
  const auto* api = &cfg.loadedAPIs.at(nm("Test", "Callback"));
  EXPECT_EQ(fToHRule(cg, iface("Callback"), api, con("(,)", {con0("A"), con0("B")}), con0("F"), None),
            Constructor(P{"dynamic_(,)"}));
  EXPECT_EQ(fToHRule(cg, iface("Callback"), api, con("[]", {con0("A")}), con0("F"), None),
            Constructor(P{"dynamic_[,]"}));
}

// With None, a boxed struct or union is passed through withTransient and the rest of the code runs
// inside its lambda, on x'. The other cases shown (Full transfer, the plain Rect, an object, a
// string) give exactly what fToH gives.
TEST_F(MarshalTest, TransientValues) {
  EXPECT_EQ(render(transientToH(cg, iface("Boxed"), None)), "B.ManagedPtr.withTransient  x $ \\x' -> do\n=> x'");
  EXPECT_EQ(render(transientToH(cg, iface("BoxedUnion"), None)), "B.ManagedPtr.withTransient  x $ \\x' -> do\n=> x'");
  EXPECT_EQ(transientToH(cg, iface("Boxed"), Full), fToH(cg, iface("Boxed"), Full));
  EXPECT_EQ(transientToH(cg, iface("Rect"), None), fToH(cg, iface("Rect"), None));
  EXPECT_EQ(transientToH(cg, iface("Widget"), None), fToH(cg, iface("Widget"), None));
  EXPECT_EQ(transientToH(cg, bt(BasicType::TUTF8), None), fToH(cg, bt(BasicType::TUTF8), None));
}

namespace {

// The element type alone; the test wraps it in a non-zero-terminated array with length index 2
// whose length variable is "n".
struct UnpackCase {
  Type element;
  Transfer transfer;
  const char* rendered;  // of a non-zero-terminated array of the element, length "n", on "a"
  friend void PrintTo(const UnpackCase& c, std::ostream* os) { *os << typeLabel(c.element, c.transfer); }
};

class UnpackCArray : public MarshalTest, public ::testing::WithParamInterface<UnpackCase> {};

}  // namespace

// unpackCArray takes the name of the length variable before the array type, and the result is
// rendered on "a".
TEST_P(UnpackCArray, Renders) {
  const UnpackCase& c = GetParam();
  EXPECT_EQ(render(unpackCArray(cg, "n", cArray(false, -1, 2, c.element), c.transfer), "a"), c.rendered)
      << corvane::util::tshow(c.element);
}

// With a known length, each unpacker takes n. UniChar uses the qualified SP.chr . P.fromIntegral,
// unlike the scalar rule in fToH. Struct and union elements of known size are unpacked as blocks
// of that many bytes, taken from the fixture: Boxed 32, Rect 16, BoxedUnion 24. They are then
// wrapped or copied one by one by transfer. OpaqueBoxed has size 0, so it is unpacked as a pointer
// array, like objects.
INSTANTIATE_TEST_SUITE_P(
    Elements, UnpackCArray,
    ::testing::Values(
        UnpackCase{bt(BasicType::TUTF8), Full, "a' <- (unpackUTF8CArrayWithLength n) a\n=> a'"},
        UnpackCase{bt(BasicType::TInt32), None, "a' <- (unpackStorableArrayWithLength n) a\n=> a'"},
        UnpackCase{bt(BasicType::TUInt8), None, "a' <- (unpackByteStringWithLength n) a\n=> a'"},
        UnpackCase{bt(BasicType::TBoolean), None, "a' <- (unpackMapStorableArrayWithLength (/= 0) n) a\n=> a'"},
        UnpackCase{bt(BasicType::TFloat), None, "a' <- (unpackMapStorableArrayWithLength realToFrac n) a\n=> a'"},
        UnpackCase{bt(BasicType::TDouble), None, "a' <- (unpackMapStorableArrayWithLength realToFrac n) a\n=> a'"},
        UnpackCase{bt(BasicType::TUniChar), None,
                   "a' <- (unpackMapStorableArrayWithLength (SP.chr . P.fromIntegral) n) a\n=> a'"},
        UnpackCase{bt(BasicType::TGType), None, "a' <- (unpackMapStorableArrayWithLength GType n) a\n=> a'"},
        UnpackCase{bt(BasicType::TFileName), None, "a' <- (unpackFileNameArrayWithLength n) a\n=> a'"},
        UnpackCase{bt(BasicType::TPtr), None, "a' <- (unpackPtrArrayWithLength n) a\n=> a'"},
        UnpackCase{gir::TGValue{}, None, "a' <- (B.GValue.unpackGValueArrayWithLength n) a\n=> a'"},
        UnpackCase{iface("Color"), None,
                   "a' <- (unpackStorableArrayWithLength n) a\nlet a'' = map (toEnum . fromIntegral) a'\n=> a''"},
        // A boxed array handed over with its container owns its elements too.
        UnpackCase{iface("Boxed"), Container,
                   "a' <- (unpackBoxedArrayWithLength 32 n) a\na'' <- mapM (wrapBoxed Test.Boxed.Boxed) a'\n=> a''"},
        UnpackCase{iface("Boxed"), None,
                   "a' <- (unpackBoxedArrayWithLength 32 n) a\na'' <- mapM (newBoxed Test.Boxed.Boxed) a'\n=> a''"},
        UnpackCase{iface("Rect"), Container,
                   "a' <- (unpackBlockArrayWithLength 16 n) a\na'' <- mapM (newPtr Test.Rect.Rect) a'\n=> a''"},
        UnpackCase{iface("BoxedUnion"), Full,
                   "a' <- (unpackBoxedArrayWithLength 24 n) a\n"
                   "a'' <- mapM (wrapBoxed Test.BoxedUnion.BoxedUnion) a'\n=> a''"},
        UnpackCase{iface("OpaqueBoxed"), Container,
                   "a' <- (unpackPtrArrayWithLength n) a\n"
                   "a'' <- mapM (wrapBoxed Test.OpaqueBoxed.OpaqueBoxed) a'\n=> a''"},
        UnpackCase{iface("Widget"), None,
                   "a' <- (unpackPtrArrayWithLength n) a\na'' <- mapM (newObject Test.Widget.Widget) a'\n=> a''"}));

// unpackCArray accepts only C arrays that are not zero-terminated. A zero-terminated array and a
// GList fail with the same message.
TEST_F(MarshalTest, UnpackCArrayErrors) {
  EXPECT_EQ(cgErrorText([&] { unpackCArray(cg, "n", cArray(true, -1, 2, bt(BasicType::TInt32)), None); }),
            "Not implemented: unpackCArray : unexpected array type.");
  EXPECT_EQ(cgErrorText([&] { unpackCArray(cg, "n", glist(bt(BasicType::TPtr)), None); }),
            "Not implemented: unpackCArray : unexpected array type.");
  // A GList element has no length-based unpacker.
  EXPECT_EQ(cgErrorText([&] { unpackCArray(cg, "n", cArray(false, -1, 2, glist(bt(BasicType::TPtr))), None); }),
            "Not implemented: unpackCArray : Don't know how to unpack C Array of type TGList (TBasicType TPtr)");
  // Elements go through the scalar rule, so a callback element with Full fails with fToH's
  // callback error.
  EXPECT_EQ(cgErrorText([&] { unpackCArray(cg, "n", cArray(false, -1, 2, iface("Callback")), Full); }),
            "Not implemented: ForeignCallback with unsupported transfer type `TransferEverything'");
}
