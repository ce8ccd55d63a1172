/*
 * Tests property generation: accessor functions, the AttrInfo instance of each property, attribute
 * lists, namespaced label proxies and the GValue suffix chosen for a property type. Most tests
 * give Test.Foo, a subclass of GObject.Object in the fixture object model, a list of properties
 * through fooAPIs, then read the generated text with fooText. The parameterised suites tabulate
 * two things: how flags and nullability decide the accessors and allowed operations, and which
 * types map to which suffix or error. Failures are expected to leave a placeholder and keep the
 * property in the attribute list.
 */
#include "gen/types/properties.h"

#include <gtest/gtest.h>

#include "common/golden.h"
#include "gen/types/object_model_fixture.h"
#include "gen/types/property_values.h"

namespace corvane::gen {
namespace {

using namespace module_testing;
using namespace object_model_testing;
using gir::Transfer;

// Test.Foo, the object that every single-property test generates.
const Name kFoo = nm("Test", "Foo");
// A singly linked list of text. The suffix lookup rejects this type, so a property of it fails
// before any accessor is written.
const gir::Type kTextList = gir::TGSList{gir::TypeBox(kText)};

// Flag shorthands for the property tables below: readable, writable, construct and construct-only.
constexpr PropertyFlag R = PropertyFlag::PropertyReadable;
constexpr PropertyFlag W = PropertyFlag::PropertyWritable;
constexpr PropertyFlag C = PropertyFlag::PropertyConstruct;
constexpr PropertyFlag CO = PropertyFlag::PropertyConstructOnly;

// Sets the read and write nullability on a copy; nullopt leaves that side without an annotation.
gir::Property nullability(gir::Property p, std::optional<bool> read, std::optional<bool> write) {
  p.propReadNullable = read;
  p.propWriteNullable = write;
  return p;
}

// The object model, a few entries that property types name, and Test.Foo,
// a direct subclass of GObject.Object with the given properties.
APIMap fooAPIs(std::vector<gir::Property> properties) {
  APIMap apis = objectModelAPIs();
  // Foo's parent is the fixture's GObject.Object and it has a type function, so the generator
  // treats it as a GObject class.
  gir::Object foo = object(kObject, "test_foo_get_type");
  foo.objProperties = std::move(properties);
  apis.emplace(kFoo, load::APIObject{foo});
  // The callback, Thing and Boxed entries exist only so that properties of those types can be
  // resolved.
  apis.emplace(nm("Test", "TickCallback"), load::APICallback{gir::Callback{callable(), std::nullopt, {}}});
  // Thing has no parent but names its own GValue getter and setter, which selects the
  // IsGValueInstance suffix.
  gir::Object thing = object(std::nullopt, "test_thing_get_type");
  thing.objGetValueFunc = "test_value_get_thing";
  thing.objSetValueFunc = "test_value_set_thing";
  apis.emplace(nm("Test", "Thing"), load::APIObject{thing});
  // The record built with true is the one the suffix table reports as Boxed.
  apis.emplace(nm("Test", "Boxed"), load::APIStruct{record(true, "test_boxed_get_type")});
  return apis;
}

ModuleInfo fooProperties(const APIMap& apis) {
  // Generates Foo as stored in apis, so any change to Foo must be made in apis before this call.
  return genIn(apis, kFoo, [&](CodeGen& cg) { genObjectProperties(cg, kFoo, objectOf(apis, kFoo)); });
}

// Shorthand: builds the map around the given properties, generates, and keeps only the text.
std::string fooText(std::vector<gir::Property> properties) { return text(fooProperties(fooAPIs(std::move(properties)))); }

TEST(Properties, WidgetCanFocusGolden) {
  const APIMap apis = objectModelAPIs();
  const ModuleInfo m = genIn(apis, kWidget, [&](CodeGen& cg) { genObjectProperties(cg, kWidget, objectOf(apis, kWidget)); });
  test_common::expectGolden("gen/widget_can_focus_property.txt", text(m));
  // The boot text only declares the info type, inside the same overloading guard.
  EXPECT_EQ(bootText(m), "#if defined(ENABLE_OVERLOADING)\ndata WidgetCanFocusPropertyInfo\n#endif\n");
  // Exports come in the order getter, setter, constructor, info type.
  EXPECT_EQ(exportSymbols(m), (std::vector<std::string>{"getWidgetCanFocus", "setWidgetCanFocus",
                                                        "constructWidgetCanFocus", "WidgetCanFocusPropertyInfo"}));
}

// One property "p" of Test.Foo: its type, flags and nullability decide
// which accessors exist, which attribute operations are allowed and how the
// getter reads the value.
struct VariantCase {
  // Label that PrintTo shows to name the case in test output.
  std::string what;
  gir::Property property;
  // Contents of the AttrAllowedOps list, without the brackets.
  std::string allowedOps;
  std::string accessors;  // g(etter), s(etter), c(onstructor), x (clear)
  // Expected AttrGetType; it is () when the property cannot be read.
  std::string getType;
  std::string getterRead;  // what the getter runs in IO, when there is one
  // Lets gtest print the label instead of dumping the struct's bytes.
  friend void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.what; }
};

class PropertyVariants : public testing::TestWithParam<VariantCase> {};

TEST_P(PropertyVariants, AccessorsAndAllowedOperations) {
  const VariantCase& c = GetParam();
  // The one property is named p, so every generated name carries FooP, as in getFooP and
  // FooPPropertyInfo.
  const std::string t = fooText({c.property});
  EXPECT_TRUE(contains(t, "    type AttrAllowedOps FooPPropertyInfo = '[ " + c.allowedOps + "]\n")) << t;
  EXPECT_TRUE(contains(t, "    type AttrGetType FooPPropertyInfo = " + c.getType + "\n")) << t;
  const std::vector<std::pair<char, std::string>> accessors{
      {'g', "getFooP"}, {'s', "setFooP"}, {'c', "constructFooP"}, {'x', "clearFooP"}};
  for (const auto& [letter, name] : accessors) {
    // Each accessor letter is checked twice: once for its type signature and once for its use as a
    // right-hand side in the AttrInfo instance, such as attrConstruct = constructFooP. A missing
    // letter therefore means neither may appear.
    const bool expected = c.accessors.find(letter) != std::string::npos;
    EXPECT_EQ(contains(t, "\n" + name + " :: "), expected) << name;
    EXPECT_EQ(contains(t, " = " + name + "\n"), expected) << name;
  }
  // An empty getterRead skips this check; the write-only case has no getter to inspect.
  if (!c.getterRead.empty()) {
    EXPECT_TRUE(contains(t, "\ngetFooP obj = MIO.liftIO $ " + c.getterRead + "\n")) << t;
  }
}

// Rules worked through below. Read-only gives just get. Construct-only gives construct and get but
// no set. The construct flag adds nothing to readable plus writable. Nullable text gains clear but
// loses put, because set takes T.Text while get returns Maybe T.Text. Text never read as null
// returns T.Text, so put comes back, under a checkUnexpectedNothing wrapper. Text never written as
// null loses clear. A Bool needs no check, but an object keeps it.
INSTANTIATE_TEST_SUITE_P(
    Flags, PropertyVariants,
    testing::Values(
        VariantCase{"read-only", property("p", kBool, {R}), "'AttrGet", "g", "Bool",
                    "B.Properties.getObjectPropertyBool obj \"p\""},
        VariantCase{"read-only nullable", property("p", kText, {R}), "'AttrGet", "g", "(Maybe T.Text)",
                    "B.Properties.getObjectPropertyString obj \"p\""},
        VariantCase{"construct-only", property("p", kBool, {R, W, CO}), "'AttrConstruct, 'AttrGet", "gc", "Bool",
                    "B.Properties.getObjectPropertyBool obj \"p\""},
        VariantCase{"write-only", property("p", kBool, {W}), "'AttrSet, 'AttrConstruct", "sc", "()", ""},
        VariantCase{"construct flag changes nothing", property("p", kBool, {R, W, C}),
                    "'AttrSet, 'AttrConstruct, 'AttrGet, 'AttrPut", "gsc", "Bool",
                    "B.Properties.getObjectPropertyBool obj \"p\""},
        VariantCase{"nullable text", property("p", kText, {R, W}), "'AttrSet, 'AttrConstruct, 'AttrGet, 'AttrClear",
                    "gscx", "(Maybe T.Text)", "B.Properties.getObjectPropertyString obj \"p\""},
        VariantCase{"nullable text never read as null", nullability(property("p", kText, {R, W}), false, true),
                    "'AttrSet, 'AttrConstruct, 'AttrGet, 'AttrClear, 'AttrPut", "gscx", "T.Text",
                    "checkUnexpectedNothing \"getFooP\" $ B.Properties.getObjectPropertyString obj \"p\""},
        VariantCase{"nullable text never written as null", nullability(property("p", kText, {R, W}), true, false),
                    "'AttrSet, 'AttrConstruct, 'AttrGet", "gsc", "(Maybe T.Text)",
                    "B.Properties.getObjectPropertyString obj \"p\""},
        // A value that is never null needs no check, whatever the GIR says.
        VariantCase{"bool never read as null", nullability(property("p", kBool, {R}), false, std::nullopt),
                    "'AttrGet", "g", "Bool", "B.Properties.getObjectPropertyBool obj \"p\""},
        VariantCase{"object never read as null", nullability(property("p", gir::TInterface{kWidget}, {R}), false,
                                                             std::nullopt),
                    "'AttrGet", "g", "Gtk.Widget.Widget",
                    "checkUnexpectedNothing \"getFooP\" $ B.Properties.getObjectPropertyObject obj \"p\" "
                    "Gtk.Widget.Widget"},
        // The getter of a boxed value names its type, as an object's does.
        VariantCase{"boxed struct", property("p", gir::TInterface{nm("Test", "Boxed")}, {R}), "'AttrGet", "g",
                    "(Maybe Test.Boxed.Boxed)", "B.Properties.getObjectPropertyBoxed obj \"p\" Test.Boxed.Boxed"}));

TEST(Properties, ReadOnlyAndConstructOnlyAttributeInformation) {
  // A read-only property has unit set and transfer types, and every member but attrGet is
  // undefined.
  const std::string readOnly = fooText({property("p", kBool, {R})});
  EXPECT_TRUE(contains(readOnly, "    type AttrSetTypeConstraint FooPPropertyInfo = (~) ()\n"
                                 "    type AttrTransferTypeConstraint FooPPropertyInfo = (~) ()\n"
                                 "    type AttrTransferType FooPPropertyInfo = ()\n"));
  EXPECT_TRUE(contains(readOnly, "    attrSet = undefined\n    attrPut = undefined\n    attrTransfer _ = undefined\n"
                                 "    attrConstruct = undefined\n    attrClear = undefined\n"));
  // Construct-only keeps set and put undefined. Transfer returns the value unchanged, and
  // construction goes through constructFooP.
  const std::string constructOnly = fooText({property("p", kBool, {R, CO})});
  EXPECT_TRUE(contains(constructOnly, "    attrSet = undefined\n    attrPut = undefined\n"
                                      "    attrTransfer _ v = do\n        return v\n"
                                      "    attrConstruct = constructFooP\n"));
}

TEST(Properties, NullableTextAccessors) {
  const std::string t = fooText({property("p", kText, {R, W})});
  // Text properties without annotations are read as nullable, so the getter returns Maybe T.Text.
  EXPECT_TRUE(contains(t, "getFooP :: (MonadIO m, IsFoo o) => o -> m (Maybe T.Text)\n"
                          "getFooP obj = MIO.liftIO $ B.Properties.getObjectPropertyString obj \"p\"\n"));
  // The setter takes plain T.Text and wraps it in Just, so it cannot store null. Clearing is the
  // separate clearFooP, which passes a Nothing typed as Maybe T.Text.
  EXPECT_TRUE(contains(t, "setFooP :: (MonadIO m, IsFoo o) => o -> T.Text -> m ()\n"
                          "setFooP obj val = MIO.liftIO $ do\n"
                          "    B.Properties.setObjectPropertyString obj \"p\" (Just val)\n"));
  EXPECT_TRUE(contains(t, "constructFooP :: (IsFoo o, MIO.MonadIO m) => T.Text -> m (GValueConstruct o)\n"
                          "constructFooP val = MIO.liftIO $ do\n"
                          "    MIO.liftIO $ B.Properties.constructObjectPropertyString \"p\" (P.Just val)\n"));
  EXPECT_TRUE(contains(t, "-- | Set the value of the \u201c@p@\u201d property to `Nothing`.\n"
                          "-- When <https://github.com/corvane/corvane/wiki/Overloading overloading> is enabled, "
                          "this is equivalent to\n-- \n-- @\n-- 'Data.GI.Base.Attributes.clear' #p\n-- @\n"
                          "clearFooP :: (MonadIO m, IsFoo o) => o -> m ()\n"
                          "clearFooP obj = liftIO $ B.Properties.setObjectPropertyString obj \"p\" "
                          "(Nothing :: Maybe T.Text)\n"));
  // No put: the set type is not the get type.
  EXPECT_TRUE(contains(t, "    type AttrSetTypeConstraint FooPPropertyInfo = (~) T.Text\n"));
  EXPECT_TRUE(contains(t, "    attrPut = undefined\n"));

  // Read nullability false, write unknown: the getter drops Maybe and wraps the read in
  // checkUnexpectedNothing, and a comment records the pair as (Just False,Nothing).
  const std::string neverNull = fooText({nullability(property("p", kText, {R}), false, std::nullopt)});
  EXPECT_TRUE(contains(neverNull, "getFooP :: (MonadIO m, IsFoo o) => o -> m T.Text\n"
                                  "getFooP obj = MIO.liftIO $ checkUnexpectedNothing \"getFooP\" $ "
                                  "B.Properties.getObjectPropertyString obj \"p\"\n"));
  EXPECT_TRUE(contains(neverNull, "   -- Nullable: (Just False,Nothing)\n"));
}

TEST(Properties, ObjectCallbackAndValueInstanceTypes) {
  const std::string t = fooText({property("widget", gir::TInterface{kWidget}, {R, W}),
                                 property("tick", gir::TInterface{nm("Test", "TickCallback")}, {R, W}),
                                 property("thing", gir::TInterface{nm("Test", "Thing")}, {W})});
  // A GObject: its class constraint on both sides, a cast on transfer.
  EXPECT_TRUE(contains(t, "getFooWidget obj = MIO.liftIO $ B.Properties.getObjectPropertyObject obj \"widget\" "
                          "Gtk.Widget.Widget\n"));
  EXPECT_TRUE(contains(t, "setFooWidget :: (MonadIO m, IsFoo o, Gtk.Widget.IsWidget a) => o -> a -> m ()\n"));
  EXPECT_TRUE(contains(t, "constructFooWidget :: (IsFoo o, MIO.MonadIO m, Gtk.Widget.IsWidget a) => a -> m "
                          "(GValueConstruct o)\n"));
  EXPECT_TRUE(contains(t, "    type AttrSetTypeConstraint FooWidgetPropertyInfo = Gtk.Widget.IsWidget\n"
                          "    type AttrTransferTypeConstraint FooWidgetPropertyInfo = Gtk.Widget.IsWidget\n"
                          "    type AttrTransferType FooWidgetPropertyInfo = Gtk.Widget.Widget\n"));
  EXPECT_TRUE(contains(t, "    attrTransfer _ v = do\n        unsafeCastTo Gtk.Widget.Widget v\n"));
  // A callback: its C function pointer, passed without Just.
  EXPECT_TRUE(contains(t, "getFooTick obj = MIO.liftIO $ B.Properties.getObjectPropertyCallback obj \"tick\" "
                          "Test.Callbacks.dynamic_TickCallback\n"));
  EXPECT_TRUE(contains(t, "    B.Properties.setObjectPropertyCallback obj \"tick\" val\n"));
  EXPECT_TRUE(contains(t, "clearFooTick obj = liftIO $ B.Properties.setObjectPropertyCallback obj \"tick\" "
                          "FP.nullFunPtr\n"));
  // Transfer turns the Haskell function into a C pointer, with mk_TickCallback around
  // wrap_TickCallback given Nothing as its first argument.
  EXPECT_TRUE(contains(t, "        Test.Callbacks.mk_TickCallback (Test.Callbacks.wrap_TickCallback Nothing v)\n"));
  // A class with its own GValue functions: cast before storing.
  EXPECT_TRUE(contains(t, "setFooThing obj val = MIO.liftIO $ do\n"
                          "    val' <- Test.Thing.toThing val\n"
                          "    B.Properties.setObjectPropertyIsGValueInstance obj \"thing\" (Just val')\n"));
}

TEST(Properties, FailedPropertiesLeaveAPlaceholderAndStayListed) {
  // p carries only the construct flag, which the generator counts as none of readable, writable or
  // constructible. Its generation fails while b succeeds.
  const ModuleInfo m = fooProperties(fooAPIs({property("p", kBool, {C}), property("b", kBool, {R})}));
  const std::string t = text(m);
  // The placeholder AttrInfo allows no operations, uses unit types throughout and an empty label,
  // and leaves every member undefined.
  EXPECT_TRUE(contains(t, "-- XXX Generation of property \"p\" of object \"Foo\" failed.\n"
                          "-- Not implemented: Property is not readable, writable, or constructible: \"FooP\"\n"
                          "#if defined(ENABLE_OVERLOADING)\n"
                          "-- XXX Placeholder\n"
                          "data FooPPropertyInfo\n"
                          "instance AttrInfo FooPPropertyInfo where\n"
                          "    type AttrAllowedOps FooPPropertyInfo = '[]\n"
                          "    type AttrSetTypeConstraint FooPPropertyInfo = (~) ()\n"
                          "    type AttrTransferTypeConstraint FooPPropertyInfo = (~) ()\n"
                          "    type AttrTransferType FooPPropertyInfo = ()\n"
                          "    type AttrBaseTypeConstraint FooPPropertyInfo = (~) ()\n"
                          "    type AttrGetType FooPPropertyInfo = ()\n"
                          "    type AttrLabel FooPPropertyInfo = \"\"\n"
                          "    type AttrOrigin FooPPropertyInfo = Foo\n"
                          "    attrGet = undefined\n"
                          "    attrSet = undefined\n"
                          "    attrConstruct = undefined\n"
                          "    attrClear = undefined\n"
                          "    attrTransfer = undefined\n"
                          "#endif\n"))
      << t;
  // Sorted by GIR name; the failed property points at its placeholder.
  EXPECT_TRUE(t.ends_with("#if defined(ENABLE_OVERLOADING)\n"
                          "instance O.HasAttributeList Foo\n"
                          "type instance O.AttributeList Foo = FooAttributeList\n"
                          "type FooAttributeList = ('[ '(\"b\", FooBPropertyInfo), '(\"p\", FooPPropertyInfo)] :: "
                          "[(Symbol, DK.Type)])\n"
                          "#endif\n\n"))
      << t;
  // The placeholder's data declaration still goes to the boot text.
  EXPECT_TRUE(contains(bootText(m), "data FooPPropertyInfo\n"));
  // The failed property's section documentation is dropped with the rest.
  EXPECT_EQ(m.sectionDocs.count(codegen::NamedSubsection{codegen::NamedSection::PropertySection, "p"}), 0u);
  // The placeholder info type is the first export, ahead of anything from b.
  EXPECT_EQ(m.moduleExports.front().exportSymbol, "FooPPropertyInfo");

  // Container and everything transfers are rejected both for a read-only and for a read-write
  // property.
  EXPECT_TRUE(contains(fooText({property("p", kBool, {R}, Transfer::TransferContainer)}),
                       "-- Not implemented: Property FooP has unsupported transfer type TransferContainer\n"));
  EXPECT_TRUE(contains(fooText({property("p", kBool, {R, W}, Transfer::TransferEverything)}),
                       "-- Not implemented: Property FooP has unsupported transfer type TransferEverything\n"));
  // An unsupported type fails at the getter's suffix: no accessor remains.
  const std::string list = fooText({property("p", kTextList, {R})});
  EXPECT_TRUE(contains(list, "-- Not implemented: Don't know how to handle properties of type TGSList "
                             "(TBasicType TUTF8)\n"));
  EXPECT_FALSE(contains(list, "getFooP"));
}

TEST(Properties, AttributeListsOfInheritedPropertiesAndInterfaces) {
  const APIMap apis = objectModelAPIs();
  // Button's own label, Widget's can-focus and Actionable's action-name.
  const std::string button =
      text(genIn(apis, kButton, [&](CodeGen& cg) { genObjectProperties(cg, kButton, objectOf(apis, kButton)); }));
  // Button's list merges its own label with Widget's canFocus and Actionable's actionName, sorted
  // by label, with inherited entries qualified by their module.
  EXPECT_TRUE(contains(button, "type ButtonAttributeList = ('[ '(\"actionName\", "
                               "Gtk.Actionable.ActionableActionNamePropertyInfo), '(\"canFocus\", "
                               "Gtk.Widget.WidgetCanFocusPropertyInfo), '(\"label\", ButtonLabelPropertyInfo)] :: "
                               "[(Symbol, DK.Type)])\n"));
  gir::Interface actionable = interfaceOf(apis, kActionable);
  // A property with no flags fails, yet it is expected in the list between actionName and
  // canFocus. canFocus comes qualified from Widget.
  actionable.ifProperties.push_back(property("broken", kBool, {}));
  const std::string ifaceText =
      text(genIn(apis, kActionable, [&](CodeGen& cg) { genInterfaceProperties(cg, kActionable, actionable); }));
  // The failure note names the interface where an object name would stand.
  EXPECT_TRUE(contains(ifaceText, "-- XXX Generation of property \"broken\" of object \"Actionable\" failed.\n"));
  EXPECT_TRUE(contains(ifaceText, "type ActionableAttributeList = ('[ '(\"actionName\", ActionableActionNamePropertyInfo), "
                              "'(\"broken\", ActionableBrokenPropertyInfo), '(\"canFocus\", "
                              "Gtk.Widget.WidgetCanFocusPropertyInfo)] :: [(Symbol, DK.Type)])\n"));

  // No properties at all: still the list, empty.
  const gir::Interface bare = iface({});
  // Copy of the map, so Lonely does not leak into the other checks.
  APIMap lonely = apis;
  lonely.emplace(nm("Gtk", "Lonely"), load::APIInterface{bare});
  EXPECT_EQ(text(genIn(lonely, nm("Gtk", "Lonely"),
                       [&](CodeGen& cg) { genInterfaceProperties(cg, nm("Gtk", "Lonely"), bare); })),
            "#if defined(ENABLE_OVERLOADING)\ninstance O.HasAttributeList Lonely\n"
            "type instance O.AttributeList Lonely = LonelyAttributeList\n"
            "type LonelyAttributeList = ('[ ] :: [(Symbol, DK.Type)])\n#endif\n\n");
}

TEST(Properties, NothingForClassesOutsideGObject) {
  // An object whose parent is nullopt is outside GObject, so even a readable property yields no
  // text and no exports.
  APIMap apis;
  gir::Object plain = object(std::nullopt);
  plain.objProperties = {property("p", kBool, {R})};
  apis.emplace(nm("Test", "Plain"), load::APIObject{plain});
  const ModuleInfo m =
      genIn(apis, nm("Test", "Plain"), [&](CodeGen& cg) { genObjectProperties(cg, nm("Test", "Plain"), plain); });
  EXPECT_TRUE(text(m).empty());
  EXPECT_TRUE(m.moduleExports.empty());
}

TEST(NamespacedPropLabels, OwnPropertiesWhoseLabelIsNoOwnMethod) {
  const std::vector<gir::Property> properties{property("can-focus", kBool, {R}), property("visible", kBool, {R}),
                                              property("name", kText, {R})};
  // visible clashes with an own method of the same name and gets no proxy. get_name does not clash
  // with name, so widgetName stays.
  const std::vector<gir::Method> methods{ownMethod(kWidget, "visible"), ownMethod(kWidget, "get_name")};
  const ModuleInfo m =
      genIn(objectModelAPIs(), kWidget, [&](CodeGen& cg) { genNamespacedPropLabels(cg, kWidget, properties, methods); });
  EXPECT_EQ(text(m), "widgetCanFocus :: AttrLabelProxy \"canFocus\"\n"
                     "widgetCanFocus = AttrLabelProxy\n"
                     "\n"
                     "widgetName :: AttrLabelProxy \"name\"\n"
                     "widgetName = AttrLabelProxy\n"
                     "\n");
  // Exports follow the order of the properties that got a proxy.
  EXPECT_EQ(exportSymbols(m), (std::vector<std::string>{"widgetCanFocus", "widgetName"}));
  // With no properties nothing is written, whatever the methods are.
  EXPECT_TRUE(text(genIn(objectModelAPIs(), kWidget, [&](CodeGen& cg) { genNamespacedPropLabels(cg, kWidget, {}, methods); }))
                  .empty());
}

// The suffix of the property functions for a type, or the error text.
struct SuffixCase {
  std::string what;
  gir::Type type;
  // The expected suffix, or the full error text when the type is rejected.
  std::string expected;
  friend void PrintTo(const SuffixCase& c, std::ostream* os) { *os << c.what; }
};

class PropertySuffixes : public testing::TestWithParam<SuffixCase> {};

APIMap suffixAPIs() {
  // Adds one entry per kind of named type so that each branch of the suffix lookup is reached: a
  // class with only a GValue getter, a plain interface, an unboxed struct, boxed and unboxed
  // unions, a constant, a function, an enum and flags.
  APIMap apis = fooAPIs({});
  gir::Object noSetter = object(std::nullopt);
  noSetter.objGetValueFunc = "test_value_get";
  apis.emplace(nm("Test", "NoSetter"), load::APIObject{noSetter});
  apis.emplace(nm("Test", "Plain"), load::APIInterface{iface({})});
  apis.emplace(nm("Test", "Bare"), load::APIStruct{record()});
  gir::Union boxedUnion = unionRecord();
  boxedUnion.unionIsBoxed = true;
  apis.emplace(nm("Test", "BoxedUnion"), load::APIUnion{boxedUnion});
  apis.emplace(nm("Test", "BareUnion"), load::APIUnion{unionRecord()});
  apis.emplace(nm("Test", "Answer"), load::APIConst{gir::Constant{kBool, "1", "TEST_ANSWER", {}, std::nullopt}});
  apis.emplace(nm("Test", "run"), load::APIFunction{function("test_run")});
  apis.emplace(nm("Test", "Mode"), load::APIEnum{gir::Enumeration{}});
  apis.emplace(nm("Test", "Bits"), load::APIFlags{gir::Flags{}});
  return apis;
}

TEST_P(PropertySuffixes, OfTheType) {
  const SuffixCase& c = GetParam();
  const APIMap apis = suffixAPIs();
  std::string got;
  genIn(apis, kFoo, [&](CodeGen& cg) {
    // handleCGExc runs the second callback and hands a code-generation error to the first, so got
    // ends up holding either the suffix or the error's text.
    cg.handleCGExc([&](const codegen::CGError& e) { got = codegen::cgErrorText(e); },
                   [&] { got = propertyGValueSuffix(cg, c.type); });
  });
  EXPECT_EQ(got, c.expected);
}

gir::Type named(const std::string& name) { return gir::TInterface{nm("Test", name)}; }
gir::Type cArray(bool zeroTerminated, gir::Type element) {
  // The element type is boxed inside; the other two fields stay at -1 in every case.
  return gir::TCArray{zeroTerminated, -1, -1, gir::TypeBox(std::move(element))};
}
const std::string kUnknown = "Not implemented: Don't know how to handle properties of type ";
// The error for an interface type of the Test namespace.
std::string namedError(const std::string& lead, const std::string& name) {
  // With lead "Unboxed struct property : " and name Bare, this gives Not implemented: Unboxed
  // struct property : TInterface (Name {namespace = "Test", name = "Bare"}).
  return "Not implemented: " + lead + "TInterface (Name {namespace = \"Test\", name = \"" + name + "\"})";
}

// Int and Int32 share Int32, a file name uses String, and Int8 and UniChar are rejected. Of C
// arrays, only zero-terminated text becomes StringArray. A GList works only of pointers, as
// PtrGList, and a GSList never works. GObject classes and interfaces both use Object, classes
// outside GObject need both value functions, and structs and unions must be boxed.
INSTANTIATE_TEST_SUITE_P(
    Types, PropertySuffixes,
    testing::Values(
        SuffixCase{"int", gir::basic(gir::BasicType::TInt), "Int32"},
        SuffixCase{"int32", gir::basic(gir::BasicType::TInt32), "Int32"},
        SuffixCase{"uint", gir::basic(gir::BasicType::TUInt), "UInt32"},
        SuffixCase{"long", gir::basic(gir::BasicType::TLong), "Long"},
        SuffixCase{"file name", gir::basic(gir::BasicType::TFileName), "String"},
        SuffixCase{"gtype", gir::basic(gir::BasicType::TGType), "GType"},
        SuffixCase{"pointer", gir::basic(gir::BasicType::TPtr), "Ptr"},
        SuffixCase{"int8", gir::basic(gir::BasicType::TInt8), kUnknown + "TBasicType TInt8"},
        SuffixCase{"unichar", gir::basic(gir::BasicType::TUniChar), kUnknown + "TBasicType TUniChar"},
        SuffixCase{"param spec", gir::TParamSpec{}, "ParamSpec"},
        SuffixCase{"strv", cArray(true, kText), "StringArray"},
        SuffixCase{"text array with a length", cArray(false, kText),
                   kUnknown + "TCArray False (-1) (-1) (TBasicType TUTF8)"},
        SuffixCase{"zero-terminated int array", cArray(true, gir::basic(gir::BasicType::TInt)),
                   kUnknown + "TCArray True (-1) (-1) (TBasicType TInt)"},
        SuffixCase{"byte array", gir::TByteArray{}, "ByteArray"},
        SuffixCase{"list of pointers", gir::TGList{gir::TypeBox(gir::basic(gir::BasicType::TPtr))}, "PtrGList"},
        SuffixCase{"list of texts", gir::TGList{gir::TypeBox(kText)}, kUnknown + "TGList (TBasicType TUTF8)"},
        SuffixCase{"singly linked list", kTextList, kUnknown + "TGSList (TBasicType TUTF8)"},
        SuffixCase{"hash table", gir::TGHash{gir::TypeBox(kText), gir::TypeBox(kBool)}, "Hash"},
        SuffixCase{"closure", gir::TGClosure{std::nullopt}, "Closure"},
        SuffixCase{"callback", named("TickCallback"), "Callback"},
        SuffixCase{"enumeration", named("Mode"), "Enum"},
        SuffixCase{"flags", named("Bits"), "Flags"},
        SuffixCase{"gobject", gir::TInterface{kWidget}, "Object"},
        SuffixCase{"gobject interface", gir::TInterface{kActionable}, "Object"},
        SuffixCase{"plain interface", named("Plain"), namedError("Non-GObject interface property : ", "Plain")},
        SuffixCase{"class with value functions", named("Thing"), "IsGValueInstance"},
        SuffixCase{"class missing a value function", named("NoSetter"),
                   namedError("Non-GObject object property without known gvalue_set and/or gvalue_get: ", "NoSetter")},
        SuffixCase{"boxed struct", named("Boxed"), "Boxed"},
        SuffixCase{"unboxed struct", named("Bare"), namedError("Unboxed struct property : ", "Bare")},
        SuffixCase{"boxed union", named("BoxedUnion"), "Boxed"},
        SuffixCase{"unboxed union", named("BareUnion"), namedError("Unboxed union property : ", "BareUnion")},
        SuffixCase{"constant", named("Answer"), namedError("Unknown interface property of type : ", "Answer")},
        SuffixCase{"function", named("run"), namedError("Unknown interface property of type : ", "run")}));

}  // namespace
}  // namespace corvane::gen
