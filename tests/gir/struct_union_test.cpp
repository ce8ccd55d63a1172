// Fields, structs and unions.
#include "gir/struct.h"

#include <gtest/gtest.h>

#include "gir/field.h"
#include "gir/union.h"
#include "gir_fixture.h"

using namespace corvane::gir;
using namespace corvane::gir::testing;
using corvane::util::tshow;

namespace {


// Wraps the attributes and children in a field element. The default child gives the field a gint
// type with a matching c:type, so each test varies only what it checks.
std::string field(const std::string& attrs, const std::string& children = "<type name=\"gint\" c:type=\"gint\"/>") {
  return "<field " + attrs + ">" + children + "</field>";
}

// parseFields also hands back the unnamed items it leaves out, through its second argument. This
// wrapper throws that list away so that parsed and errorHead can take it as a parser of the
// context alone.
std::vector<Field> parseFieldsAlone(const ParseContext& ctx) {
  std::vector<Unnamed> unnamed;
  return parseFields(ctx, unnamed);
}

// Parses the children inside a record named R, so every error head below starts with "record [R]".
std::vector<Field> fields(const std::string& children) {
  return parsed("<record name=\"R\">" + children + "</record>", parseFieldsAlone);
}

// Gives the head of the error that the same record fails with, as matched in Field.Failures.
std::string fieldsError(const std::string& children) {
  return errorHead("<record name=\"R\">" + children + "</record>", parseFieldsAlone);
}



}  // namespace

// A field with no attributes is readable. With readable="1", writable="1" is not recorded.
// FieldIsWritable appears only with readable="0" and writable="1", and readable="0" alone leaves
// no flags.
TEST(Field, Flags) {
  using F = FieldInfoFlag;
  struct Case {
    std::string attrs;
    std::vector<FieldInfoFlag> flags;
  };
  const std::vector<Case> cases = {
      {"", {F::FieldIsReadable}},
      {"readable=\"1\" writable=\"1\"", {F::FieldIsReadable}},
      {"readable=\"0\" writable=\"1\"", {F::FieldIsWritable}},
      {"readable=\"0\"", {}},
  };
  // Each case has a single field, read as element 0; the attribute string is streamed as context
  // when a check fails.
  for (const auto& c : cases)
    EXPECT_EQ(fields(field("name=\"f\" " + c.attrs))[0].fieldFlags, c.flags) << c.attrs;
  // tshow prints a flag list in bracketed, comma-separated form.
  EXPECT_EQ(tshow(std::vector<FieldInfoFlag>{F::FieldIsWritable}), "[FieldIsWritable]");
}

// Visibility comes from private and introspectable, the type from the type child, and
// fieldIsPointer from the c:type text.
TEST(Field, VisibilityPointerAndType) {
  const auto fs = fields(field("name=\"a\"") + field("name=\"b\" private=\"1\"") +
                         field("name=\"c\" introspectable=\"0\"", "<type name=\"gchar\" c:type=\"gchar*\"/>") +
                         field("name=\"d\"", "<type name=\"gint\" c:type=\"gint* \"/>") +
                         field("name=\"e\"", "<type name=\"gint\"/>") +
                         field("name=\"f\"", "<type name=\"Point\" c:type=\"Point *const\"/>") +
                         field("name=\"g\"", "<type name=\"Point\" c:type=\"gpointer\"/>") +
                         field("name=\"h\"", "<type name=\"Point\" c:type=\"const Point\"/>"));
  ASSERT_EQ(fs.size(), 8u);
  EXPECT_EQ(fs[0].fieldName, "a");
  EXPECT_TRUE(fs[0].fieldVisible);
  EXPECT_EQ(fs[0].fieldType, basic(BasicType::TInt));
  EXPECT_EQ(fs[0].fieldIsPointer, false);
  // Both private="1" and introspectable="0" hide a field. A hidden field still gets its pointer
  // flag from its c:type, as field c shows.
  EXPECT_FALSE(fs[1].fieldVisible);
  EXPECT_FALSE(fs[2].fieldVisible);
  EXPECT_EQ(fs[2].fieldIsPointer, true);
  // A star anywhere, or gpointer, holds the value through a pointer.
  EXPECT_EQ(fs[3].fieldIsPointer, true);
  // With no c:type the pointer question stays unanswered (nullopt), not false.
  EXPECT_EQ(fs[4].fieldIsPointer, std::nullopt);
  // The star still counts when a const follows it.
  EXPECT_EQ(fs[5].fieldIsPointer, true);
  EXPECT_EQ(fs[6].fieldIsPointer, true);
  // "const Point" has no star and is not gpointer, so the const qualifier alone does not make a
  // pointer.
  EXPECT_EQ(fs[7].fieldIsPointer, false);
}

// The c:types of an array field: the array's own, and its elements'.
TEST(Field, ArrayAndElementCTypes) {
  // The c:type sits in three places: on the element type inside an array, on the array itself, or
  // on a plain type.
  const auto fs = fields(
      field("name=\"a\"", "<array fixed-size=\"3\"><type name=\"guint\" c:type=\"GType\"/></array>") +
      field("name=\"b\"", "<array fixed-size=\"3\" c:type=\"GType\"><type name=\"guint\"/></array>") +
      field("name=\"c\"", "<type name=\"guint\" c:type=\"GType\"/>"));
  ASSERT_EQ(fs.size(), 3u);
  // When only the element carries a c:type, the field's own c:type is absent and the element's is
  // kept on its own.
  EXPECT_EQ(fs[0].fieldCType, std::nullopt);
  EXPECT_EQ(fs[0].fieldElementCType, "GType");
  EXPECT_EQ(fs[1].fieldCType, "GType");
  EXPECT_EQ(fs[1].fieldElementCType, std::nullopt);
  // A field that is not an array puts its c:type in fieldCType and leaves the element slot empty.
  EXPECT_EQ(fs[2].fieldCType, "GType");
  EXPECT_EQ(fs[2].fieldElementCType, std::nullopt);
}

TEST(Field, BitsAreReadButNotShown) {
  const auto fs = fields(field("name=\"a\" bits=\"3\"") + field("name=\"b\""));
  EXPECT_EQ(fs[0].fieldBits, 3);
  EXPECT_EQ(fs[1].fieldBits, std::nullopt);
  // A bit width alone does not mark the field's offset as unknown.
  EXPECT_FALSE(fs[0].fieldOffsetUnknown);
  // find is used because the full error holds more than this text; a non-numeric bits value stops
  // the parse.
  const std::string error = fieldsError(field("name=\"a\" bits=\"x\""));
  EXPECT_NE(error.find("Could not parse integral value: \"x\"."), std::string::npos) << error;
}

TEST(Field, Callbacks) {
  // kReturnNone supplies the return child that a callback needs. Without it an introspectable
  // callback fails, as the last Failures case shows.
  const std::string callback = "<callback name=\"Func\">" + kReturnNone + "</callback>";
  const auto fs = fields(field("name=\"a\"", callback) +
                         field("name=\"b\"", "<callback name=\"Skip\" introspectable=\"0\"/><type name=\"gpointer\"/>") +
                         field("name=\"c\" introspectable=\"0\"", "<callback name=\"Func\"/>") +
                         field("name=\"d\" introspectable=\"0\"", "<callback name=\"F\"/><callback name=\"G\"/>") +
                         field("name=\"e\" introspectable=\"0\"", "") + field("name=\"f\""));
  ASSERT_EQ(fs.size(), 4u);  // d and e are left out, f follows without a gap
  // An inline callback becomes an interface type named after it in the parsing namespace. It is
  // marked as a pointer and kept in fieldCallback.
  EXPECT_EQ(fs[0].fieldType, interfaceType("Gtk", "Func"));
  EXPECT_EQ(fs[0].fieldIsPointer, true);
  ASSERT_TRUE(fs[0].fieldCallback);
  EXPECT_EQ(fs[0].fieldCallback->cbCallable.returnType, std::nullopt);
  // A callback marked introspectable="0" is passed over, and the sibling type element gives the
  // field its type.
  EXPECT_EQ(fs[1].fieldType, basic(BasicType::TPtr));
  EXPECT_FALSE(fs[1].fieldCallback);
  // In a non-introspectable field the callback still gives the type and the pointer flag. Its body
  // is not parsed, so its missing return info raises no error and fieldCallback stays empty.
  EXPECT_EQ(fs[2].fieldType, interfaceType("Gtk", "Func"));
  EXPECT_EQ(fs[2].fieldIsPointer, true);
  EXPECT_FALSE(fs[2].fieldCallback);
  EXPECT_EQ(fs[3].fieldName, "f");
}

TEST(Field, Failures) {
  struct Case {
    std::string children;
    std::string head;
  };
  // A non-introspectable field still has its booleans checked. Two callbacks fail only in an
  // introspectable field (compare d in Field.Callbacks). An error inside a callback adds the
  // callback's own segment to the path.
  const std::vector<Case> cases = {
      {field("name=\"f\" introspectable=\"0\" readable=\"yes\""), "record [R] / field [f]\": Unsupported boolean value: \"yes\""},
      {field("name=\"f\"", ""), "record [R] / field [f]\": Did not find a type for the element."},
      {field("name=\"f\"", "<callback name=\"F\">" + kReturnNone + "</callback><callback name=\"G\">" + kReturnNone +
                               "</callback>"),
       "record [R] / field [f]\": Multiple callbacks in field"},
      {field("name=\"f\"", "<callback name=\"F\"/>"), "record [R] / field [f] / callback [F]\": No return information found"},
  };
  for (const auto& c : cases) EXPECT_EQ(fieldsError(c.children), c.head) << c.children;
}

// fieldOffset is a placeholder: reading it, or showing the whole field, is fatal until a value is
// assigned.
TEST(Field, OffsetIsPendingUntilAssigned) {
  Field f = fields(field("name=\"x\""))[0];
  // fatalText catches the fatal message instead of letting it end the test run.
  EXPECT_EQ(fatalText([&] { (void)f.fieldOffset.get(); }), "unfixed field offset \"x\"");
  EXPECT_EQ(fatalText([&] { (void)tshow(f); }), "unfixed field offset \"x\"");
  f.fieldOffset = int64_t{16};
  EXPECT_EQ(f.fieldOffset.get(), 16);
  // starts_with is used because the documentation text that follows is not checked here.
  EXPECT_TRUE(tshow(f).starts_with("Field {fieldName = \"x\", fieldVisible = True, fieldType = TBasicType TInt, "
                                   "fieldIsPointer = Just False, fieldCallback = Nothing, fieldOffset = 16, "
                                   "fieldFlags = [FieldIsReadable], fieldDocumentation = "));
}

TEST(Struct, Parse) {
  // The third argument parses in the GObject namespace, so unqualified names such as Object
  // resolve there.
  const auto [name, s] =
      parsed("<record name=\"ObjectClass\" c:type=\"GObjectClass\" glib:get-type=\"g_oc_get_type\" "
             "glib:is-gtype-struct-for=\"Object\" disguised=\"1\" corvane-force-visible=\"1\"><doc>Class.</doc>" +
                 field("name=\"parent\"") + field("name=\"hidden\" introspectable=\"0\"") +
                 methodElement("method", "m1") + methodElement("function", "f1") + methodElement("constructor", "c1") +
                 methodElement("method", "skipped", "introspectable=\"0\"") + methodElement("method", "m2") + "</record>",
             parseStruct, "GObject");
  EXPECT_EQ(name, (Name{"GObject", "ObjectClass"}));
  EXPECT_EQ(s.gtypeStructFor, (Name{"GObject", "Object"}));
  EXPECT_TRUE(s.structIsDisguised);
  EXPECT_TRUE(s.structForceVisible);
  EXPECT_EQ(s.structTypeInit, "g_oc_get_type");
  EXPECT_EQ(s.structCType, "GObjectClass");
  // Allocation info is not read from the XML; it starts out unknown.
  EXPECT_EQ(s.structAllocationInfo, unknownAllocationInfo());
  // The non-introspectable field is kept too, so both fields count.
  EXPECT_EQ(s.structFields.size(), 2u);
  EXPECT_EQ(s.structDocumentation.rawDocText, "Class.");
  using M = MethodType;
  // Methods come out with constructors first, then ordinary methods, then functions, each group in
  // document order. The non-introspectable method is dropped.
  EXPECT_EQ(methodKinds(s.structMethods),
            (std::vector<std::pair<std::string, MethodType>>{
                {"c1", M::Constructor}, {"m1", M::OrdinaryMethod}, {"m2", M::OrdinaryMethod}, {"f1", M::MemberFunction}}));
  // A dotted name keeps its own namespace instead of the record's.
  EXPECT_EQ(parsed("<record name=\"R\" glib:is-gtype-struct-for=\"Gio.Thing\"/>", parseStruct).second.gtypeStructFor,
            (Name{"Gio", "Thing"}));
  EXPECT_FALSE(parsed("<record name=\"R\"/>", parseStruct).second.gtypeStructFor);
}

TEST(Struct, PlaceholdersUntilAssigned) {
  auto s = parsed("<record name=\"R\"/>", parseStruct).second;
  const std::string shown = "Name {namespace = \"Gtk\", name = \"R\"}";
  // Each placeholder names what it stands for in brackets, followed by the shown struct name.
  EXPECT_EQ(fatalText([&] { (void)s.structSize.get(); }), "[size] unfixed struct " + shown);
  EXPECT_EQ(fatalText([&] { (void)s.structIsBoxed.get(); }), "[boxed] unfixed struct " + shown);
  // Showing the struct reaches structIsBoxed before structSize, so the boxed error comes first
  // until that value is set.
  EXPECT_EQ(fatalText([&] { (void)tshow(s); }), "[boxed] unfixed struct " + shown);
  s.structIsBoxed = true;
  EXPECT_EQ(fatalText([&] { (void)tshow(s); }), "[size] unfixed struct " + shown);
  s.structSize = int64_t{24};
  // Once both placeholders are set, the struct shows in full, with structIsBoxed printed first.
  EXPECT_EQ(tshow(s),
            "Struct {structIsBoxed = True, structAllocationInfo = " + tshow(unknownAllocationInfo()) +
                ", structTypeInit = Nothing, structCType = Nothing, structSize = 24, gtypeStructFor = Nothing, "
                "structIsDisguised = False, structForceVisible = False, structFields = [], structMethods = [], "
                "structDeprecated = Nothing, structDocumentation = Documentation {rawDocText = Nothing, sinceVersion = "
                "Nothing}}");
}

TEST(Struct, FailuresInStepOrder) {
  struct Case {
    std::string xml;
    std::string head;
  };
  // Each case is wrong in more than one way, and the head shows which check runs first. The name
  // comes before glib:is-gtype-struct-for, which comes before the booleans. Fields are read before
  // constructors, and constructors before methods, whatever the document order.
  const std::vector<Case> cases = {
      {"<record disguised=\"2\"/>", "record\": " + missingAttr("name")},
      {"<record name=\"R\" glib:is-gtype-struct-for=\"a.b.c\" disguised=\"2\"/>", "record [R]\": Could not understand name"},
      {"<record name=\"R\" disguised=\"2\"/>", "record [R]\": Unsupported boolean value: \"2\""},
      {"<record name=\"R\" corvane-force-visible=\"yes\"/>", "record [R]\": Unsupported boolean value: \"yes\""},
      {"<record name=\"R\"><constructor name=\"c\"/><field name=\"f\"/></record>",
       "record [R] / field [f]\": Did not find a type for the element."},
      {"<record name=\"R\"><method name=\"m\"/><constructor name=\"c\"/></record>",
       "record [R] / constructor [c]\": No return information found"},
  };
  for (const auto& c : cases) EXPECT_EQ(errorHead(c.xml, parseStruct), c.head) << c.xml;
}

// The first union carries glib:get-type and c:type and comes out boxed. The plain one carries
// neither and is not boxed.
TEST(Union, Parse) {
  auto [name, u] = parsed("<union name=\"U\" c:type=\"GtkU\" glib:get-type=\"gtk_u_get_type\">" + field("name=\"a\"") +
                              methodElement("function", "f1") + methodElement("constructor", "c1") + "</union>",
                          parseUnion);
  EXPECT_EQ(name, (Name{"Gtk", "U"}));
  EXPECT_TRUE(u.unionIsBoxed);
  EXPECT_EQ(u.unionTypeInit, "gtk_u_get_type");
  EXPECT_EQ(u.unionCType, "GtkU");
  EXPECT_EQ(u.unionFields.size(), 1u);
  // As in records, constructors come before functions.
  EXPECT_EQ(methodKinds(u.unionMethods), (std::vector<std::pair<std::string, MethodType>>{
                                             {"c1", MethodType::Constructor}, {"f1", MethodType::MemberFunction}}));
  // The union size is a placeholder like the struct's, so showing an unsized union is fatal.
  EXPECT_EQ(fatalText([&] { (void)tshow(u); }), "unfixed union size Name {namespace = \"Gtk\", name = \"U\"}");
  const auto plain = parsed("<union name=\"V\"/>", parseUnion).second;
  EXPECT_FALSE(plain.unionIsBoxed);
  EXPECT_FALSE(plain.unionTypeInit);
  // Union errors use the same path format as records, with "union" as the first segment.
  EXPECT_EQ(errorHead("<union name=\"V\"><field name=\"f\"/></union>", parseUnion),
            "union [V] / field [f]\": Did not find a type for the element.");
}
