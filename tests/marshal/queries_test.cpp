// Wrapping foreign pointers, hash table element functions, array lengths and
// nullability.
#include "marshal/hash_table.h"
#include "marshal/haskell_types.h"
#include "marshal/nullability.h"
#include "marshal/wrappers.h"
#include "marshal_fixture.h"

using namespace corvane::marshal;
using namespace corvane::test_support;
using corvane::codegen::con;
using corvane::codegen::con0;
using gir::BasicType;
using gir::Transfer;
using gir::Type;

// Ownership decides the prefix: with TransferEverything each wrapper builds the wrap form, and
// with the other two transfers the new form. structWrapper's flag picks boxed over plain pointer.
// objectWrapper looks the interface up through the code generator, so Widget and Iface get the
// object form while PlainIface and Plain fall back to a plain pointer.
TEST_F(MarshalTest, Wrappers) {
  const auto T = con0("T");
  const auto all = Transfer::TransferEverything;
  // TransferNothing and TransferContainer are expected to give identical constructors, so both run
  // through the same checks.
  for (const Transfer other : {Transfer::TransferNothing, Transfer::TransferContainer}) {
    EXPECT_EQ(structWrapper(true, T, other), Constructor(M{"(newBoxed T)"}));
    EXPECT_EQ(structWrapper(false, T, other), Constructor(M{"(newPtr T)"}));
    EXPECT_EQ(boxedWrapper("GError", other), Constructor(M{"(newBoxed GError)"}));
    EXPECT_EQ(objectWrapper(cg, iface("Widget"), T, other), Constructor(M{"(newObject T)"}));
    EXPECT_EQ(objectWrapper(cg, iface("PlainIface"), T, other), Constructor(M{"(newPtr T)"}));
  }
  EXPECT_EQ(structWrapper(true, T, all), Constructor(M{"(wrapBoxed T)"}));
  EXPECT_EQ(structWrapper(false, T, all), Constructor(M{"(wrapPtr T)"}));
  EXPECT_EQ(boxedWrapper("GError", all), Constructor(M{"(wrapBoxed GError)"}));
  EXPECT_EQ(objectWrapper(cg, iface("Iface"), T, all), Constructor(M{"(wrapObject T)"}));
  EXPECT_EQ(objectWrapper(cg, iface("Plain"), T, all), Constructor(M{"(wrapPtr T)"}));
  // Only the type constructor's name reaches the text, so a pair of two T yields (wrapBoxed (,))
  // with no trace of its arguments.
  EXPECT_EQ(structWrapper(true, con("(,)", {T, T}), all), Constructor(M{"(wrapBoxed (,))"}));
  EXPECT_EQ(structWrapper(false, con("[]", {T}), all), Constructor(M{"(wrapPtr [,])"}));
}

// Each result holds three texts: an optional free function in Maybe syntax, then the pack and
// unpack functions. Strings and GValues carry a free function while plain pointers get Nothing.
// The other element types tried here raise a Not implemented error that shows the type.
TEST(HashTableElementOps, SupportedAndUnsupported) {
  EXPECT_EQ(hashTableElementOps(bt(BasicType::TUTF8)),
            (HashTableElementOps{"(Just ptr_to_g_free)", "B.GHT.cstringPackPtr", "B.GHT.cstringUnpackPtr"}));
  EXPECT_EQ(hashTableElementOps(bt(BasicType::TPtr)),
            (HashTableElementOps{"Nothing", "B.GHT.ptrPackPtr", "B.GHT.ptrUnpackPtr"}));
  EXPECT_EQ(hashTableElementOps(gir::TGValue{}), (HashTableElementOps{"(Just B.GValue.ptr_to_gvalue_free)",
                                                                      "B.GHT.gvaluePackPtr", "B.GHT.gvalueUnpackPtr"}));
  EXPECT_EQ(cgErrorText([] { hashTableElementOps(bt(BasicType::TInt32)); }),
            "Not implemented: GHashTable element of type TBasicType TInt32 unsupported.");
  // TFileName is rejected even though UTF-8 strings are accepted.
  EXPECT_EQ(cgErrorText([] { hashTableElementOps(bt(BasicType::TFileName)); }),
            "Not implemented: GHashTable element of type TBasicType TFileName unsupported.");
  EXPECT_EQ(cgErrorText([] { hashTableElementOps(iface("Widget")); }),
            "Not implemented: GHashTable element of type TInterface (Name {namespace = \"Test\", name = \"Widget\"}) "
            "unsupported.");
}

// cArray takes the zero-terminated flag, the fixed size, the length argument's index and the
// element type, with -1 for absent. TUInt8 arrays are measured with B.length and the other element
// types here with P.length, whatever the array's shape.
TEST(ComputeArrayLength, ByElementType) {
  EXPECT_EQ(computeArrayLength("x", cArray(false, -1, 1, bt(BasicType::TUInt8))), "fromIntegral $ B.length x");
  EXPECT_EQ(computeArrayLength("x", cArray(true, 3, -1, bt(BasicType::TUTF8))), "fromIntegral $ P.length x");
  EXPECT_EQ(computeArrayLength("ys", cArray(false, -1, -1, iface("Widget"))), "fromIntegral $ P.length ys");
  // GArray, GByteArray and GList are not C arrays, so each one fails, and the message ends with
  // the type's shown form.
  for (const Type& t : {Type(gir::TGArray{bt(BasicType::TInt)}), Type(gir::TByteArray{}), glist(bt(BasicType::TPtr))}) {
    EXPECT_EQ(cgErrorText([&] { computeArrayLength("x", t); }),
              "Not implemented: computeArrayLength called on non-CArray type " + corvane::util::tshow(t));
  }
}

namespace {

// Expected answers for one type. An empty kind means it is no pointer, null is the null-pointer
// expression, and converter is the helper for a value that may be null, empty when the type is not
// nullable.
struct PtrCase {
  Type type;
  std::optional<FFIPtrType> kind;
  std::optional<std::string> null;
  std::optional<std::string> converter;
  // Lets googletest label a failing case by its type label instead of dumping the struct's bytes.
  friend void PrintTo(const PtrCase& c, std::ostream* os) { *os << typeLabel(c.type); }
};

class Nullability : public MarshalTest, public ::testing::WithParamInterface<PtrCase> {};

}  // namespace

// typeIsPtr must equal having a pointer kind, and typeIsNullable must equal having a converter, so
// the boolean queries cannot drift from the detailed ones.
TEST_P(Nullability, Answers) {
  const PtrCase& c = GetParam();
  const std::string what = corvane::util::tshow(c.type);
  EXPECT_EQ(typePtrType(cg, c.type), c.kind) << what;
  EXPECT_EQ(typeIsPtr(cg, c.type), c.kind.has_value()) << what;
  EXPECT_EQ(nullPtrForType(cg, c.type), c.null) << what;
  EXPECT_EQ(maybeNullConvert(cg, c.type), c.converter) << what;
  EXPECT_EQ(typeIsNullable(cg, c.type), c.converter.has_value()) << what;
}

// Being a pointer does not make a type nullable: raw pointers, GList and GSList have a null
// pointer yet no converter. Callbacks use the function-pointer variants. Color, like TInt32, is no
// pointer at all in the fixture's description.
INSTANTIATE_TEST_SUITE_P(
    Types, Nullability,
    ::testing::Values(PtrCase{bt(BasicType::TUTF8), FFIPtrType::FFIPtr, "FP.nullPtr", "SP.convertIfNonNull"},
                      PtrCase{bt(BasicType::TFileName), FFIPtrType::FFIPtr, "FP.nullPtr", "SP.convertIfNonNull"},
                      PtrCase{bt(BasicType::TPtr), FFIPtrType::FFIPtr, "FP.nullPtr", std::nullopt},
                      PtrCase{bt(BasicType::TInt32), std::nullopt, std::nullopt, std::nullopt},
                      PtrCase{iface("Callback"), FFIPtrType::FFIFunPtr, "FP.nullFunPtr", "SP.convertFunPtrIfNonNull"},
                      PtrCase{iface("Widget"), FFIPtrType::FFIPtr, "FP.nullPtr", "SP.convertIfNonNull"},
                      PtrCase{iface("Color"), std::nullopt, std::nullopt, std::nullopt},
                      PtrCase{glist(bt(BasicType::TUTF8)), FFIPtrType::FFIPtr, "FP.nullPtr", std::nullopt},
                      PtrCase{gslist(iface("Widget")), FFIPtrType::FFIPtr, "FP.nullPtr", std::nullopt},
                      PtrCase{gir::TByteArray{}, FFIPtrType::FFIPtr, "FP.nullPtr", "SP.convertIfNonNull"},
                      PtrCase{cArray(false, -1, -1, bt(BasicType::TUInt8)), FFIPtrType::FFIPtr, "FP.nullPtr",
                              "SP.convertIfNonNull"}));

TEST_F(MarshalTest, ListsAreNeverNullableWithoutAskingTheirForeignType) {
  // A list of an unknown interface would end the run if its foreign type
  // were asked.
  EXPECT_EQ(maybeNullConvert(cg, glist(iface("Nope"))), std::nullopt);
  // typePtrType, by contrast, resolves the unknown element, and the failure ends the run instead
  // of raising a generation error, so it is caught with fatalText.
  EXPECT_NE(fatalText([&] { typePtrType(cg, glist(iface("Nope"))); }).find("couldn't find API description"),
            std::string::npos);
}
