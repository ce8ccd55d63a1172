/*
 * Checks genStructOrUnionFields and fieldIsEmbedded on fields of Gdk.Rectangle. gdkAPIs builds a
 * namespace with a boxed record, a class structure, a private record, a union, a disguised record,
 * an object and two callbacks. fieldsText generates the given fields into Rectangle's module and
 * returns the text, and can also hand back the ModuleInfo. The tests check getters, setters,
 * clearers, attribute-information instances and the attribute list. They also check that failing
 * fields leave a marker or nothing while their neighbours stay, and which field types count as
 * embedded.
 */
#include "gen/types/struct_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/golden.h"
#include "gen/module_fixture.h"

namespace corvane::gen {
namespace {

using namespace module_testing;
using gir::BasicType;

// Builds a field at a byte offset. isPointer defaults to false, meaning the value is held in
// place. Passing std::nullopt leaves it unknown, which makes fieldIsEmbedded throw for records,
// unions and objects; the field "bar" below relies on this.
gir::Field field(std::string name, gir::Type type, int64_t offset, std::optional<bool> isPointer = false) {
  return gir::Field{std::move(name), true, std::move(type), isPointer, std::nullopt, offset, {}, {}, std::nullopt};
}

// A callback type whose callable may throw. A field of the throwing kind gets no mk_ wrapper, and
// its transfer type stays the raw FunPtr.
gir::Callback callback(bool throws = false) {
  gir::Callback cb{};
  cb.cbCallable = callable();
  cb.cbCallable.callableThrows = throws;
  return cb;
}

// The namespace Gdk: the struct Rectangle, a class structure, a union, an
// object and a callback that fields may name.
APIMap gdkAPIs() {
  // Everything is unqualified relative to Gdk.Rectangle, the module that fieldsText generates
  // into. Types from other Gdk modules show up qualified, such as Gdk.Event.Event.
  APIMap apis = gobjectRoots();
  // record(true, ...) makes Rectangle boxed with a type-init function. That is the type the
  // generated accessors take.
  apis.emplace(nm("Gdk", "Rectangle"), load::APIStruct{record(true, "gdk_rectangle_get_type")});
  gir::Struct klass = record();
  // gtypeStructFor makes WindowClass the class structure of Window. A pointer field to it is
  // skipped with "Field type is an unsupported struct type".
  klass.gtypeStructFor = nm("Gdk", "Window");
  apis.emplace(nm("Gdk", "WindowClass"), load::APIStruct{klass});
  // A plain record. A pointer field to it ("priv" below) leaves no text at all, not even a marker.
  apis.emplace(nm("Gdk", "WindowPrivate"), load::APIStruct{record()});
  apis.emplace(nm("Gdk", "Event"), load::APIUnion{unionRecord()});
  gir::Struct atom = record();
  // Disguised: a field of this type is read as a pointer even when its isPointer is false.
  atom.structIsDisguised = true;
  apis.emplace(nm("Gdk", "Atom"), load::APIStruct{atom});
  apis.emplace(nm("Gdk", "Window"), load::APIObject{object(nm("GObject", "Object"))});
  apis.emplace(nm("Gdk", "RectangleDrawFieldCallback"), load::APICallback{callback()});
  apis.emplace(nm("Gdk", "ThrowingCallback"), load::APICallback{callback(true)});
  return apis;
}

// Builds a new API map each call. When `out` is given, the whole ModuleInfo is copied into it so
// callers can inspect exports.
std::string fieldsText(const std::vector<gir::Field>& fields, ModuleInfo* out = nullptr) {
  const ModuleInfo m =
      genIn(gdkAPIs(), nm("Gdk", "Rectangle"), [&](CodeGen& cg) { genStructOrUnionFields(cg, nm("Gdk", "Rectangle"), fields); });
  if (out) *out = m;
  return text(m);
}

// A lone int field x at offset 0 exports a getter, a setter and the label proxy rectangle_x. The
// getter is unguarded, while the proxy is guarded by ENABLE_OVERLOADING and filed under the
// property subsection "x". Fields add nothing to the boot text.
TEST(Fields, RectangleXLineForLine) {
  ModuleInfo m;
  const std::string t = fieldsText({field("x", gir::basic(BasicType::TInt), 0)}, &m);
  test_common::expectGolden("gen/types/rectangle_x.txt", t);
  EXPECT_EQ(exportSymbols(m), (std::vector<std::string>{"getRectangleX", "setRectangleX", "rectangle_x"}));
  EXPECT_TRUE(m.moduleExports[0].exportGuards.empty());
  EXPECT_EQ(m.moduleExports[2].exportGuards, std::vector<codegen::CPPConditional>{{"defined(ENABLE_OVERLOADING)"}});
  EXPECT_EQ(m.moduleExports[2].exportType,
            codegen::ExportType(
                codegen::ExportSymbol{codegen::NamedSubsection{codegen::NamedSection::PropertySection, "x"}}));
  EXPECT_EQ(bootText(m), "");
}

// The lines of the field's attribute information that depend on its kind.
struct KindCase {
  const char* label;
  gir::Field field;
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

// gtest prints parameters through PrintTo, so a failing case is named by its label instead of a
// byte dump.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.label; }

class FieldKinds : public testing::TestWithParam<KindCase> {};

// Each failed check prints the offending line and then the whole generated text.
TEST_P(FieldKinds, AccessorsAndAttributeInformation) {
  const KindCase& c = GetParam();
  const std::string t = fieldsText({c.field});
  for (const std::string& line : c.present) EXPECT_TRUE(contains(t, line)) << line << "\n" << t;
  for (const std::string& line : c.absent) EXPECT_FALSE(contains(t, line)) << line << "\n" << t;
}

// Attaches a callable directly to the field, as the Callback case does.
gir::Field withCallback(gir::Field f) {
  f.fieldCallback = callback();
  return f;
}

// The cases are as follows. A UTF-8 pointer at 8 gets a Maybe T.Text getter through
// convertIfNonNull, a CString setter, a clearer that pokes nullPtr, and set/get/clear attributes.
// An untyped pointer is plain Ptr () with no null conversion. An embedded record at 20 is read by
// address, with get only and set, clear and transfer undefined. A union pointer gets a qualified
// Maybe getter and a clearer. A callback uses convertFunPtrIfNonNull and nullFunPtr. A throwing
// callback keeps a FunPtr transfer type and no mk_.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FieldKinds,
    testing::Values(
        KindCase{"Utf8",
                 field("some_name", gir::basic(BasicType::TUTF8), 8, true),
                 {"getRectangleSomeName :: MonadIO m => Rectangle -> m (Maybe T.Text)\n",
                  "    val <- peek (ptr `plusPtr` 8) :: IO CString\n"
                  "    result <- SP.convertIfNonNull val $ \\val' -> do\n"
                  "        val'' <- cstringToText val'\n"
                  "        return val''\n"
                  "    return result\n",
                  "setRectangleSomeName :: MonadIO m => Rectangle -> CString -> m ()\n",
                  "    poke (ptr `plusPtr` 8) (val :: CString)\n",
                  "clearRectangleSomeName :: MonadIO m => Rectangle -> m ()\n"
                  "clearRectangleSomeName s = liftIO $ withManagedPtr s $ \\ptr -> do\n"
                  "    poke (ptr `plusPtr` 8) (FP.nullPtr :: CString)\n",
                  "-- | Set the value of the \u201c@some_name@\u201d field to `Nothing`.\n",
                  "-- 'Data.GI.Base.Attributes.clear' #someName\n",
                  "data RectangleSomeNameFieldInfo\n",
                  " = '[ 'AttrSet, 'AttrGet, 'AttrClear]\n",
                  "    type AttrTransferTypeConstraint RectangleSomeNameFieldInfo = (~)CString\n",
                  "    type AttrGetType RectangleSomeNameFieldInfo = Maybe T.Text\n",
                  "    type AttrLabel RectangleSomeNameFieldInfo = \"some_name\"\n",
                  "    attrClear = clearRectangleSomeName\n",
                  "        return v\n",
                  "rectangle_someName :: AttrLabelProxy \"someName\"\n",
                  "'(\"someName\", RectangleSomeNameFieldInfo)] :: [(Symbol, DK.Type)])"},
                 {}},
        KindCase{"UntypedPointer",
                 field("data", gir::basic(BasicType::TPtr), 0, true),
                 {"getRectangleData :: MonadIO m => Rectangle -> m (Ptr ())\n",
                  "    poke (ptr `plusPtr` 0) (FP.nullPtr :: Ptr ())\n",
                  "    type AttrSetTypeConstraint RectangleDataFieldInfo = (~) (Ptr ())\n",
                  "    type AttrTransferTypeConstraint RectangleDataFieldInfo = (~)(Ptr ())\n",
                  "    type AttrTransferType RectangleDataFieldInfo = (Ptr ())\n",
                  "    type AttrGetType RectangleDataFieldInfo = Ptr ()\n"},
                 {"convertIfNonNull"}},
        KindCase{"Embedded",
                 field("area", gir::interfaceType("Gdk", "Rectangle"), 20, false),
                 {"getRectangleArea :: MonadIO m => Rectangle -> m Rectangle\n",
                  "    let val = ptr `plusPtr` 20 :: (Ptr Rectangle)\n",
                  " = '[ 'AttrGet]\n", "    attrSet = undefined\n", "    attrClear = undefined\n",
                  "    attrTransfer = undefined\n", "    type AttrGetType RectangleAreaFieldInfo = Rectangle\n"},
                 {"setRectangleArea", "clearRectangleArea", "Maybe", "convertIfNonNull"}},
        KindCase{"UnionPointer",
                 field("event", gir::interfaceType("Gdk", "Event"), 8, true),
                 {"getRectangleEvent :: MonadIO m => Rectangle -> m (Maybe Gdk.Event.Event)\n",
                  "clearRectangleEvent"},
                 {"let val"}},
        KindCase{"Callback",
                 withCallback(field("draw", gir::interfaceType("Gdk", "RectangleDrawFieldCallback"), 16, true)),
                 {"result <- SP.convertFunPtrIfNonNull val $ \\val' -> do\n",
                  "    poke (ptr `plusPtr` 16) (FP.nullFunPtr :: FunPtr Gdk.Callbacks.C_RectangleDrawFieldCallback)\n",
                  "setRectangleDraw :: MonadIO m => Rectangle -> FunPtr Gdk.Callbacks.C_RectangleDrawFieldCallback "
                  "-> m ()\n",
                  "    type AttrTransferTypeConstraint RectangleDrawFieldInfo = (~)Gdk.Callbacks.RectangleDrawFieldCallback\n",
                  "    type AttrTransferType RectangleDrawFieldInfo = (FunPtr Gdk.Callbacks.C_RectangleDrawFieldCallback)\n",
                  "        Gdk.Callbacks.mk_RectangleDrawFieldCallback (Gdk.Callbacks.wrap_RectangleDrawFieldCallback "
                  "Nothing v)\n"},
                 {}},
        KindCase{"ThrowingCallback",
                 field("fail", gir::interfaceType("Gdk", "ThrowingCallback"), 16, true),
                 {"    type AttrTransferTypeConstraint RectangleFailFieldInfo = (~)(FunPtr Gdk.Callbacks.C_ThrowingCallback)\n",
                  "        return v\n"},
                 {"mk_"}}));

// Mixes good fields with failing ones. The invisible `hidden` and the pointer to the private
// record leave nothing. `bar` (pointer flag unknown on a record) and `klass` (pointer to a class
// structure) each leave a skip marker with the error. x and y still get full code.
TEST(Fields, FailingFieldsLeaveAMarkerAndTheirNeighboursStay) {
  gir::Field hidden = field("hidden", gir::basic(BasicType::TInt), 4);
  hidden.fieldVisible = false;
  // A bit field, and a field whose offset after it could not be computed.
  gir::Field flag = field("flag", gir::basic(BasicType::TUInt), 28);
  // A one-bit field gets no accessors.
  flag.fieldBits = 1;
  gir::Field later = field("later", gir::basic(BasicType::TUInt), 32);
  // With the offset marked unknown, its value 32 is ignored and no accessor is written. y at the
  // same offset is generated normally.
  later.fieldOffsetUnknown = true;
  ModuleInfo m;
  const std::string t = fieldsText({field("x", gir::basic(BasicType::TInt), 0), hidden,
                                    field("bar", gir::interfaceType("Gdk", "Rectangle"), 8, std::nullopt),
                                    field("klass", gir::interfaceType("Gdk", "WindowClass"), 16, true),
                                    field("priv", gir::interfaceType("Gdk", "WindowPrivate"), 24, true), flag,
                                    later,
                                    field("y", gir::basic(BasicType::TInt), 32)},
                                   &m);
  // The two markers sit next to each other and y's getter comment follows at once. This proves
  // that priv, flag and later write nothing between them.
  EXPECT_TRUE(contains(t, "\n\n-- XXX Skipped attribute for \"Rectangle:bar\"\n"
                          "-- Bad introspection data: Cannot determine whether the field is embedded.\n"
                          "-- XXX Skipped attribute for \"Rectangle:klass\"\n"
                          "-- Not implemented: Field type is an unsupported struct type\n"
                          "-- | Get the value of the \u201c@y@\u201d field.\n"));
  EXPECT_FALSE(contains(t, "priv"));
  EXPECT_FALSE(contains(t, "idden"));
  EXPECT_FALSE(contains(t, "Flag"));
  EXPECT_FALSE(contains(t, "Later"));
  // Only x and y contribute exports, three each, in field order.
  EXPECT_EQ(exportSymbols(m), (std::vector<std::string>{"getRectangleX", "setRectangleX", "rectangle_x", "getRectangleY",
                                                        "setRectangleY", "rectangle_y"}));
  // The attribute list likewise names only x and y.
  EXPECT_TRUE(contains(t, "type RectangleAttributeList = ('[ '(\"x\", RectangleXFieldInfo), '(\"y\", "
                          "RectangleYFieldInfo)] :: [(Symbol, DK.Type)])\n"));
}

// A disguised record held by value (isPointer false) is still peeked and poked as Ptr
// Gdk.Atom.Atom. It is never read by address with `let val`.
TEST(Fields, DisguisedRecordFieldIsReadAsAPointer) {
  const std::string t = fieldsText({field("selection", gir::interfaceType("Gdk", "Atom"), 40, false)});
  EXPECT_TRUE(contains(t, "    val <- peek (ptr `plusPtr` 40) :: IO (Ptr Gdk.Atom.Atom)\n")) << t;
  EXPECT_TRUE(contains(t, "    poke (ptr `plusPtr` 40) (FP.nullPtr :: Ptr Gdk.Atom.Atom)\n")) << t;
  EXPECT_FALSE(contains(t, "let val")) << t;
}

// With no fields, the HasAttributeList instance and an empty list are still written under
// ENABLE_OVERLOADING, framed by blank lines.
TEST(Fields, NoUsableFieldStillGivesTheAttributeList) {
  EXPECT_EQ(fieldsText({}),
            "\n"
            "#if defined(ENABLE_OVERLOADING)\n"
            "instance O.HasAttributeList Rectangle\n"
            "type instance O.AttributeList Rectangle = RectangleAttributeList\n"
            "type RectangleAttributeList = ('[ ] :: [(Symbol, DK.Type)])\n"
            "#endif\n"
            "\n");
}

// Records, unions and instance structures (an object's, a GParamSpec's) held
// by value are embedded.
TEST(FieldIsEmbedded, RecordAndInstanceValuesAreEmbedded) {
  // fieldIsEmbedded takes a type and its pointer flag. Held by value (false), records, unions,
  // objects and param specs are embedded; through a pointer (true) they are not.
  genIn(gdkAPIs(), nm("Gdk", "Rectangle"), [](CodeGen& cg) {
    const gir::Type rect = gir::interfaceType("Gdk", "Rectangle");
    const gir::Type event = gir::interfaceType("Gdk", "Event");
    const gir::Type window = gir::interfaceType("Gdk", "Window");
    EXPECT_TRUE(fieldIsEmbedded(cg, rect, false));
    EXPECT_FALSE(fieldIsEmbedded(cg, rect, true));
    EXPECT_TRUE(fieldIsEmbedded(cg, event, false));
    EXPECT_TRUE(fieldIsEmbedded(cg, window, false));
    EXPECT_FALSE(fieldIsEmbedded(cg, window, true));
    // An unknown pointer flag cannot be decided for an object or a union, so it throws CGError.
    EXPECT_THROW(fieldIsEmbedded(cg, window, std::nullopt), codegen::CGError);
    EXPECT_TRUE(fieldIsEmbedded(cg, gir::TParamSpec{}, false));
    EXPECT_FALSE(fieldIsEmbedded(cg, gir::TParamSpec{}, true));
    // A basic type with an unknown flag is simply not embedded and does not throw.
    EXPECT_FALSE(fieldIsEmbedded(cg, gir::basic(BasicType::TInt), std::nullopt));
    EXPECT_THROW(fieldIsEmbedded(cg, event, std::nullopt), codegen::CGError);
    // A disguised record is a pointer typedef, whatever its C type says.
    const gir::Type atom = gir::interfaceType("Gdk", "Atom");
    // The disguised record is never embedded, whether the flag is false or unknown.
    EXPECT_FALSE(fieldIsEmbedded(cg, atom, false));
    EXPECT_FALSE(fieldIsEmbedded(cg, atom, std::nullopt));
  });
}

}  // namespace
}  // namespace corvane::gen
