// Properties, interfaces and classes.
#include "gir/object.h"

#include <gtest/gtest.h>

#include "gir/interface.h"
#include "gir/property.h"
#include "gir_fixture.h"
#include "util/project_urls.h"

// A namespace of its own keeps the file's names apart from those of the other
// files of its unity batch.
namespace object_test {

using namespace corvane::gir;
using namespace corvane::gir::testing;
using corvane::util::tshow;

namespace {

// A gint type element, the default child of property().
const std::string kInt = "<type name=\"gint\"/>";

// Builds a property named p; passing "" as children leaves it without a type.
std::string property(const std::string& attrs, const std::string& children = kInt) {
  return "<property name=\"p\" " + attrs + ">" + children + "</property>";
}


// Builds a signal returning none, with extra attributes pasted into its tag.
std::string signal(const std::string& name, const std::string& extra = "") {
  return "<glib:signal name=\"" + name + "\" " + extra + ">" + kReturnNone + "</glib:signal>";
}


using M = MethodType;
// Expected order of parsed methods: constructors, then ordinary methods in document order, then
// member functions. Both the interface and the class tests give m1, c1, f1 and m2 in other orders
// and expect this one.
const std::vector<std::pair<std::string, MethodType>> kC1M1M2F1 = {
    {"c1", M::Constructor}, {"m1", M::OrdinaryMethod}, {"m2", M::OrdinaryMethod}, {"f1", M::MemberFunction}};

// Builds a class element; attrs and children are inserted verbatim.
std::string klass(const std::string& name, const std::string& attrs, const std::string& children = "") {
  return "<class name=\"" + name + "\" " + attrs + ">" + children + "</class>";
}
// The two glib attributes a class needs before its signals are read.
const std::string kTypeAttrs = "glib:get-type=\"t_get_type\" glib:type-name=\"T\"";

}  // namespace

TEST(Property, FlagsNullabilityAndTransfer) {
  using F = PropertyFlag;
  struct Case {
    std::string attrs;
    std::vector<PropertyFlag> flags;
  };
  // With no attributes a property is only readable, and readable="0" gives no flags at all. Flags
  // come out as Readable, Writable, Construct, ConstructOnly whatever the attribute order, as the
  // last case shows.
  const std::vector<Case> cases = {
      {"", {F::PropertyReadable}},
      {"writable=\"1\" construct-only=\"1\"", {F::PropertyReadable, F::PropertyWritable, F::PropertyConstructOnly}},
      {"readable=\"0\"", {}},
      {"construct-only=\"1\" construct=\"1\" writable=\"1\" readable=\"1\"",
       {F::PropertyReadable, F::PropertyWritable, F::PropertyConstruct, F::PropertyConstructOnly}},
  };
  for (const auto& c : cases) EXPECT_EQ(parsed(property(c.attrs), parseProperty).propFlags, c.flags) << c.attrs;
  // A list prints with brackets and commas and no spaces.
  EXPECT_EQ(tshow(std::vector<PropertyFlag>{}), "[]");
  EXPECT_EQ(tshow(std::vector<PropertyFlag>{F::PropertyReadable, F::PropertyWritable}),
            "[PropertyReadable,PropertyWritable]");

  // allow-none alone sets neither nullability, and a missing transfer-ownership gives
  // TransferNothing.
  const Property plain = parsed(property("allow-none=\"1\""), parseProperty);
  EXPECT_EQ(plain.propReadNullable, std::nullopt);
  EXPECT_EQ(plain.propWriteNullable, std::nullopt);
  EXPECT_EQ(plain.propTransfer, Transfer::TransferNothing);
  EXPECT_EQ(plain.propSetter, std::nullopt);
  // nullable="0" sets both read and write nullability to false, "full" maps to TransferEverything,
  // and setter="" stays an empty string, not an absent setter.
  const Property full = parsed(property("nullable=\"0\" transfer-ownership=\"full\" setter=\"\" getter=\"get_p\""),
                               parseProperty);
  EXPECT_EQ(full.propReadNullable, false);
  EXPECT_EQ(full.propWriteNullable, false);
  EXPECT_EQ(full.propTransfer, Transfer::TransferEverything);
  EXPECT_EQ(full.propSetter, "");
  EXPECT_EQ(full.propGetter, "get_p");
  EXPECT_EQ(parsed(property("nullable=\"1\""), parseProperty).propWriteNullable, true);
  EXPECT_EQ(tshow(plain),
            "Property {propName = \"p\", propType = TBasicType TInt, propFlags = [PropertyReadable], propReadNullable = "
            "Nothing, propWriteNullable = Nothing, propSetter = Nothing, propGetter = Nothing, propTransfer = "
            "TransferNothing, propDoc = Documentation {rawDocText = Nothing, sinceVersion = Nothing}, propDeprecated "
            "= Nothing}");
  // The doc child changes only propDoc, so equality compares the documentation too.
  const Property documented = parsed(property("", kInt + "<doc>x</doc>"), parseProperty);
  EXPECT_NE(plain, documented);
}

TEST(Property, FailuresInStepOrder) {
  struct Case {
    std::string xml;
    std::string message;
  };
  // Each case leaves the earlier steps valid: name, then type (reported before the bad writable),
  // then transfer (before readable), then readable, construct-only and nullable.
  const std::vector<Case> cases = {
      {"<property readable=\"x\"/>", missingAttr("name")},
      {property("writable=\"x\"", ""), "Did not find a type for the element."},
      {property("transfer-ownership=\"floating\" readable=\"x\""), "Unknown transfer type \"floating\""},
      {property("readable=\"true\""), "Unsupported boolean value: \"true\""},
      {property("construct-only=\"2\""), "Unsupported boolean value: \"2\""},
      {property("nullable=\"yes\""), "Unsupported boolean value: \"yes\""},
  };
  for (const auto& c : cases) {
    const std::string head = errorHead(c.xml, parseProperty);
    // Skips the element path up to and including the quote, colon and space, keeping only the
    // message.
    EXPECT_EQ(head.substr(head.find("\": ") + 3), c.message) << c.xml;
  }
}

TEST(Interface, Parse) {
  // The method and signal marked introspectable="0" are dropped. The signal with shadowed-by is
  // still kept.
  const auto [name, iface] = parsed(
      "<interface name=\"Editable\" c:type=\"GtkEditable\" glib:get-type=\"gtk_editable_get_type\">" +
          methodElement("method", "m1") + methodElement("constructor", "c1") + methodElement("function", "f1") +
          methodElement("method", "hidden", "introspectable=\"0\"") + methodElement("method", "m2") + property("") +
          signal("changed", "shadowed-by=\"x\"") + signal("gone", "introspectable=\"0\"") + "</interface>",
      parseInterface);
  EXPECT_EQ(name, (Name{"Gtk", "Editable"}));
  EXPECT_EQ(methodKinds(iface.ifMethods), kC1M1M2F1);
  EXPECT_EQ(iface.ifTypeInit, "gtk_editable_get_type");
  EXPECT_EQ(iface.ifCType, "GtkEditable");
  EXPECT_EQ(iface.ifProperties.size(), 1u);
  ASSERT_EQ(iface.ifSignals.size(), 1u);
  EXPECT_EQ(iface.ifSignals[0].sigName, "changed");
  // An interface read from XML has unknown allocation operations.
  EXPECT_EQ(iface.ifAllocationInfo, unknownAllocationInfo());
  // Parsing leaves the prerequisites unfixed: reading them, or printing the interface, ends in a
  // fatal error naming the interface, whose text fatalText captures.
  EXPECT_EQ(fatalText([&] { (void)iface.ifPrerequisites.get(); }),
            "unfixed interface Name {namespace = \"Gtk\", name = \"Editable\"}");
  EXPECT_EQ(fatalText([&] { (void)tshow(iface); }), "unfixed interface Name {namespace = \"Gtk\", name = \"Editable\"}");
  // Once the prerequisites are assigned, the interface prints and lists them.
  auto filled = iface;
  filled.ifPrerequisites = std::vector<Name>{{"GObject", "Object"}};
  EXPECT_NE(tshow(filled).find(", ifPrerequisites = [Name {namespace = \"GObject\", name = \"Object\"}], "),
            std::string::npos);

  // A name alone is enough for an interface; a missing get-type leaves ifTypeInit empty.
  const auto bare = parsed("<interface name=\"Thing\"/>", parseInterface);
  EXPECT_EQ(bare.first.name, "Thing");
  EXPECT_EQ(bare.second.ifTypeInit, std::nullopt);
}

TEST(Interface, FailuresInStepOrder) {
  const std::string badProperty = property("readable=\"x\"");
  const std::string badSignal = "<glib:signal name=\"s\"/>";
  const std::string badMethod = "<method name=\"m\"/>";
  const std::string badFunction = "<function name=\"f\"/>";
  const std::string badConstructor = "<constructor name=\"c\"/>";
  struct Case {
    std::string children;
    std::string head;
  };
  const std::string i = "interface [I] / ";
  // Each case drops the bad child reported in the case before it, showing the read order.
  // Properties come first, then signals, methods, functions and constructors, even though
  // constructors come first in the document.
  const std::vector<Case> cases = {
      {badConstructor + badFunction + badMethod + badSignal + badProperty,
       i + "property [p]\": Unsupported boolean value: \"x\""},
      {badConstructor + badFunction + badMethod + badSignal, i + "signal [s]\": No return information found"},
      {badConstructor + badFunction + badMethod, i + "method [m]\": No return information found"},
      {badConstructor + badFunction, i + "function [f]\": No return information found"},
      {badConstructor, i + "constructor [c]\": No return information found"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(errorHead("<interface name=\"I\">" + c.children + "</interface>", parseInterface), c.head);
}

TEST(Object, Parse) {
  // glib:ref-func, not the plain ref-func, gives objRefFunc. The implements entry with
  // introspectable="0" is dropped, and the signal marked the same way is left out.
  const auto [name, obj] = parsed(
      klass("Button", kTypeAttrs + " parent=\"Widget\" c:type=\"GtkButton\" glib:ref-func=\"ref\" ref-func=\"plain\" "
                                   "glib:set-value-func=\"set\" deprecated=\"1\"",
            methodElement("method", "m1") + methodElement("function", "f1") + methodElement("constructor", "c1") + methodElement("method", "m2") +
                "<implements name=\"Gio.Initable\"/><implements name=\"Hidden\" introspectable=\"0\"/>"
                "<implements name=\"Actionable\"/>" +
                property("") + signal("clicked") + signal("hidden", "introspectable=\"0\"")),
      parseObject);
  EXPECT_EQ(name, (Name{"Gtk", "Button"}));
  // An unqualified parent is taken in the namespace being parsed.
  EXPECT_EQ(obj.objParent, (Name{"Gtk", "Widget"}));
  EXPECT_EQ(obj.objTypeInit, "t_get_type");
  EXPECT_EQ(obj.objTypeName, "T");
  EXPECT_EQ(obj.objCType, "GtkButton");
  EXPECT_EQ(obj.objRefFunc, "ref");
  EXPECT_EQ(obj.objUnrefFunc, std::nullopt);
  EXPECT_EQ(obj.objSetValueFunc, "set");
  EXPECT_EQ(obj.objGetValueFunc, std::nullopt);
  // A qualified "Gio.Initable" keeps its namespace, while "Actionable" is placed in Gtk.
  EXPECT_EQ(obj.objInterfaces, (std::vector<Name>{{"Gio", "Initable"}, {"Gtk", "Actionable"}}));
  EXPECT_TRUE(obj.objDeprecated);
  EXPECT_EQ(methodKinds(obj.objMethods), kC1M1M2F1);
  EXPECT_EQ(obj.objProperties.size(), 1u);
  EXPECT_EQ(obj.objSignals.size(), 1u);
  EXPECT_TRUE(tshow(obj).starts_with("Object {objParent = Just (Name {namespace = \"Gtk\", name = \"Widget\"}), "
                                     "objTypeInit = \"t_get_type\", objTypeName = \"T\", objCType = Just \"GtkButton\", "
                                     "objRefFunc = Just \"ref\", objUnrefFunc = Nothing, "));

  struct ParentCase {
    std::string parent;
    Name expected;
  };
  // A qualified parent is split at its dot, and an empty parent gives an empty name in Gtk rather
  // than no parent.
  for (const auto& c : std::vector<ParentCase>{{"GObject.InitiallyUnowned", {"GObject", "InitiallyUnowned"}},
                                               {"", {"Gtk", ""}}})
    EXPECT_EQ(parsed(klass("B", kTypeAttrs + " parent=\"" + c.parent + "\""), parseObject).second.objParent, c.expected);
  // Only a missing parent attribute leaves objParent empty.
  EXPECT_FALSE(parsed(klass("B", kTypeAttrs), parseObject).second.objParent);
}

TEST(Object, InternalParamSpecTypes) {
  const std::string intern = "glib:get-type=\"intern\" glib:type-name=\"T\"";
  // In GObject, get-type "intern" on a ParamSpec class becomes "corvane_pspec_type_init_" plus the
  // class name.
  EXPECT_EQ(parsed(klass("ParamSpecEnum", intern), parseObject, "GObject").second.objTypeInit,
            "corvane_pspec_type_init_ParamSpecEnum");
  EXPECT_EQ(parsed(klass("ParamSpec", intern), parseObject, "GObject").second.objTypeInit,
            "corvane_pspec_type_init_ParamSpec");
  // The match is case-sensitive: "Intern" is kept as written.
  EXPECT_EQ(parsed(klass("X", "glib:get-type=\"Intern\" glib:type-name=\"T\""), parseObject).second.objTypeInit,
            "Intern");
  // The reporting line that follows the message of an unknown internal type.
  const std::string report = std::string("\nThis is a bug, please report at ") + corvane::util::kIssueTracker;
  // Runs a parse that must fail and returns the whole error text, report line included.
  const auto internalError = [&](const std::string& ns, const std::string& name, const std::string& attrs) {
    const auto r = run(klass(name, attrs), parseObject, ns);
    EXPECT_FALSE(r.ok());
    return r.ok() ? std::string() : r.error();
  };
  // The same class outside GObject is an unknown internal type.
  EXPECT_TRUE(internalError("Gtk", "ParamSpecEnum", intern)
                  .starts_with("Error when parsing \"class [ParamSpecEnum]\": Unknown internal type: Gtk.ParamSpecEnum" +
                               report + "\n"));
  EXPECT_NE(internalError("GObject", "Object", intern).find(": Unknown internal type: GObject.Object" + report),
            std::string::npos);
  // For GObject.Object the internal-type error comes even without glib:type-name.
  EXPECT_NE(internalError("GObject", "Object", "glib:get-type=\"intern\"").find("Unknown internal type: GObject.Object"),
            std::string::npos);
  // A ParamSpec class passes the intern check and then fails on the missing glib:type-name.
  EXPECT_EQ(errorHead(klass("ParamSpecInt", "glib:get-type=\"intern\""), parseObject, "GObject"),
            "class [ParamSpecInt]\": " + missingNsAttr("type-name", "GLibGIRNS"));
}

TEST(Object, FailuresInStepOrder) {
  struct Case {
    std::string xml;
    std::string head;
  };
  const std::string badMethod = "<method name=\"m\"/>";
  // The cases follow the read order: name, the name's characters (dots rejected), methods, then
  // the parent. A bad constructor is reported before the unparsable parent "a.b.c". Then come
  // implements, properties, glib:get-type, glib:type-name and lastly signals.
  const std::vector<Case> cases = {
      {"<class/>", "class\": " + missingAttr("name")},
      {klass("a.b.c", ""), "class [a.b.c]\": The name \"a.b.c\" holds a character other than an ASCII letter, a digit and \"_\"."},
      {klass("C", "", badMethod), "class [C] / method [m]\": No return information found"},
      {klass("C", "parent=\"a.b.c\"", "<constructor name=\"c\"/>"),
       "class [C] / constructor [c]\": No return information found"},
      {klass("C", "parent=\"a.b.c\""), "class [C]\": Could not understand name"},
      {klass("C", "", "<implements/>" + property("readable=\"x\"")), "class [C] / implements\": " + missingAttr("name")},
      {klass("C", "", property("readable=\"x\"") + "<glib:signal name=\"s\"/>"),
       "class [C] / property [p]\": Unsupported boolean value: \"x\""},
      {klass("C", "", "<glib:signal name=\"s\"/>"), "class [C]\": " + missingNsAttr("get-type", "GLibGIRNS")},
      {klass("C", "glib:get-type=\"g\"", "<glib:signal name=\"s\"/>"),
       "class [C]\": " + missingNsAttr("type-name", "GLibGIRNS")},
      {klass("C", kTypeAttrs, "<glib:signal name=\"s\"/>"), "class [C] / signal [s]\": No return information found"},
  };
  // The helper reports a parse that succeeds and otherwise returns the path and message.
  for (const auto& c : cases) EXPECT_EQ(errorHead(c.xml, parseObject), c.head) << c.xml;
}

}  // namespace object_test
