// The c:type reading: how values are passed as C declares them, and the
// reason a callable or field cannot be generated when no reading is sound.
#include "marshal/c_types.h"

#include <gtest/gtest.h>

#include "../codegen/api_builders.h"
#include "util/show.h"

namespace corvane::marshal {
// A namespace of its own keeps the file's names apart from those of the other
// files of its unity batch.
namespace c_types_test {
namespace {

using gir::BasicType;
using gir::Direction;
using test_support::nm;

// Short forms for a basic type and for an interface type in the Test namespace, whose entries
// apis() defines.
gir::Type bt(BasicType b) { return gir::basic(b); }
gir::Type iface(const std::string& name) { return gir::interfaceType("Test", name); }

// Builds the lookup the readers consult: Rect is a struct of known size 16, Data a disguised
// struct, Atom a disguised struct whose c:type is itself a pointer, and Widget, Callback and Color
// an object, a callback and an enum. Each call builds a fresh map, so no test shares it with
// another.
codegen::APIMap apis() {
  load::API rect = test_support::structAPI("TestRect");
  // With a size known, the rows that pass Rect out expect the caller to allocate it.
  std::get<load::APIStruct>(rect.v).value.structSize = int64_t{16};
  load::API data = test_support::structAPI("TestData");
  // A disguised record is accepted behind one pointer, as in TestData*, and still refused behind
  // two.
  std::get<load::APIStruct>(data.v).value.structIsDisguised = true;
  load::API atom = test_support::structAPI("TestAtom");
  std::get<load::APIStruct>(atom.v).value.structIsDisguised = true;
  // Atom's c:type is a pointer typedef, so TestAtom held by value counts as the one expected
  // pointer level, and const TestAtom* as two.
  std::get<load::APIStruct>(atom.v).value.structCTypeIsPointer = true;
  return {
      {nm("Test", "Rect"), rect},
      {nm("Test", "Data"), data},
      {nm("Test", "Atom"), atom},
      {nm("Test", "Widget"), test_support::object({.ctype = "TestWidget"})},
      {nm("Test", "Callback"), test_support::callback("TestCallback")},
      {nm("Test", "Color"), test_support::enumAPI("TestColor", {{"red", "RED"}})},
  };
}

// Builds the argument x with the given type, c:type and direction, transfer nothing, an invalid
// scope and the other members fixed; the element c:type is set after the aggregate.
gir::Arg arg(gir::Type type, std::optional<std::string> cType, Direction direction = Direction::DirectionIn,
             std::optional<std::string> elementCType = std::nullopt) {
  gir::Arg a{"x",   std::move(type), std::move(cType), direction, false, {}, gir::Scope::ScopeTypeInvalid, -1, -1,
             false, false,           gir::Transfer::TransferNothing};
  a.argElementCType = std::move(elementCType);
  return a;
}

// One argument as read, and what the check says of it afterwards.
struct ArgRow {
  // Names the case in gtest's output through PrintTo below.
  const char* label;
  gir::Arg in;
  std::string readType;   // the type's textual form after reading
  bool callerAllocates;   // after reading
  std::string mismatch;   // the start of the check's reason, or ""
  // gtest prints a parameter with PrintTo; printing only the label keeps a failing case readable
  // instead of dumping the whole argument.
  friend void PrintTo(const ArgRow& r, std::ostream* os) { *os << r.label; }
};

class ArgReading : public testing::TestWithParam<ArgRow> {};

// Reads one argument's c:type inside an otherwise empty callable, then checks the read type by its
// printed form, the caller-allocates flag, and what cTypeMismatch says of the read callable.
TEST_P(ArgReading, TypeFlagAndCheck) {
  const ArgRow& row = GetParam();
  gir::Callable c{};
  c.args = {row.in};
  // The check runs on the read callable, not the original, so a row's reason concerns what the
  // reading left behind.
  const gir::Callable read = readCallableCTypes(apis(), c);
  EXPECT_EQ(util::tshow(read.args[0].argType), row.readType);
  EXPECT_EQ(read.args[0].argCallerAllocates, row.callerAllocates);
  // No reason becomes the empty string, which is what a kNone row expects.
  const std::string mismatch = cTypeMismatch(apis(), read).value_or("");
  // Only the start of the reason is compared, so a row may give just its head, such as the quoted
  // c:type; the full reason is streamed on failure.
  EXPECT_EQ(mismatch.substr(0, row.mismatch.size()), row.mismatch) << mismatch;
  // An empty prefix matches anything, so this line is what fails a kNone row that got a reason,
  // and a row expecting a reason that got none.
  EXPECT_EQ(mismatch.empty(), row.mismatch.empty()) << mismatch;
}

// An empty expected reason: the row expects cTypeMismatch to find nothing.
const std::string kNone;

// Worked cases: gint** on an in TInt stays TInt and is refused for 2 levels where 0 are expected;
// unsigned int on an out TUInt is refused for 0 where 1; a TSize on int narrows to TInt while a
// TUInt on int stays; GType turns a guint into TGType; _Bool makes a gboolean TCBool but is
// refused on a TInt; an out Rect or out buffer with one pointer level is caller-allocated, an
// inout Rect is not; gpointer tells nothing, so the GIR type stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArgReading,
    testing::Values(
        ArgRow{"ScalarPointerIn", arg(bt(BasicType::TInt), "volatile gint*"), "TPtrTo (TBasicType TInt)", false, kNone},
        ArgRow{"AliasPointerIn", arg(bt(BasicType::TUInt32), "const hb_codepoint_t*"),
               "TPtrTo (TBasicType TUInt32)", false, kNone},
        ArgRow{"EnumPointerIn", arg(iface("Color"), "TestColor*"),
               "TPtrTo (TInterface (Name {namespace = \"Test\", name = \"Color\"}))", false, kNone},
        ArgRow{"ScalarOutAsGIRSays", arg(bt(BasicType::TInt), "gint*", Direction::DirectionOut), "TBasicType TInt",
               false, kNone},
        ArgRow{"ScalarPointerToPointer", arg(bt(BasicType::TInt), "gint**"), "TBasicType TInt", false,
               "The C type \u201cgint**\u201d of the argument \u201cx\u201d (TBasicType TInt, in) has 2 levels of "
               "pointer where 0 are expected"},
        ArgRow{"OutWithoutPointer", arg(bt(BasicType::TUInt), "unsigned int", Direction::DirectionOut),
               "TBasicType TUInt", false,
               "The C type \u201cunsigned int\u201d of the argument \u201cx\u201d (TBasicType TUInt, out) has 0 levels "
               "of pointer where 1 is expected"},
        ArgRow{"GpointerTellsNothing", arg(bt(BasicType::TDouble), "gpointer", Direction::DirectionOut),
               "TBasicType TDouble", false, kNone},
        ArgRow{"C99Bool", arg(bt(BasicType::TBoolean), "_Bool"), "TBasicType TCBool", false, kNone},
        ArgRow{"GBoolean", arg(bt(BasicType::TBoolean), "gboolean"), "TBasicType TBoolean", false, kNone},
        ArgRow{"ByteBuffer",
               arg(gir::TCArray{false, -1, -1, bt(BasicType::TUTF8)}, "const gchar*", Direction::DirectionIn, "gchar"),
               "TCArray False (-1) (-1) (TBasicType TUInt8)", false, kNone},
        ArgRow{"StringArray",
               arg(gir::TCArray{true, -1, -1, bt(BasicType::TUTF8)}, "gchar**", Direction::DirectionIn, "gchar*"),
               "TCArray True (-1) (-1) (TBasicType TUTF8)", false, kNone},
        ArgRow{"OneStringWhereCHasAnArray", arg(bt(BasicType::TUTF8), "gchar**"), "TBasicType TUTF8", false,
               "The C type \u201cgchar**\u201d"},
        ArgRow{"OutStructTheCallerAllocates", arg(iface("Rect"), "TestRect*", Direction::DirectionOut),
               "TInterface (Name {namespace = \"Test\", name = \"Rect\"})", true, kNone},
        ArgRow{"OutArrayTheCallerAllocates",
               arg(gir::TCArray{false, -1, -1, bt(BasicType::TUInt32)}, "hb_tag_t*", Direction::DirectionOut),
               "TCArray False (-1) (-1) (TBasicType TUInt32)", true, kNone},
        ArgRow{"InoutRecordLeftToTheWrapper", arg(iface("Rect"), "TestRect*", Direction::DirectionInout),
               "TInterface (Name {namespace = \"Test\", name = \"Rect\"})", false, kNone},
        ArgRow{"ZeroTerminatedInlineStructs",
               arg(gir::TCArray{true, -1, -1, iface("Rect")}, "const TestRect*", Direction::DirectionIn, "TestRect"),
               "TCArray True (-1) (-1) (TInterface (Name {namespace = \"Test\", name = \"Rect\"}))", false,
               "The C type \u201cconst TestRect*\u201d"},
        ArgRow{"RecordPointerToPointer", arg(iface("Widget"), "TestWidget**"),
               "TInterface (Name {namespace = \"Test\", name = \"Widget\"})", false, "The C type \u201cTestWidget**\u201d"},
        ArgRow{"DisguisedPointerToPointer", arg(iface("Data"), "TestData**"),
               "TInterface (Name {namespace = \"Test\", name = \"Data\"})", false, "The C type \u201cTestData**\u201d"},
        ArgRow{"DisguisedMayHideAPointer", arg(iface("Data"), "TestData*"),
               "TInterface (Name {namespace = \"Test\", name = \"Data\"})", false, kNone},
        ArgRow{"RecordByValue", arg(iface("Rect"), "const TestRect"),
               "TInterface (Name {namespace = \"Test\", name = \"Rect\"})", false,
               "The C type \u201cconst TestRect\u201d of the argument \u201cx\u201d (TInterface (Name {namespace = "
               "\"Test\", name = \"Rect\"}), in) holds the record by value, which a foreign call cannot pass"},
        ArgRow{"ObjectInstanceByValue", arg(iface("Widget"), "TestWidget"),
               "TInterface (Name {namespace = \"Test\", name = \"Widget\"})", false,
               "The C type \u201cTestWidget\u201d of the argument \u201cx\u201d (TInterface (Name {namespace = "
               "\"Test\", name = \"Widget\"}), in) holds the object instance by value"},
        ArgRow{"PointerTypedefHeldByValue", arg(iface("Atom"), "TestAtom"),
               "TInterface (Name {namespace = \"Test\", name = \"Atom\"})", false, kNone},
        ArgRow{"PointerTypedefThroughAPointer", arg(iface("Atom"), "const TestAtom*"),
               "TInterface (Name {namespace = \"Test\", name = \"Atom\"})", false,
               "The C type \u201cconst TestAtom*\u201d of the argument \u201cx\u201d (TInterface (Name {namespace = "
               "\"Test\", name = \"Atom\"}), in) has 2 levels of pointer where 1 is expected"},
        ArgRow{"PointerTypedefOutThroughAPointer", arg(iface("Atom"), "TestAtom*", Direction::DirectionOut),
               "TInterface (Name {namespace = \"Test\", name = \"Atom\"})", false, kNone},
        ArgRow{"IntegerNarrowerInC", arg(bt(BasicType::TSize), "int"), "TBasicType TInt", false, kNone},
        ArgRow{"IntegerOfTheSameWidthKept", arg(bt(BasicType::TUInt), "int"), "TBasicType TUInt", false, kNone},
        // GLib's integer typedefs, at their width on x86_64.
        ArgRow{"GTypeTypedGuint", arg(bt(BasicType::TUInt), "GType"), "TBasicType TGType", false, kNone},
        ArgRow{"GoffsetTypedGint", arg(bt(BasicType::TInt), "goffset"), "TBasicType TInt64", false, kNone},
        ArgRow{"GintptrTypedGint", arg(bt(BasicType::TInt), "const gintptr"), "TBasicType TIntPtr", false, kNone},
        ArgRow{"Gunichar2TypedGunichar", arg(bt(BasicType::TUniChar), "gunichar2"), "TBasicType TUInt16", false,
               kNone},
        ArgRow{"TimeTTypedGint", arg(bt(BasicType::TInt), "time_t"), "TBasicType Ttime_t", false, kNone},
        ArgRow{"GbooleanTypedGuint8", arg(bt(BasicType::TUInt8), "gboolean"), "TBasicType TBoolean", false, kNone},
        ArgRow{"GTypeOutTypedGuint", arg(bt(BasicType::TUInt), "GType*", Direction::DirectionOut),
               "TBasicType TGType", false, kNone},
        // Platform typedefs, and C's names in any word order.
        ArgRow{"ModeTTypedGuint8", arg(bt(BasicType::TUInt8), "mode_t"), "TBasicType TUInt32", false, kNone},
        ArgRow{"FastTypedefOutTypedGuint16", arg(bt(BasicType::TUInt16), "uint_fast16_t*", Direction::DirectionOut),
               "TBasicType TUInt64", false, kNone},
        ArgRow{"CWordsInAnyOrder", arg(bt(BasicType::TUInt), "const long unsigned int"), "TBasicType TULong", false,
               kNone},
        ArgRow{"CWordsOfTheSameWidthKept", arg(bt(BasicType::TUInt16), "short unsigned int"), "TBasicType TUInt16",
               false, kNone},
        ArgRow{"UnknownTypedefKeepsTheGirType", arg(bt(BasicType::TUInt), "hb_codepoint_t"), "TBasicType TUInt",
               false, kNone},
        ArgRow{"IntegerPointerNarrowerInC", arg(bt(BasicType::TInt64), "gint*", Direction::DirectionOut),
               "TBasicType TInt", false, kNone},
        ArgRow{"CallbackTypedef", arg(iface("Callback"), "TestCallback"),
               "TInterface (Name {namespace = \"Test\", name = \"Callback\"})", false, kNone},
        ArgRow{"ErrorPointerToPointer", arg(gir::TError{}, "GError**"), "TError", false,
               "The C type \u201cGError**\u201d"},
        ArgRow{"NoCType", arg(bt(BasicType::TInt), std::nullopt), "TBasicType TInt", false, kNone},
        ArgRow{"ArrayDeclaratorIsAPointer", arg(bt(BasicType::TInt), "gint[]"), "TPtrTo (TBasicType TInt)", false,
               kNone},
        ArgRow{"C99BoolElements",
               arg(gir::TCArray{false, -1, -1, bt(BasicType::TBoolean)}, "const _Bool*", Direction::DirectionIn,
                   "_Bool"),
               "TCArray False (-1) (-1) (TBasicType TCBool)", false, kNone},
        ArgRow{"C99BoolElementsByTheArrayCType", arg(gir::TCArray{true, -1, -1, bt(BasicType::TBoolean)}, "bool*"),
               "TCArray True (-1) (-1) (TBasicType TCBool)", false, kNone},
        ArgRow{"C99BoolElementsOfAnotherType",
               arg(gir::TCArray{false, -1, -1, bt(BasicType::TInt)}, "_Bool*", Direction::DirectionIn, "_Bool"),
               "TCArray False (-1) (-1) (TBasicType TInt)", false,
               "The C type \u201c_Bool*\u201d of the argument \u201cx\u201d (TCArray False (-1) (-1) (TBasicType "
               "TInt), in) is C99's one-byte bool, which only a gboolean is read as"},
        // Array elements read as scalars are: by their own c:type, or else by
        // the array's when only the levels that hold the array stand on it.
        ArgRow{"GTypeElementsTypedGuint",
               arg(gir::TCArray{false, -1, 1, bt(BasicType::TUInt)}, "const GType*", Direction::DirectionIn, "GType"),
               "TCArray False (-1) 1 (TBasicType TGType)", false, kNone},
        ArgRow{"GTypeElementsByTheArrayCType", arg(gir::TCArray{false, -1, 1, bt(BasicType::TUInt)}, "const GType*"),
               "TCArray False (-1) 1 (TBasicType TGType)", false, kNone},
        ArgRow{"GTypeElementsOutByTheArrayCType",
               arg(gir::TCArray{false, -1, 1, bt(BasicType::TUInt)}, "GType**", Direction::DirectionOut),
               "TCArray False (-1) 1 (TBasicType TGType)", false, kNone},
        // Passed out or in and out with only the buffer's pointer in the
        // c:type, the array is a buffer the caller allocates, and that one
        // level holds it.
        ArgRow{"GTypeElementsOfABufferOut",
               arg(gir::TCArray{false, -1, 1, bt(BasicType::TUInt)}, "GType*", Direction::DirectionOut),
               "TCArray False (-1) 1 (TBasicType TGType)", true, kNone},
        ArgRow{"GTypeElementsOfABufferInout",
               arg(gir::TCArray{false, -1, 1, bt(BasicType::TUInt)}, "GType*", Direction::DirectionInout),
               "TCArray False (-1) 1 (TBasicType TGType)", true, kNone},
        ArgRow{"C99BoolElementsOfABufferOut",
               arg(gir::TCArray{false, -1, 1, bt(BasicType::TBoolean)}, "bool*", Direction::DirectionOut),
               "TCArray False (-1) 1 (TBasicType TCBool)", true, kNone},
        ArgRow{"ArrayCTypeOfAnotherDepthTellsNoElements",
               arg(gir::TCArray{false, -1, 1, bt(BasicType::TUInt)}, "GType***", Direction::DirectionOut),
               "TCArray False (-1) 1 (TBasicType TUInt)", false, "The C type \u201cGType***\u201d"},
        ArgRow{"GpointerTellsNoElements", arg(gir::TCArray{false, -1, 1, bt(BasicType::TUInt)}, "gpointer"),
               "TCArray False (-1) 1 (TBasicType TUInt)", false, kNone},
        ArgRow{"ElementsOfTheSameWidthKept",
               arg(gir::TCArray{false, -1, 1, bt(BasicType::TUInt32)}, "unsigned int*", Direction::DirectionIn,
                   "unsigned int"),
               "TCArray False (-1) 1 (TBasicType TUInt32)", false, kNone},
        ArgRow{"C99BoolWrittenIntoAnotherType", arg(bt(BasicType::TInt), "_Bool*", Direction::DirectionOut),
               "TBasicType TInt", false, "The C type \u201c_Bool*\u201d of the argument \u201cx\u201d (TBasicType TInt, out)"}));

// A length passed in whose c:type is a pointer goes through that pointer:
// in and out for an array passed in, out for the array returned.
TEST(LengthReading, LengthsCTakesThroughAPointer) {
  // The array's length index is 1, so the second argument measures it; its gsize* c:type is one
  // pointer level more than a gsize takes.
  gir::Arg values = arg(gir::TCArray{false, -1, 1, bt(BasicType::TDouble)}, "const gdouble*");
  gir::Arg length = arg(bt(BasicType::TSize), "gsize*");
  length.argCName = "n_values";
  gir::Callable in{};
  in.args = {values, length};
  const gir::Callable readIn = readCallableCTypes(apis(), in);
  // The pointer level goes into the direction rather than the type: TSize stays, the argument
  // turns inout, and the check then finds nothing to refuse.
  EXPECT_EQ(readIn.args[1].argType, bt(BasicType::TSize));
  EXPECT_EQ(readIn.args[1].direction, Direction::DirectionInout);
  EXPECT_EQ(cTypeMismatch(apis(), readIn), std::nullopt);

  gir::Callable returned{};
  returned.args = {length};
  // The returned array has length index 0, so the same gsize* argument measures it, and reading
  // turns it out instead.
  returned.returnType = gir::TCArray{false, -1, 0, bt(BasicType::TDouble)};
  returned.returnCType = "gdouble*";
  const gir::Callable readOut = readCallableCTypes(apis(), returned);
  EXPECT_EQ(readOut.args[0].argType, bt(BasicType::TSize));
  EXPECT_EQ(readOut.args[0].direction, Direction::DirectionOut);
  EXPECT_EQ(cTypeMismatch(apis(), readOut), std::nullopt);

  // A scalar that measures nothing stays a pointer to it.
  gir::Callable plain{};
  plain.args = {length};
  // Only the printed type is checked here: TPtrTo over TSize.
  EXPECT_EQ(util::tshow(readCallableCTypes(apis(), plain).args[0].argType), "TPtrTo (TBasicType TSize)");
}

// A result is read like an in argument: one pointer level on a scalar becomes TPtrTo, and bool
// turns a gboolean into the one-byte TCBool.
TEST(ResultReading, PointersToScalarsAndBools) {
  gir::Callable c{};
  c.returnType = bt(BasicType::TUInt8);
  c.returnCType = "guint8*";
  EXPECT_EQ(util::tshow(*readCallableCTypes(apis(), c).returnType), "TPtrTo (TBasicType TUInt8)");
  c.returnType = bt(BasicType::TBoolean);
  c.returnCType = "bool";
  EXPECT_EQ(util::tshow(*readCallableCTypes(apis(), c).returnType), "TBasicType TCBool");
  // A record returned by value and an object behind two pointers have no reading; the reasons name
  // the result instead of an argument.
  c.returnType = iface("Rect");
  c.returnCType = "TestRect";
  EXPECT_EQ(cTypeMismatch(apis(), readCallableCTypes(apis(), c)).value_or(""),
            "The C type \u201cTestRect\u201d of the result (TInterface (Name {namespace = \"Test\", name = "
            "\"Rect\"})) holds the record by value, which a foreign call cannot pass");
  c.returnType = iface("Widget");
  c.returnCType = "TestWidget**";
  EXPECT_EQ(cTypeMismatch(apis(), readCallableCTypes(apis(), c)).value_or(""),
            "The C type \u201cTestWidget**\u201d of the result (TInterface (Name {namespace = \"Test\", name = "
            "\"Widget\"})) has 2 levels of pointer where 1 is expected");
}

// The fourth member flags the field as a pointer, and guint8* on it reads as TPtrTo over guint8.
TEST(FieldReading, ScalarsHeldThroughPointers) {
  gir::Field f{"data", true, bt(BasicType::TUInt8), true, std::nullopt, int64_t{0}, {}, {}, std::nullopt};
  f.fieldCType = "guint8*";
  EXPECT_EQ(util::tshow(readFieldCType(apis(), f).fieldType), "TPtrTo (TBasicType TUInt8)");
  f.fieldCType = "gint**";
  // Two levels cannot be read, so the field keeps its GIR type and carries the reason in
  // fieldCTypeError instead.
  const gir::Field deep = readFieldCType(apis(), f);
  EXPECT_EQ(deep.fieldType, bt(BasicType::TUInt8));
  EXPECT_EQ(deep.fieldCTypeError.value_or(""),
            "The C type \u201cgint**\u201d of the field \u201cdata\u201d (TBasicType TUInt8) has 2 levels of pointer "
            "where at most 1 can be read");
  // gpointer names no pointee, so the GIR type is kept as it was.
  f.fieldCType = "gpointer";
  EXPECT_EQ(readFieldCType(apis(), f).fieldType, bt(BasicType::TUInt8));
  // A record behind one pointer is the usual case and reads unchanged.
  f.fieldType = iface("Rect");
  f.fieldCType = "TestRect*";
  EXPECT_EQ(readFieldCType(apis(), f).fieldType, iface("Rect"));
}

// bool on a gboolean field reads as the one-byte TCBool, and _Bool on a fixed array of three
// gbooleans turns each element so.
TEST(FieldReading, C99Bools) {
  gir::Field f{"on", true, bt(BasicType::TBoolean), false, std::nullopt, int64_t{0}, {}, {}, std::nullopt};
  f.fieldCType = "bool";
  EXPECT_EQ(readFieldCType(apis(), f).fieldType, bt(BasicType::TCBool));
  f.fieldType = gir::TCArray{false, 3, -1, bt(BasicType::TBoolean)};
  f.fieldCType = "_Bool";
  EXPECT_EQ(util::tshow(readFieldCType(apis(), f).fieldType), "TCArray False 3 (-1) (TBasicType TCBool)");
  // One byte that a gint would read as four.
  f.fieldType = bt(BasicType::TInt);
  // The reason names the field on and its GIR type, TInt.
  EXPECT_EQ(readFieldCType(apis(), f).fieldCTypeError.value_or(""),
            "The C type \u201c_Bool\u201d of the field \u201con\u201d (TBasicType TInt) is C99's one-byte bool, "
            "which only a gboolean is read as");
}

// GType on a guint field reads as TGType and GType* as a pointer to it, while guint32 has guint's
// width and changes nothing.
TEST(FieldReading, IntegersAtTheirCTypesWidth) {
  gir::Field f{"type", true, bt(BasicType::TUInt), false, std::nullopt, int64_t{0}, {}, {}, std::nullopt};
  f.fieldCType = "GType";
  EXPECT_EQ(readFieldCType(apis(), f).fieldType, bt(BasicType::TGType));
  f.fieldCType = "GType*";
  EXPECT_EQ(util::tshow(readFieldCType(apis(), f).fieldType), "TPtrTo (TBasicType TGType)");
  f.fieldCType = "guint32";
  EXPECT_EQ(readFieldCType(apis(), f).fieldType, bt(BasicType::TUInt));
}

TEST(ResultReading, ArrayElementsAtTheirCTypesWidth) {
  gir::Callable c{};
  c.returnType = gir::TCArray{false, -1, 0, bt(BasicType::TUInt)};
  c.returnCType = "GType*";
  EXPECT_EQ(util::tshow(*readCallableCTypes(apis(), c).returnType), "TCArray False (-1) 0 (TBasicType TGType)");
  c.returnCType = "gpointer";
  c.returnElementCType = "uint_fast32_t";
  EXPECT_EQ(util::tshow(*readCallableCTypes(apis(), c).returnType), "TCArray False (-1) 0 (TBasicType TUInt64)");
}

// The elements of a fixed-size array field by their own c:type, or by the
// field's, which names them without a star; those of an array held through
// a pointer by the field's c:type without its star.
TEST(FieldReading, ArrayElementsAtTheirCTypesWidth) {
  // Each row: the array's fixed size, negative for none, the field's c:type, the element c:type,
  // and the element type expected after reading.
  struct Row {
    int64_t fixedSize;
    std::optional<std::string> cType;
    std::optional<std::string> elementCType;
    BasicType read;
  };
  // Worked rows: with size 3, a bare GType names the elements but GType* counts a pointer level
  // and tells nothing; an element c:type wins over the field's, so guint with GType gives TGType;
  // with no fixed size, GType* without its star names the elements, while a bare GType tells
  // nothing.
  const Row rows[] = {
      {3, std::nullopt, "GType", BasicType::TGType},
      {3, "GType", std::nullopt, BasicType::TGType},
      {3, "guint", "GType", BasicType::TGType},
      {3, "GType*", std::nullopt, BasicType::TUInt},
      {3, std::nullopt, "guint32", BasicType::TUInt},
      {3, std::nullopt, "long unsigned int", BasicType::TULong},
      {-1, "GType*", std::nullopt, BasicType::TGType},
      {-1, "GType", std::nullopt, BasicType::TUInt},
  };
  for (const Row& row : rows) {
    // A field with no fixed size is flagged as a pointer, as such an array is held through one.
    gir::Field f{"types", true, gir::TCArray{false, row.fixedSize, -1, bt(BasicType::TUInt)}, row.fixedSize < 0,
                 std::nullopt, int64_t{0}, {}, {}, std::nullopt};
    f.fieldCType = row.cType;
    f.fieldElementCType = row.elementCType;
    const gir::Field read = readFieldCType(apis(), f);
    // Only the element type may change; the size and other members stay as given, and no row
    // leaves a reason.
    EXPECT_EQ(read.fieldType, gir::Type(gir::TCArray{false, row.fixedSize, -1, bt(row.read)}))
        << row.cType.value_or("-") << " / " << row.elementCType.value_or("-");
    EXPECT_FALSE(read.fieldCTypeError);
  }
}

TEST(FieldReading, PointersOfAnotherDepthHaveNoReading) {
  // A string is one pointer, so gchar** is one level too many and gives a reason.
  gir::Field f{"strings", true, bt(BasicType::TUTF8), true, std::nullopt, int64_t{0}, {}, {}, std::nullopt};
  f.fieldCType = "gchar**";
  EXPECT_EQ(readFieldCType(apis(), f).fieldCTypeError.value_or(""),
            "The C type \u201cgchar**\u201d of the field \u201cstrings\u201d (TBasicType TUTF8) has 2 levels of "
            "pointer where 1 is expected");
  // An object instance takes one pointer: TestWidget* reads, TestWidget** does not.
  f.fieldType = iface("Widget");
  f.fieldCType = "TestWidget**";
  EXPECT_TRUE(readFieldCType(apis(), f).fieldCTypeError);
  f.fieldCType = "TestWidget*";
  EXPECT_FALSE(readFieldCType(apis(), f).fieldCTypeError);
  // Records held by value are embedded, whatever their own pointer depth.
  f.fieldIsPointer = false;
  // GValue and TestRect held by value in a field not flagged as a pointer give no reason, unlike
  // an argument or result holding a record by value.
  for (const auto& [type, cType] : {std::pair{gir::Type(gir::TGValue{}), "GValue"}, std::pair{iface("Rect"), "TestRect"}}) {
    f.fieldType = type;
    f.fieldCType = cType;
    EXPECT_FALSE(readFieldCType(apis(), f).fieldCTypeError) << cType;
  }
}

// foreignPointerDepth counts the pointer levels a foreign call uses for a GIR type: none for an
// int or enum, one for a string, callback, TPtrTo or GList, one for an array of records laid
// inline, two for a zero-terminated array of records or of strings.
TEST(ForeignPointerDepth, FollowsTheForeignTypes) {
  EXPECT_EQ(foreignPointerDepth(apis(), bt(BasicType::TInt)), 0);
  EXPECT_EQ(foreignPointerDepth(apis(), bt(BasicType::TUTF8)), 1);
  EXPECT_EQ(foreignPointerDepth(apis(), iface("Color")), 0);
  EXPECT_EQ(foreignPointerDepth(apis(), iface("Callback")), 1);
  EXPECT_EQ(foreignPointerDepth(apis(), gir::TCArray{false, -1, 0, iface("Rect")}), 1);  // inline
  EXPECT_EQ(foreignPointerDepth(apis(), gir::TCArray{true, -1, -1, iface("Rect")}), 2);
  EXPECT_EQ(foreignPointerDepth(apis(), gir::TCArray{true, -1, -1, bt(BasicType::TUTF8)}), 2);
  EXPECT_EQ(foreignPointerDepth(apis(), gir::TPtrTo{bt(BasicType::TInt)}), 1);
  EXPECT_EQ(foreignPointerDepth(apis(), gir::TGList{bt(BasicType::TPtr)}), 1);
}

}  // namespace
}  // namespace c_types_test
}  // namespace corvane::marshal
