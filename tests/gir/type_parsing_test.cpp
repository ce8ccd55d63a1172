/*
 * Checks how the type children of a GIR element become Type values: basic names, namespaced
 * interface names, GLib containers and their element types, C arrays, special GLib and GObject
 * types, and alias resolution. Each case wraps the children in a parameter named p, parses them in
 * a given namespace, and compares the resulting Type or the head of the error. Other tests cover
 * the optional-type parser, which accepts "none", and the queries that read c:type attributes from
 * an element or its type child.
 */
#include "gir/type_parsing.h"

#include <gtest/gtest.h>

#include "gir_fixture.h"

using namespace corvane::gir;
using namespace corvane::gir::testing;

namespace {

// A parameter element holding the given type children.
std::string param(const std::string& children) { return "<parameter name=\"p\">" + children + "</parameter>"; }

// Short aliases keep the case tables compact.
Type b(BasicType t) { return basic(t); }
Type iface(const std::string& ns, const std::string& n) { return interfaceType(ns, n); }

}  // namespace

TEST(TypeParsing, Forms) {
  struct Case {
    std::string ns;
    std::string children;
    Type expected;
  };
  // ptr is the element type a container gets when it has no type children.
  const Type utf8 = b(BasicType::TUTF8), ptr = b(BasicType::TPtr);
  // The namespace changes the outcome. "List" means GLib.List only when parsing inside GLib;
  // elsewhere it is an interface of the current namespace. A qualified "GLib.utf8" is an
  // interface, not the basic utf8. GLib.ObjectPath reads as utf8, but GObject.ObjectPath does not.
  // Arrays default to zero-terminated, with fixed size and length at -1. GLib.ByteArray ignores
  // its element child, even an unsupported name.
  const std::vector<Case> cases = {
      {"Gtk", "<type name=\"utf8\"/>", utf8},
      {"Gtk", "<type name=\"gchar\"/>", b(BasicType::TInt8)},
      {"Gtk", "<type name=\"gssize\"/>", b(BasicType::TSSize)},
      {"Gtk", "<type name=\"GLib.utf8\"/>", iface("GLib", "utf8")},
      {"Gtk", "<type name=\"Widget\"/>", iface("Gtk", "Widget")},
      {"Gtk", "<type name=\"Gdk.Event\"/>", iface("Gdk", "Event")},
      {"Gtk", "<type name=\"GLib.List\"><type name=\"utf8\"/></type>", TGList{utf8}},
      {"Gtk", "<type name=\"GLib.List\"/>", TGList{ptr}},
      {"Gtk", "<type name=\"GLib.SList\"><type name=\"GLib.List\"><type name=\"utf8\"/></type></type>",
       TGSList{TGList{utf8}}},
      {"GLib", "<type name=\"List\"/>", TGList{ptr}},
      {"Gtk", "<type name=\"List\"/>", iface("Gtk", "List")},
      {"Gtk", "<type name=\"GLib.HashTable\"><type name=\"utf8\"/><type name=\"gint\"/></type>",
       TGHash{utf8, b(BasicType::TInt)}},
      {"Gtk", "<type name=\"GLib.HashTable\"/>", TGHash{ptr, ptr}},
      // The "type" children come before the "array" children, whatever the
      // document order.
      {"Gtk", "<type name=\"GLib.HashTable\"><type name=\"utf8\"/><array><type name=\"gint\"/></array></type>",
       TGHash{utf8, TCArray{true, -1, -1, b(BasicType::TInt)}}},
      {"Gtk", "<type name=\"GLib.HashTable\"><array><type name=\"gint\"/></array><type name=\"utf8\"/></type>",
       TGHash{utf8, TCArray{true, -1, -1, b(BasicType::TInt)}}},
      {"Gtk", "<type name=\"GLib.Error\"/>", TError{}},
      {"Gtk", "<type name=\"GLib.Variant\"/>", TVariant{}},
      {"Gtk", "<type name=\"GObject.ParamSpec\"/>", TParamSpec{}},
      {"GObject", "<type name=\"Value\"/>", TGValue{}},
      {"Gtk", "<type name=\"GLib.ObjectPath\"/>", utf8},
      {"Gtk", "<type name=\"GObject.ObjectPath\"/>", iface("GObject", "ObjectPath")},
      {"Gtk", "<type name=\"GObject.Closure\"/>", TGClosure{std::nullopt}},
      {"Gtk", "<type name=\"GObject.Closure\" closure-type=\"Gio.AsyncReadyCallback\"/>",
       TGClosure{TypeBox(iface("Gio", "AsyncReadyCallback"))}},
      {"GObject", "<type name=\"Closure\" closure-type=\"GLib.List\"/>", TGClosure{TypeBox(TGList{ptr})}},
      {"Gtk", "<array><type name=\"guint8\"/></array>", TCArray{true, -1, -1, b(BasicType::TUInt8)}},
      {"Gtk", "<array zero-terminated=\"0\" length=\"2\"><type name=\"guint8\"/></array>",
       TCArray{false, -1, 2, b(BasicType::TUInt8)}},
      {"Gtk", "<array fixed-size=\"16\"><type name=\"gint\"/></array>", TCArray{true, 16, -1, b(BasicType::TInt)}},
      {"Gtk", "<array name=\"GLib.ByteArray\"><type name=\"what.ever.this\"/></array>", TByteArray{}},
      {"Gtk", "<array name=\"GLib.Array\"><type name=\"gint\"/></array>", TGArray{b(BasicType::TInt)}},
      {"Gtk", "<array name=\"GLib.PtrArray\"><type name=\"Widget\"/></array>", TPtrArray{iface("Gtk", "Widget")}},
      // Children marked introspectable="0" or shadowed are not counted.
      {"Gtk", "<type name=\"gint\" introspectable=\"0\"/><array shadowed-by=\"x\"/><type name=\"utf8\"/>", utf8},
  };
  for (const auto& c : cases) EXPECT_EQ(parsed(param(c.children), parseType, c.ns), c.expected) << c.children;
}

TEST(TypeParsing, AliasesResolve) {
  const AliasMap aliases{{Alias{Name{"GLib", "Pid"}}, b(BasicType::TInt)},
                         {Alias{Name{"Gtk", "Alloc"}}, iface("Gdk", "Rectangle")}};
  // run takes the alias map that parsed does not; value() unwraps the result of a parse expected
  // to succeed.
  const auto type = [&](const std::string& children) {
    return run(param(children), parseType, "Gtk", aliases).value();
  };
  EXPECT_EQ(type("<type name=\"GLib.Pid\"/>"), b(BasicType::TInt));
  // The unqualified "Alloc" resolves in Gtk and so matches the alias keyed Gtk.Alloc.
  EXPECT_EQ(type("<type name=\"Alloc\"/>"), iface("Gdk", "Rectangle"));
  // Aliases are also resolved inside a closure-type attribute.
  EXPECT_EQ(type("<type name=\"GObject.Closure\" closure-type=\"GLib.Pid\"/>"), Type(TGClosure{b(BasicType::TInt)}));
}

TEST(TypeParsing, Failures) {
  struct Case {
    std::string ns;
    std::string children;
    std::string head;
  };
  const std::string p = "parameter [p]";
  // varargs counts as no type. A hash table needs exactly two element types, and its message lists
  // each child as Just or Nothing, with "none" shown as Nothing. An array's zero-terminated flag
  // is checked before its length, and its length before fixed-size. Inside GLib, an unqualified
  // "Array" is not taken as GLib.Array.
  const std::vector<Case> cases = {
      {"Gtk", "", p + "\": Did not find a type for the element."},
      {"Gtk", "<varargs/>", p + "\": Did not find a type for the element."},
      {"Gtk", "<type name=\"gint\" introspectable=\"0\"/>", p + "\": Did not find a type for the element."},
      {"Gtk", "<array><type name=\"gint\"/></array><type name=\"gint\"/>",
       p + "\": Found more than one type for the element."},
      {"Gtk", "<type name=\"none\"/>", p + "\": Unexpected \"none\" type."},
      {"Gtk", "<type name=\"a.b.c\"/>", p + " / type [a.b.c]\": Unsupported type form: \"a.b.c\""},
      {"Gtk", "<type/>", p + " / type\": " + missingAttr("name")},
      {"Gtk", "<type name=\"GLib.List\"><type name=\"none\"/></type>",
       p + " / type [GLib.List]\": Unexpected \"none\" type."},
      {"Gtk", "<type name=\"GLib.HashTable\"><type name=\"utf8\"/></type>",
       p + " / type [GLib.HashTable]\": Unsupported hash type: [Just (TBasicType TUTF8)]"},
      {"Gtk", "<type name=\"GLib.HashTable\"><type name=\"utf8\"/><type name=\"none\"/></type>",
       p + " / type [GLib.HashTable]\": Unsupported hash type: [Just (TBasicType TUTF8),Nothing]"},
      {"Gtk", "<array zero-terminated=\"yes\" length=\"x\"><type name=\"gint\"/></array>",
       p + " / array\": Unsupported boolean value: \"yes\""},
      {"Gtk", "<array length=\"x\" fixed-size=\"y\"/>", p + " / array\": Could not parse integral value: \"x\"."},
      {"Gtk", "<array/>", p + " / array\": Did not find a type for the element."},
      {"Gtk", "<array name=\"GLib.Foo\"/>", p + " / array [GLib.Foo]\": Unsupported array type: \"GLib.Foo\""},
      {"GLib", "<array name=\"Array\"><type name=\"gint\"/></array>",
       p + " / array [Array]\": Unsupported array type: \"Array\""},
      {"Gtk", "<array name=\"GLib.Array\"/>", p + " / array [GLib.Array]\": Did not find a type for the element."},
      {"Gtk", "<array name=\"GLib.Array\"><type name=\"none\"/></array>",
       p + " / array [GLib.Array]\": Unexpected \"none\" type."},
      // A failing child is reported before the count of children is judged;
      // "type" children are read before "array" children.
      {"Gtk", "<array name=\"GLib.Foo\"/><type/><type name=\"gint\"/>", p + " / type\": " + missingAttr("name")},
      // A closure type naming GObject.Closure itself would read the same
      // attribute again without end.
      {"Gtk", "<type name=\"GObject.Closure\" closure-type=\"GObject.Closure\"/>",
       p + " / type [GObject.Closure]\": Closure type refers to GObject.Closure itself: \"GObject.Closure\""},
      {"GObject", "<type name=\"Closure\" closure-type=\"Closure\"/>",
       p + " / type [Closure]\": Closure type refers to GObject.Closure itself: \"Closure\""},
  };
  for (const auto& c : cases) EXPECT_EQ(errorHead(param(c.children), parseType, c.ns), c.head) << c.children;
}

// parseOptionalType turns a lone "none" into nullopt, but still rejects two type children.
TEST(TypeParsing, OptionalTypeAcceptsNone) {
  EXPECT_EQ(parsed(param("<type name=\"none\"/>"), parseOptionalType), std::nullopt);
  EXPECT_EQ(parsed(param("<type name=\"gint\"/>"), parseOptionalType), b(BasicType::TInt));
  EXPECT_EQ(errorHead(param("<type name=\"none\"/><type name=\"none\"/>"), parseOptionalType),
            "parameter [p]\": Found more than one type for the element.");
}

TEST(TypeParsing, CTypes) {
  const std::string typed = "<type name=\"gint\" c:type=\"gint\"/>";
  const std::string array = "<array c:type=\"gint*\"><type name=\"gint\"/></array>";
  // Only children that carry a c:type count. The bare array beside the typed child causes no "more
  // than one" error, while two children that each carry a c:type do.
  EXPECT_EQ(parsed(param(typed + "<array/>"), queryElementCType), "gint");
  EXPECT_EQ(parsed(param("<type name=\"x\"/>" + array), queryElementCType), "gint*");
  // A plain type attribute is not the c:type attribute, and a non-introspectable child is skipped.
  EXPECT_EQ(parsed(param("<type name=\"x\" type=\"plain\"/>"), queryElementCType), std::nullopt);
  EXPECT_EQ(parsed(param("<type name=\"x\" c:type=\"hidden\" introspectable=\"0\"/>"), queryElementCType),
            std::nullopt);
  EXPECT_EQ(errorHead(param(typed + array), queryElementCType),
            "parameter [p]\": Found more than one type for the element.");

  // queryCType reads the element's own c:type and may return nothing. parseCType requires the
  // attribute and names the CGIRNS namespace when it is missing.
  EXPECT_EQ(parsed("<callback c:type=\"GFunc\"/>", queryCType), "GFunc");
  EXPECT_EQ(parsed("<callback type=\"GFunc\"/>", queryCType), std::nullopt);
  EXPECT_EQ(parsed("<enumeration c:type=\"GEnum\"/>", parseCType), "GEnum");
  EXPECT_EQ(errorHead("<enumeration type=\"GEnum\"/>", parseCType),
            "enumeration\": " + missingNsAttr("type", "CGIRNS"));
}
