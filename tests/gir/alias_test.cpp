/*
 * Tests documentListAliases, which reads every alias of each namespace in a parsed repository into
 * a map from qualified alias name to target type. Also tests documentAliasCTypes, which maps an
 * alias's C type name to the pointer C type it hides. Inputs are XML strings wrapped in a
 * repository element, and one test reads the GIR file installed for GLib.
 */
#include "gir/alias.h"

#include <gtest/gtest.h>

#include "gir_fixture.h"
#include "util/files.h"

using namespace corvane::gir;
using namespace corvane::gir::testing;

namespace {

// The given namespace elements are wrapped in one repository element before parsing.
AliasMap aliases(const std::string& namespaces) { return documentListAliases(Document{element("<repository>" + namespaces + "</repository>")}); }

std::string alias(const std::string& name, const std::string& type) {
  return "<alias name=\"" + name + "\"><type name=\"" + type + "\"/></alias>";
}

Alias key(const std::string& ns, const std::string& name) { return Alias{Name{ns, name}}; }

}  // namespace

TEST(Aliases, ReadAsWritten) {
  // Hidden is marked not introspectable and is absent from the expected map, and the empty
  // namespace Empty adds nothing.
  const AliasMap read = aliases(
      "<namespace name=\"Foo\">" + alias("Bar", "gint") + alias("Obj", "Klass") + alias("Opaque", "none") +
      alias("A", "B") + alias("B", "guint8") + "<alias name=\"Hidden\" introspectable=\"0\"><type name=\"gint\"/></alias>" +
      alias("Twice", "gint") + alias("Twice", "gdouble") + "</namespace><namespace name=\"Foo\">" +
      alias("Bar", "gchar") + alias("Other", "Gdk.Event") + "</namespace><namespace name=\"Empty\"/>");
  // An undotted target such as Klass is taken into the alias's own namespace, a dotted one such as
  // Gdk.Event keeps its own, and the type name "none" reads as a plain pointer.
  const AliasMap expected{
      {key("Foo", "Bar"), basic(BasicType::TInt)},  // the first namespace element keeps it
      {key("Foo", "Obj"), interfaceType("Foo", "Klass")},
      {key("Foo", "Opaque"), basic(BasicType::TPtr)},
      {key("Foo", "A"), interfaceType("Foo", "B")},  // chains are not followed here
      {key("Foo", "B"), basic(BasicType::TUInt8)},
      {key("Foo", "Twice"), basic(BasicType::TDouble)},  // within one element the later wins
      {key("Foo", "Other"), interfaceType("Gdk", "Event")},
  };
  EXPECT_EQ(read, expected);
  // A namespace with no aliases gives an empty map, not an error.
  EXPECT_TRUE(aliases("<namespace name=\"Foo\"/>").empty());
}

TEST(Aliases, Failures) {
  EXPECT_EQ(fatalText([] { aliases("<namespace/>"); }), "Namespace with no name!");
  // Messages are checked by prefix only; the location path names each element with its name
  // attribute in brackets, and an alias with no name appears bare, as in the next case.
  EXPECT_TRUE(fatalText([] { aliases("<namespace name=\"Foo\"><alias name=\"Bad\"/></namespace>"); })
                  .starts_with("Error when parsing \"namespace [Foo] / alias [Bad]\": Did not find a type for the "
                               "element.\n"));
  EXPECT_TRUE(fatalText([] { aliases("<namespace name=\"Foo\"><alias><type name=\"gint\"/></alias></namespace>"); })
                  .starts_with("Error when parsing \"namespace [Foo] / alias\": " + missingAttr("name") + "\n"));
  // Reading still fails on Bad even though an earlier alias in the same namespace was valid.
  EXPECT_TRUE(fatalText([] { aliases("<namespace name=\"Foo\">" + alias("Two", "gint") +
                                     "<alias name=\"Bad\"><type name=\"a\"/><type name=\"b\"/></alias></namespace>"); })
                  .starts_with("Error when parsing \"namespace [Foo] / alias [Bad]\": Found more than one type"));
}

TEST(InstalledAliases, GLib) {
  // Needs GLib's introspection file installed at this path, and stops at the ASSERT when it cannot
  // be parsed.
  const std::string path = "/usr/share/gir-1.0/GLib-2.0.gir";
  const auto doc = parseXml(corvane::util::utf8ReadFile(path), path);
  ASSERT_TRUE(doc.ok());
  const AliasMap glib = documentListAliases(doc.value());
  EXPECT_EQ(glib.at(key("GLib", "DateDay")), basic(BasicType::TUInt8));
  EXPECT_EQ(glib.at(key("GLib", "MutexLocker")), basic(BasicType::TPtr));  // an alias of "none"
  EXPECT_EQ(glib.at(key("GLib", "Type")), basic(BasicType::TSize));
}

// The C typedefs that aliases of pointers to named types hide; aliases of
// basic types and of values are not among them.
TEST(Aliases, PointerTypedefsOfNamedTypes) {
  // Only two aliases qualify: Strv and Handle point to basic types, Copy is not a pointer, and
  // Untyped has no C type of its own to key the map.
  const auto cTypes = documentAliasCTypes(Document{element(
      "<repository><namespace name=\"Foo\">"
      "<alias name=\"Array\" c:type=\"FooArray\"><type name=\"Item\" c:type=\"FooItem*\"/></alias>"
      "<alias name=\"Vector\" c:type=\"FooVector\"><type name=\"Bar.Ref\" c:type=\"BarRef**\"/></alias>"
      "<alias name=\"Strv\" c:type=\"FooStrv\"><type name=\"utf8\" c:type=\"gchar**\"/></alias>"
      "<alias name=\"Handle\" c:type=\"FooHandle\"><type name=\"gpointer\" c:type=\"void*\"/></alias>"
      "<alias name=\"Copy\" c:type=\"FooCopy\"><type name=\"Item\" c:type=\"FooItem\"/></alias>"
      "<alias name=\"Untyped\"><type name=\"Item\" c:type=\"FooItem*\"/></alias>"
      "</namespace></repository>")});
  EXPECT_EQ(cTypes, (std::map<std::string, std::string>{{"FooArray", "FooItem*"}, {"FooVector", "BarRef**"}}));
}
