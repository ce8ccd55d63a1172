// Values whose c:type shows more than their GIR type: alias typedefs written
// out, types held by value that the GIR types gpointer, disguised records
// that are pointer typedefs.
#include "load/c_type_values.h"

#include <gtest/gtest.h>

#include "../gir/gir_fixture.h"
#include "util/show.h"

// A namespace of its own keeps the file's names apart from those of the other
// files of its unity batch.
namespace c_type_values_test {

using namespace corvane::load;
using corvane::gir::Name;
using namespace corvane::gir::testing;

namespace {

GIRInfo info(const std::string& declarations) {
  const auto root = element("<repository><namespace name=\"Foo\" version=\"1.0\">" + declarations +
                            "</namespace></repository>");
  auto read = toGIRInfo(parseGIRDocument(std::make_shared<const corvane::gir::AliasMap>(), *root));
  EXPECT_TRUE(read.ok()) << read.error();
  return std::move(read).value();
}

const std::string kTypes =
    "<record name=\"Point\" c:type=\"FooPoint\"><field name=\"x\"><type name=\"gint\" c:type=\"gint\"/></field></record>"
    "<record name=\"Atom\" c:type=\"FooAtom\" disguised=\"1\"/>"
    "<record name=\"Opaque\" c:type=\"FooOpaque\" disguised=\"1\"/>"
    "<enumeration name=\"Mode\" c:type=\"FooMode\"><member name=\"a\" value=\"0\" c:identifier=\"A\"/></enumeration>"
    "<class name=\"Thing\" glib:type-name=\"FooThing\" glib:get-type=\"foo_thing_get_type\"/>";

std::string function(const std::string& name, const std::string& returned, const std::string& parameters) {
  return "<function name=\"" + name + "\" c:identifier=\"foo_" + name + "\"><return-value transfer-ownership=\"none\">" +
         returned + "</return-value><parameters>" + parameters + "</parameters></function>";
}

std::string parameter(const std::string& name, const std::string& type) {
  return "<parameter name=\"" + name + "\" transfer-ownership=\"none\">" + type + "</parameter>";
}

const API& entry(const GIRInfo& i, const std::string& name) {
  for (const auto& [n, api] : i.girAPIs)
    if (n.name == name) return api;
  throw std::runtime_error("no entry " + name);
}

}  // namespace

TEST(CTypeValues, AliasTypedefsAreWrittenOut) {
  CTypeValues values;
  values.aliases = {{"FooArray", "FooItem*"}, {"FooArrays", "FooArray*"}, {"Loop", "Loop*"}};
  EXPECT_EQ(expandAliasCType(values, "FooArray*"), "FooItem**");
  EXPECT_EQ(expandAliasCType(values, "const FooArrays"), "FooItem**");
  EXPECT_EQ(expandAliasCType(values, "FooArray[]"), "FooItem*[]");
  EXPECT_EQ(expandAliasCType(values, "const FooItem*"), "const FooItem*");  // no alias: as written
  EXPECT_EQ(expandAliasCType(values, "Loop").substr(0, 5), "Loop*");        // a cycle ends
}

TEST(CTypeValues, TypesHeldByValue) {
  const GIRInfo i = info(kTypes);
  const CTypeValues values = cTypeValues(i, {}, {});
  using Kind = CValueType::Kind;
  EXPECT_EQ(cTypeHeldByValue(values, "const FooPoint"), (CValueType{Name{"Foo", "Point"}, Kind::Record}));
  EXPECT_EQ(cTypeHeldByValue(values, "FooMode"), (CValueType{Name{"Foo", "Mode"}, Kind::Enum}));
  EXPECT_EQ(cTypeHeldByValue(values, "FooThing"), (CValueType{Name{"Foo", "Thing"}, Kind::Object}));
  EXPECT_EQ(cTypeHeldByValue(values, "FooPoint*"), std::nullopt);
  EXPECT_EQ(cTypeHeldByValue(values, "FooPoint[2]"), std::nullopt);
  EXPECT_EQ(cTypeHeldByValue(values, "FooAtom"), std::nullopt);  // disguised: a pointer typedef
  EXPECT_EQ(cTypeHeldByValue(values, "gint"), std::nullopt);
}

// A gpointer whose c:type names a record or an enumeration by value takes
// that type; a field of it stops being a pointer. An alias's pointer is
// counted in the c:types of values.
TEST(CTypeValues, ValuesTakeTheTypesTheirCTypesName) {
  GIRInfo i = info(
      kTypes +
      "<record name=\"Span\" c:type=\"FooSpan\"><field name=\"start\"><type name=\"gpointer\" c:type=\"FooPoint\"/>"
      "</field><field name=\"data\"><type name=\"gpointer\" c:type=\"gpointer\"/></field></record>" +
      function("flip", "<type name=\"gpointer\" c:type=\"FooMode\"/>",
               parameter("p", "<type name=\"gpointer\" c:type=\"const FooPoint\"/>") +
                   parameter("items", "<type name=\"Point\" c:type=\"FooPointArray*\"/>")));
  const CTypeValues values = cTypeValues(i, {}, {{"FooPointArray", "FooPoint*"}});
  for (auto& e : i.girAPIs) e = readCTypeValues(values, std::move(e));
  const auto& span = entry(i, "Span").as<APIStruct>()->value;
  EXPECT_EQ(corvane::util::tshow(span.structFields[0].fieldType), "TInterface (Name {namespace = \"Foo\", name = \"Point\"})");
  EXPECT_EQ(span.structFields[0].fieldIsPointer, false);
  EXPECT_EQ(span.structFields[1].fieldType, corvane::gir::basic(corvane::gir::BasicType::TPtr));
  const auto& flip = entry(i, "flip").as<APIFunction>()->value.fnCallable;
  EXPECT_EQ(corvane::util::tshow(*flip.returnType), "TInterface (Name {namespace = \"Foo\", name = \"Mode\"})");
  EXPECT_EQ(corvane::util::tshow(flip.args[0].argType), "TInterface (Name {namespace = \"Foo\", name = \"Point\"})");
  EXPECT_EQ(flip.args[1].argCType, "FooPoint**");
}

// A disguised record is a pointer typedef when some value holds its C type
// without a star; one only ever held through a pointer is not.
TEST(CTypeValues, DisguisedRecordsHeldWithoutAStarArePointerTypedefs) {
  GIRInfo i = info(kTypes + function("intern", "<type name=\"Atom\" c:type=\"FooAtom\"/>",
                                     parameter("o", "<type name=\"Opaque\" c:type=\"FooOpaque*\"/>")));
  const CTypeValues values = cTypeValues(i, {}, {});
  EXPECT_EQ(values.pointerTypedefs, (std::set<Name>{Name{"Foo", "Atom"}}));
  for (auto& e : i.girAPIs) e = readCTypeValues(values, std::move(e));
  EXPECT_TRUE(entry(i, "Atom").as<APIStruct>()->value.structCTypeIsPointer);
  EXPECT_FALSE(entry(i, "Opaque").as<APIStruct>()->value.structCTypeIsPointer);
}

}  // namespace c_type_values_test
