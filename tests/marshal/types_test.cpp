// Haskell, foreign, isomorphic and argument types of GIR types, and the type
// queries behind them.
#include "marshal/argument_type.h"
#include "marshal/haskell_types.h"
#include "marshal/type_queries.h"
#include "marshal_fixture.h"

using namespace corvane::marshal;
using namespace corvane::test_support;
using corvane::codegen::CodeGen;
using corvane::codegen::ListCon;
using corvane::codegen::ModulePath;
using corvane::codegen::TextualCon;
using corvane::codegen::toModulePath;
using corvane::codegen::typeShow;
using gir::BasicType;
using gir::Type;

namespace {

// One row of the parameterised table: a GIR type with its expected rendered Haskell and foreign
// types. PrintTo makes gtest name each instance by typeLabel of the type rather than by a byte
// dump of the struct.
struct TypeCase {
  Type type;
  const char* haskell;
  const char* foreign;
  friend void PrintTo(const TypeCase& c, std::ostream* os) { *os << typeLabel(c.type); }
};

// Joins MarshalTest's cfg and cg with a TypeCase parameter, so each row gets the shared fixture.
class Types : public MarshalTest, public ::testing::WithParamInterface<TypeCase> {};

}  // namespace

TEST_P(Types, HaskellAndForeign) {
  const TypeCase& c = GetParam();
  // Two separate generators, so a type variable taken by haskellType cannot shift what foreignType
  // renders. For TGClosure{TInt}, each side takes its own first variable: "GClosure a" and "Ptr
  // (GClosure a)".
  CodeGen h{cfg, toModulePath("Test.Objects.Button")};
  CodeGen f{cfg, toModulePath("Test.Objects.Button")};
  // The streamed tshow of the type is printed only on failure, to tell which row broke.
  EXPECT_EQ(typeShow(haskellType(h, c.type)), c.haskell) << corvane::util::tshow(c.type);
  EXPECT_EQ(typeShow(foreignType(f, c.type)), c.foreign) << corvane::util::tshow(c.type);
}

// Basic types: sized integers and the FCT and DI/DW types read the same on both sides. Others
// differ: TBoolean is Bool but CInt, TUniChar is Char but CInt, TUTF8 is T.Text but CString, and
// TFileName is [Char] but CString.
INSTANTIATE_TEST_SUITE_P(
    Basic, Types,
    ::testing::Values(
        TypeCase{bt(BasicType::TBoolean), "Bool", "CInt"}, TypeCase{bt(BasicType::TInt), "Int32", "Int32"},
        TypeCase{bt(BasicType::TUInt), "Word32", "Word32"}, TypeCase{bt(BasicType::TLong), "FCT.CLong", "FCT.CLong"},
        TypeCase{bt(BasicType::TULong), "FCT.CULong", "FCT.CULong"}, TypeCase{bt(BasicType::TInt8), "Int8", "Int8"},
        TypeCase{bt(BasicType::TUInt8), "Word8", "Word8"}, TypeCase{bt(BasicType::TInt16), "Int16", "Int16"},
        TypeCase{bt(BasicType::TUInt16), "Word16", "Word16"}, TypeCase{bt(BasicType::TInt32), "Int32", "Int32"},
        TypeCase{bt(BasicType::TUInt32), "Word32", "Word32"}, TypeCase{bt(BasicType::TInt64), "Int64", "Int64"},
        TypeCase{bt(BasicType::TUInt64), "Word64", "Word64"}, TypeCase{bt(BasicType::TFloat), "Float", "CFloat"},
        TypeCase{bt(BasicType::TDouble), "Double", "CDouble"}, TypeCase{bt(BasicType::TUniChar), "Char", "CInt"},
        TypeCase{bt(BasicType::TGType), "GType", "CGType"}, TypeCase{bt(BasicType::TUTF8), "T.Text", "CString"},
        TypeCase{bt(BasicType::TFileName), "[Char]", "CString"}, TypeCase{bt(BasicType::TPtr), "Ptr ()", "Ptr ()"},
        TypeCase{bt(BasicType::TIntPtr), "CIntPtr", "CIntPtr"},
        TypeCase{bt(BasicType::TUIntPtr), "CUIntPtr", "CUIntPtr"},
        TypeCase{bt(BasicType::TShort), "FCT.CShort", "FCT.CShort"},
        TypeCase{bt(BasicType::TUShort), "FCT.CUShort", "FCT.CUShort"},
        TypeCase{bt(BasicType::TSize), "FCT.CSize", "FCT.CSize"},
        TypeCase{bt(BasicType::TSSize), "DI.Int64", "DI.Int64"},
        TypeCase{bt(BasicType::Ttime_t), "FCT.CTime", "FCT.CTime"},
        TypeCase{bt(BasicType::Toff_t), "DI.Int64", "DI.Int64"},
        TypeCase{bt(BasicType::Tdev_t), "DW.Word64", "DW.Word64"},
        TypeCase{bt(BasicType::Tgid_t), "DW.Word32", "DW.Word32"},
        TypeCase{bt(BasicType::Tpid_t), "DI.Int32", "DI.Int32"},
        TypeCase{bt(BasicType::Tsocklen_t), "DW.Word32", "DW.Word32"},
        TypeCase{bt(BasicType::Tuid_t), "DW.Word32", "DW.Word32"}));

// cArray's arguments are zero-termination, fixed size and length index, as the ElementTypeAndMap
// rows show. A UInt8 array with none of these stays Ptr Word8, and one with a length index or
// zero-termination becomes ByteString. Rect arrays with a length are Ptr Rect, zero-terminated
// ones are Ptr (Ptr Rect), and Opaque is always Ptr (Ptr Opaque).
INSTANTIATE_TEST_SUITE_P(
    Compound, Types,
    ::testing::Values(
        TypeCase{gir::TError{}, "GError", "Ptr GError"}, TypeCase{gir::TVariant{}, "GVariant", "Ptr GVariant"},
        TypeCase{gir::TGValue{}, "GValue", "Ptr GValue"}, TypeCase{gir::TParamSpec{}, "GParamSpec", "Ptr GParamSpec"},
        TypeCase{cArray(false, -1, -1, bt(BasicType::TUInt8)), "Ptr Word8", "Ptr Word8"},
        TypeCase{cArray(false, -1, 2, bt(BasicType::TUInt8)), "ByteString", "Ptr Word8"},
        TypeCase{cArray(true, -1, -1, bt(BasicType::TUInt8)), "ByteString", "Ptr Word8"},
        TypeCase{cArray(true, -1, -1, bt(BasicType::TUTF8)), "[T.Text]", "Ptr CString"},
        TypeCase{cArray(false, 4, -1, gir::TGValue{}), "[GValue]", "Ptr B.GValue.GValue"},
        TypeCase{cArray(false, -1, 1, iface("Rect")), "[Test.Rect.Rect]", "Ptr Test.Rect.Rect"},
        TypeCase{cArray(true, -1, -1, iface("Rect")), "[Test.Rect.Rect]", "Ptr (Ptr Test.Rect.Rect)"},
        TypeCase{cArray(false, -1, 1, iface("Opaque")), "[Test.Opaque.Opaque]", "Ptr (Ptr Test.Opaque.Opaque)"},
        TypeCase{cArray(false, 3, -1, iface("BoxedUnion")), "[Test.BoxedUnion.BoxedUnion]",
                 "Ptr Test.BoxedUnion.BoxedUnion"},
        TypeCase{gir::TGArray{bt(BasicType::TInt)}, "[Int32]", "Ptr (GArray Int32)"},
        TypeCase{gir::TPtrArray{iface("Widget")}, "[Test.Widget.Widget]", "Ptr (GPtrArray (Ptr Test.Widget.Widget))"},
        TypeCase{gir::TByteArray{}, "ByteString", "Ptr GByteArray"},
        TypeCase{glist(bt(BasicType::TUTF8)), "[T.Text]", "Ptr (GList CString)"},
        TypeCase{gslist(iface("Mode")), "[[Test.Flags.Mode]]", "Ptr (GSList CUInt)"},
        TypeCase{ghash(bt(BasicType::TUTF8), bt(BasicType::TPtr)), "Map.Map T.Text (Ptr ())",
                 "Ptr (GHashTable CString (Ptr ()))"},
        TypeCase{gir::TGClosure{}, "GClosure a", "Ptr (GClosure ())"},
        TypeCase{gir::TGClosure{iface("Callback")}, "GClosure Test.Callbacks.C_Callback",
                 "Ptr (GClosure Test.Callbacks.C_Callback)"},
        TypeCase{gir::TGClosure{bt(BasicType::TInt)}, "GClosure a", "Ptr (GClosure a)"},
        TypeCase{iface("Color"), "Test.Enums.Color", "CUInt"}, TypeCase{iface("Signed"), "Test.Enums.Signed", "CInt"},
        TypeCase{iface("Mode"), "[Test.Flags.Mode]", "CUInt"},
        TypeCase{iface("Wide"), "[Test.Flags.Wide]", "CULong"},
        TypeCase{iface("WideSigned"), "Test.Enums.WideSigned", "CLong"},
        TypeCase{iface("Callback"), "Test.Callbacks.Callback", "FunPtr Test.Callbacks.C_Callback"},
        TypeCase{iface("Widget"), "Test.Widget.Widget", "Ptr Test.Widget.Widget"},
        TypeCase{iface("Iface"), "Test.Iface.Iface", "Ptr Test.Iface.Iface"},
        TypeCase{iface("Boxed"), "Test.Boxed.Boxed", "Ptr Test.Boxed.Boxed"},
        TypeCase{iface("PlainUnion"), "Test.PlainUnion.PlainUnion", "Ptr Test.PlainUnion.PlainUnion"},
        TypeCase{iface("answer"), "Test.Constants.Answer", "Ptr Test.Constants.Answer"},
        TypeCase{iface("init"), "Test.Functions.init", "Ptr Test.Functions.init"}));

// All queries here share cg, so the type variables taken carry over from one call to the next; the
// imports check uses its own generator.
TEST_F(MarshalTest, TypeStructureAndEffects) {
  // "[Char]" is one textual constructor, not the list constructor.
  EXPECT_TRUE(std::holds_alternative<TextualCon>(haskellType(cg, bt(BasicType::TFileName)).typeCon));
  // A GList of strings, unlike "[Char]", is built with the list constructor.
  EXPECT_TRUE(std::holds_alternative<ListCon>(haskellType(cg, glist(bt(BasicType::TUTF8))).typeCon));
  // The structures compare equal, not only their rendered texts.
  EXPECT_EQ(haskellType(cg, bt(BasicType::TInt)), haskellType(cg, bt(BasicType::TInt32)));

  // Closures without a callback take successive type variables; the
  // isomorphic type takes none.
  EXPECT_EQ(typeShow(haskellType(cg, gir::TGClosure{})), "GClosure a");
  EXPECT_EQ(typeShow(isoHaskellType(cg, gir::TGClosure{})), "GClosure ()");
  EXPECT_EQ(typeShow(foreignType(cg, gir::TGClosure{})), "Ptr (GClosure ())");
  // This yields "b" because only the first haskellType call took a variable ("a"); the
  // isoHaskellType and foreignType calls in between took none.
  EXPECT_EQ(typeShow(haskellType(cg, gir::TGClosure{})), "GClosure b");

  // Callbacks with closures (a closure index or a user-data argument) have
  // their with-closures isomorphic type.
  EXPECT_EQ(typeShow(isoHaskellType(cg, iface("ClosureCallback"))), "Test.Callbacks.ClosureCallback_WithClosures");
  EXPECT_EQ(typeShow(isoHaskellType(cg, iface("DataCallback"))), "Test.Callbacks.DataCallback_WithClosures");
  EXPECT_EQ(typeShow(haskellType(cg, iface("DataCallback"))), "Test.Callbacks.DataCallback");
  // Callback has no closures, so its isomorphic type is its plain name.
  EXPECT_EQ(typeShow(isoHaskellType(cg, iface("Callback"))), "Test.Callbacks.Callback");

  // Enumerations and flags touch nothing on the foreign side; references
  // record their imports.
  CodeGen quiet{cfg, toModulePath("Test.Objects.Button")};
  foreignType(quiet, iface("Color"));
  foreignType(quiet, iface("Mode"));
  EXPECT_TRUE(quiet.module().qualifiedImports.empty());
  // A hash from a Test object to a GObject object records both modules as qualified imports.
  haskellType(quiet, gir::TGHash{iface("Widget"), gir::interfaceType("GObject", "Object")});
  EXPECT_EQ(quiet.module().qualifiedImports,
            (std::set<ModulePath>{toModulePath("Test.Objects.Widget"), toModulePath("GObject.Objects.Object")}));
  // Only GObject becomes a dependency; the module's own Test namespace is not listed.
  EXPECT_EQ(quiet.getDeps(), std::set<std::string>{"GObject"});

  // fatalText returns the fatal error's message. The unknown interface inside a zero-terminated
  // array is still looked up and named in full as Test.Nope.
  EXPECT_NE(fatalText([&] {
              haskellType(cg, cArray(true, -1, -1, iface("Nope")));
            }).find("couldn't find API description for Test.Nope"),
            std::string::npos);
}

// A reference to a struct that gets no module, or to a callback left out,
// is a generation error naming it, raised before any import is recorded; a
// class structure forced visible is referred to as any struct.
TEST_F(MarshalTest, ReferencesToWhatIsNotGenerated) {
  const std::string classText =
      "Not implemented: Struct \u201cTest.WidgetClass\u201d is not generated, as the class structure of "
      "\u201cTest.Widget\u201d";
  const std::string privateText =
      "Not implemented: Struct \u201cTest.WidgetPrivate\u201d is not generated, as its name ends in "
      "\u201cPrivate\u201d";
  const std::string callbackText =
      "Not implemented: Callback \u201cTest.Callback\u201d is not generated (Bad introspection data: why)";
  CodeGen quiet{cfg, toModulePath("Test.Objects.Button")};
  // The same class-structure error comes whether the struct is named directly or as a GList
  // element.
  EXPECT_EQ(cgErrorText([&] { haskellType(quiet, iface("WidgetClass")); }), classText);
  EXPECT_EQ(cgErrorText([&] { foreignType(quiet, glist(iface("WidgetClass"))); }), classText);
  // A fixed-size array of a struct ending in Private fails the same way under isoHaskellType.
  EXPECT_EQ(cgErrorText([&] { isoHaskellType(quiet, cArray(false, 2, -1, iface("WidgetPrivate"))); }), privateText);
  // Maps the callback's name to a reason, which the error appends in parentheses.
  const corvane::codegen::LeftOutEntries leftOut{{nm("Test", "Callback"), "Bad introspection data: why"}};
  // While the entry is in force, every query on Callback fails, even one wrapped in a GClosure.
  // DataCallback is not listed, so it still resolves.
  quiet.withLeftOutEntries(leftOut, [&] {
    EXPECT_EQ(cgErrorText([&] { foreignType(quiet, iface("Callback")); }), callbackText);
    EXPECT_EQ(cgErrorText([&] { haskellType(quiet, iface("Callback")); }), callbackText);
    EXPECT_EQ(cgErrorText([&] { isoHaskellType(quiet, iface("Callback")); }), callbackText);
    EXPECT_EQ(cgErrorText([&] { haskellType(quiet, gir::TGClosure{iface("Callback")}); }), callbackText);
    EXPECT_EQ(typeShow(foreignType(quiet, iface("DataCallback"))), "FunPtr Test.Callbacks.C_DataCallback");
  });
  // Only the DataCallback query inside the block recorded an import.
  EXPECT_EQ(quiet.module().qualifiedImports, std::set<ModulePath>{toModulePath("Test.Callbacks")});
  // Once withLeftOutEntries returns, its list no longer applies, so Callback resolves again.
  EXPECT_EQ(typeShow(foreignType(quiet, iface("Callback"))), "FunPtr Test.Callbacks.C_Callback");
  EXPECT_EQ(typeShow(foreignType(quiet, iface("ShownClass"))), "Ptr Test.ShownClass.ShownClass");
}

// Rows show the Private rule matches only the exact, case-sensitive suffix of the struct's own
// name: "WidgetPrivateData" and "Widgetprivate" are kept, "Private" alone is ignored, and a
// namespace called Private does not matter.
TEST(IgnoreStruct, ClassStructsAndPrivateStructsUnlessForcedVisible) {
  struct Case {
    gir::Name name;
    bool classStruct;
    bool ignored;
  };
  const std::vector<Case> cases = {
      {{"Gtk", "WidgetClass"}, true, true},
      {{"Gtk", "WidgetPrivate"}, false, true},
      {{"Gtk", "Private"}, false, true},
      {{"Gtk", "WidgetPrivateData"}, false, false},
      {{"Gtk", "Widgetprivate"}, false, false},
      {{"Private", "Foo"}, false, false},
      {{"Gtk", "Requisition"}, false, false},
  };
  for (const auto& c : cases) {
    // A fresh copy each iteration, so the class link and forced visibility set below do not leak
    // into the next case.
    gir::Struct s = structAPI(std::nullopt).as<corvane::load::APIStruct>()->value;
    // A struct counts as a class structure when gtypeStructFor names the type it belongs to.
    if (c.classStruct) s.gtypeStructFor = gir::Name{"Gtk", "Widget"};
    EXPECT_EQ(ignoreStruct(c.name, s), c.ignored) << c.name.name;
    // Forcing visibility cancels both reasons for ignoring, so every row must come out false.
    s.structForceVisible = true;
    EXPECT_FALSE(ignoreStruct(c.name, s)) << c.name.name << " forced visible";
  }
}

TEST_F(MarshalTest, TypeQueries) {
  // TypeAlloc pairs the allocation expression with its size in bytes: GValue takes 24, Boxed uses
  // callocBoxedBytes, and plain Rect uses callocBytes.
  EXPECT_EQ(typeAllocInfo(cg, gir::TGValue{}), (TypeAlloc{"SP.callocBytes 24", 24}));
  EXPECT_EQ(typeAllocInfo(cg, iface("Boxed")), (TypeAlloc{"SP.callocBoxedBytes 32", 32}));
  EXPECT_EQ(typeAllocInfo(cg, iface("Rect")), (TypeAlloc{"SP.callocBytes 16", 16}));
  // A GArray of Rect is allocated with allocGArray, given the element size of 16.
  EXPECT_EQ(typeAllocInfo(cg, gir::TGArray{iface("Rect")}), (TypeAlloc{"B.GArray.allocGArray 16", 16}));
  // These types get no allocation info: opaque structs, unions, objects, basic types, and GArrays
  // of ints or opaque structs.
  for (const Type& none :
       {iface("Opaque"), iface("BoxedUnion"), iface("Widget"), Type(gir::TGArray{bt(BasicType::TInt)}),
        Type(gir::TGArray{iface("Opaque")}), bt(BasicType::TInt)}) {
    EXPECT_EQ(typeAllocInfo(cg, none), std::nullopt) << corvane::util::tshow(none);
  }

  // Errors, variants, values, param specs, closures, objects, interfaces and opaque records and
  // unions all count as managed.
  for (const Type& managed :
       {Type(gir::TError{}), Type(gir::TVariant{}), Type(gir::TGValue{}), Type(gir::TParamSpec{}),
        Type(gir::TGClosure{}), iface("Widget"), iface("PlainIface"), iface("Opaque"), iface("OpaqueUnion")}) {
    EXPECT_TRUE(isManaged(cg, managed)) << corvane::util::tshow(managed);
  }
  // Strings, enums, flags, callbacks, constants, GLists and byte arrays do not.
  for (const Type& plain : {bt(BasicType::TUTF8), iface("Mode"), iface("Color"), iface("Callback"), iface("answer"),
                            glist(iface("Widget")), Type(gir::TByteArray{})}) {
    EXPECT_FALSE(isManaged(cg, plain)) << corvane::util::tshow(plain);
  }
  EXPECT_TRUE(typeIsCallback(cg, iface("Callback")));
  EXPECT_FALSE(typeIsCallback(cg, iface("Widget")));
  // Only a direct reference to a callback counts, not a closure wrapping one.
  EXPECT_FALSE(typeIsCallback(cg, gir::TGClosure{iface("Callback")}));

  // Looks up the loaded callback by name and takes its callable; at throws if the name is absent.
  const auto callableOf = [&](const char* name) {
    return cfg.loadedAPIs.at(nm("Test", name)).as<corvane::load::APICallback>()->value.cbCallable;
  };
  // These results match isoHaskellType: the two callables with closures get _WithClosures names,
  // and Callback does not.
  EXPECT_TRUE(callableHasClosures(callableOf("DataCallback")));
  EXPECT_TRUE(callableHasClosures(callableOf("ClosureCallback")));
  EXPECT_FALSE(callableHasClosures(callableOf("Callback")));
}

TEST(ElementTypeAndMap, Table) {
  using R = std::optional<std::pair<Type, std::string>>;
  const Type utf8 = bt(BasicType::TUTF8);
  // With only a length index, the given length variable name is used.
  EXPECT_EQ(elementTypeAndMap(cArray(false, -1, 1, utf8), "n_items"), (R{{utf8, "(mapCArrayWithLength n_items)"}}));
  // A fixed size of 4 takes precedence over the length argument.
  EXPECT_EQ(elementTypeAndMap(cArray(false, 4, 1, utf8), "n_items"), (R{{utf8, "(mapCArrayWithLength 4)"}}));
  // Zero-termination takes precedence over both the size and the length.
  EXPECT_EQ(elementTypeAndMap(cArray(true, 4, 1, utf8), "n"), (R{{utf8, "mapZeroTerminatedCArray"}}));
  EXPECT_EQ(elementTypeAndMap(cArray(true, -1, -1, gir::TGValue{}), "n"),
            (R{{gir::TGValue{}, "mapZeroTerminatedCArray"}}));
  // A fixed-size GValue array uses its own map with the passed name n, not the size 4.
  EXPECT_EQ(elementTypeAndMap(cArray(false, 4, -1, gir::TGValue{}), "n"),
            (R{{gir::TGValue{}, "(B.GValue.mapGValueArrayWithLength n)"}}));
  // A zero-terminated UInt8 array becomes a ByteString, so it has no element map.
  EXPECT_EQ(elementTypeAndMap(cArray(true, -1, -1, bt(BasicType::TUInt8)), "n"), R{});
  EXPECT_EQ(elementTypeAndMap(gir::TGArray{utf8}, "n"), (R{{utf8, "mapGArray"}}));
  EXPECT_EQ(elementTypeAndMap(gir::TPtrArray{utf8}, "n"), (R{{utf8, "mapPtrArray"}}));
  EXPECT_EQ(elementTypeAndMap(glist(utf8), "n"), (R{{utf8, "mapGList"}}));
  EXPECT_EQ(elementTypeAndMap(gslist(utf8), "n"), (R{{utf8, "mapGSList"}}));
  // Byte arrays, hash tables and non-container types also give nothing.
  EXPECT_EQ(elementTypeAndMap(gir::TByteArray{}, "n"), R{});
  EXPECT_EQ(elementTypeAndMap(ghash(utf8, utf8), "n"), R{});
  EXPECT_EQ(elementTypeAndMap(utf8, "n"), R{});
  // elementType and elementMap return the two halves of the same pair.
  EXPECT_EQ(elementType(cArray(false, -1, 1, utf8)), utf8);
  EXPECT_EQ(elementMap(glist(utf8), "n"), "mapGList");
}

// ArgumentType pairs the rendered type with its constraints. Variables are taken from cg in order:
// a, b, c and d here, and e for the closure below.
TEST_F(MarshalTest, ArgumentTypes) {
  const auto W = ExposeClosures::WithClosures;
  const auto WO = ExposeClosures::WithoutClosures;
  EXPECT_EQ(argumentType(cg, iface("Widget"), W), (ArgumentType{"a", {"Test.Widget.IsWidget a"}}));
  EXPECT_EQ(argumentType(cg, iface("Iface"), WO), (ArgumentType{"b", {"Test.Iface.IsIface b"}}));
  // A list of objects constrains its element's variable.
  EXPECT_EQ(argumentType(cg, glist(iface("Widget")), W), (ArgumentType{"[c]", {"Test.Widget.IsWidget c"}}));
  // A C array of objects is taken at its Haskell type and takes no variable.
  EXPECT_EQ(argumentType(cg, cArray(true, -1, -1, iface("Widget")), W), (ArgumentType{"[Test.Widget.Widget]", {}}));
  EXPECT_EQ(argumentType(cg, iface("Plain"), W), (ArgumentType{"d", {"Test.Plain.IsPlain d"}}));
  // Nested lists of basic types need no variable.
  EXPECT_EQ(argumentType(cg, gslist(glist(bt(BasicType::TInt))), W), (ArgumentType{"[[Int32]]", {}}));
  for (const auto expose : {W, WO}) {
    // For either closure setting, ThrowingCallback is passed as a FunPtr and Callback as its
    // Haskell type.
    EXPECT_EQ(argumentType(cg, iface("ThrowingCallback"), expose),
              (ArgumentType{"FunPtr Test.Callbacks.C_ThrowingCallback", {}}));
    EXPECT_EQ(argumentType(cg, iface("Callback"), expose), (ArgumentType{"Test.Callbacks.Callback", {}}));
  }
  // Only DataCallback, which has closures, depends on the ExposeClosures setting.
  EXPECT_EQ(argumentType(cg, iface("DataCallback"), W), (ArgumentType{"Test.Callbacks.DataCallback_WithClosures", {}}));
  EXPECT_EQ(argumentType(cg, iface("DataCallback"), WO), (ArgumentType{"Test.Callbacks.DataCallback", {}}));
  // Flags and boxed types are taken at their Haskell types, with no constraint.
  EXPECT_EQ(argumentType(cg, iface("Mode"), W), (ArgumentType{"[Test.Flags.Mode]", {}}));
  EXPECT_EQ(argumentType(cg, iface("Boxed"), W), (ArgumentType{"Test.Boxed.Boxed", {}}));
  // The closure's Haskell type takes a variable of its own.
  EXPECT_EQ(argumentType(cg, gir::TGClosure{}, W), (ArgumentType{"GClosure e", {}}));
  // "f" confirms that the calls above took exactly a to e.
  EXPECT_EQ(cg.getFreshTypeVariable(), "f");
}
