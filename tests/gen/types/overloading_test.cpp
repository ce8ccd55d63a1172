#include "gen/types/overloading.h"

#include <gtest/gtest.h>

#include "codegen/project_info.h"
#include "common/golden.h"
#include "gen/types/object_model_fixture.h"
#include "util/errors.h"

namespace corvane::gen {
namespace {

using namespace module_testing;
using namespace object_model_testing;

// Builds an in-direction argument that transfers nothing. Only the name, the type and whether it
// may be null vary; every other field is fixed.
gir::Arg inArg(std::string name, gir::Type type, bool mayBeNull = false) {
  return gir::Arg{std::move(name), std::move(type), std::nullopt, gir::Direction::DirectionIn, mayBeNull, {},
                  gir::Scope::ScopeTypeInvalid, -1, -1, false, false, gir::Transfer::TransferNothing};
}

// Button's get_label as the method generator hands it on: the instance
// argument first.
gir::Method getLabel(std::vector<gir::Arg> extra = {}, bool nullableInstance = false) {
  // The instance argument goes first and the extras follow it. With a Bool mnemonic the signature
  // becomes Bool -> m T.Text, and the instance turns into the a of IsButton a.
  std::vector<gir::Arg> args{inArg("button", gir::TInterface{kButton}, nullableInstance)};
  args.insert(args.end(), extra.begin(), extra.end());
  return method(nm("Gtk", "get_label"), "gtk_button_get_label", gir::MethodType::OrdinaryMethod,
                callable(std::move(args), kText));
}

ModuleInfo inButton(const std::function<void(CodeGen&)>& action) { return genIn(objectModelAPIs(), kButton, action); }

TEST(MethodInfo, OrdinaryMethod) {
  // The generated name joins the object and the camel-cased method, so Button and get_label give
  // ButtonGetLabelMethodInfo. Only the empty data declaration goes to the boot text, and the
  // export lands in the method subsection getLabel.
  const ModuleInfo m = inButton([](CodeGen& cg) { genMethodInfo(cg, kButton, getLabel({inArg("mnemonic", kBool)})); });
  EXPECT_EQ(text(m),
            "data ButtonGetLabelMethodInfo\n"
            "instance (signature ~ (Bool -> m T.Text), MonadIO m, IsButton a) => "
            "O.OverloadedMethod ButtonGetLabelMethodInfo a signature where\n"
            "    overloadedMethod = buttonGetLabel\n"
            "\n"
            "instance O.OverloadedMethodInfo ButtonGetLabelMethodInfo a where\n"
            "    overloadedMethodInfo = P.Just (O.ResolvedSymbolInfo {\n"
            "        O.resolvedSymbolName = \"GI.Gtk.Objects.Button.buttonGetLabel\",\n"
            "        O.resolvedSymbolURL = \"" + codegen::packageIndexPage("gi-test-1.0") +
            "/docs/GI-Gtk-Objects-Button.html#v:buttonGetLabel\"\n"
            "        })\n"
            "\n"
            "\n");
  EXPECT_EQ(bootText(m), "data ButtonGetLabelMethodInfo\n");
  EXPECT_EQ(m.moduleExports.at(0).exportType,
            codegen::ExportType(codegen::ExportSymbol{codegen::NamedSubsection{codegen::NamedSection::MethodSection, "getLabel"}}));
}

TEST(MethodInfo, NullableInstanceIsPassedAsJust) {
  // With a nullable instance the signature still has no instance parameter. The overloaded method
  // binds the object and wraps it in Just before calling buttonGetLabel.
  const std::string t = text(inButton([](CodeGen& cg) { genMethodInfo(cg, kButton, getLabel({}, true)); }));
  // The instance is still taken as the object itself.
  EXPECT_TRUE(contains(t, "instance (signature ~ (m T.Text), MonadIO m, IsButton a) => "
                          "O.OverloadedMethod ButtonGetLabelMethodInfo a signature where\n"
                          "    overloadedMethod i = buttonGetLabel (Just i)\n"))
      << t;
}

TEST(MethodInfo, ConstructorsAndFunctionsHaveNoneAndNoArgumentsIsAnInternalError) {
  // Constructors and member functions have no instance, so both yield neither text nor exports.
  for (gir::MethodType type : {gir::MethodType::Constructor, gir::MethodType::MemberFunction}) {
    gir::Method m = getLabel();
    m.methodType = type;
    const ModuleInfo out = inButton([&](CodeGen& cg) { genMethodInfo(cg, kButton, m); });
    EXPECT_TRUE(text(out).empty());
    EXPECT_TRUE(out.moduleExports.empty());
  }
  // A method without even the instance argument is a fatal internal error, and its text shows the
  // method itself.
  const gir::Method bare = method(nm("Gtk", "get_label"), "gtk_button_get_label");
  EXPECT_EQ(fatalText([&] { inButton([&](CodeGen& cg) { genMethodInfo(cg, kButton, bare); }); }),
            util::terrorText("Internal error: too few parameters! " + util::tshow(bare)));
}

TEST(MethodInfo, UnsupportedPlaceholder) {
  gir::Method m = getLabel();
  m.methodType = gir::MethodType::Constructor;  // not looked at
  // The placeholder's instances resolve to an unsupported-method error type. Unlike a real method
  // info, its export sits at top level rather than in the method section.
  const ModuleInfo out = inButton([&](CodeGen& cg) { genUnsupportedMethodInfo(cg, kButton, m); });
  EXPECT_EQ(text(out),
            "-- XXX: Dummy instance, since code generation failed.\n"
            "-- Please file a bug at https://github.com/corvane/corvane/issues.\n"
            "data ButtonGetLabelMethodInfo\n"
            "instance (p ~ (), o ~ O.UnsupportedMethodError \"getLabel\" Button) => "
            "O.OverloadedMethod ButtonGetLabelMethodInfo o p where\n"
            "    overloadedMethod = undefined\n"
            "\n"
            "instance (o ~ O.UnsupportedMethodError \"getLabel\" Button) => "
            "O.OverloadedMethodInfo ButtonGetLabelMethodInfo o where\n"
            "    overloadedMethodInfo = undefined\n"
            "\n");
  EXPECT_EQ(bootText(out), "data ButtonGetLabelMethodInfo\n");
  EXPECT_EQ(out.moduleExports.at(0).exportType, codegen::ExportType(codegen::ExportSymbol{codegen::ToplevelSection{}}));
}

// Section key shared by the method-list tests; the summary of methods is written into its docs.
const codegen::HaddockSection kMethods = codegen::Section{codegen::NamedSection::MethodSection};

TEST(MethodList, ButtonGolden) {
  const APIMap apis = objectModelAPIs();
  const ModuleInfo m = genIn(apis, kButton, [&](CodeGen& cg) {
    // Docs already in the section must survive, and the generated summary is placed in front of
    // them.
    cg.addSectionFormattedDocs(kMethods, "Earlier text.");
    genMethodList(cg, kButton, fullObjectMethodList(cg, kButton, objectOf(apis, kButton)));
  });
  test_common::expectGolden("gen/button_method_list.txt", text(m));
  const std::string& docs = m.sectionDocs.at(kMethods);
  ASSERT_TRUE(docs.ends_with("Earlier text."));
  // 13 is the length of "Earlier text.", so what remains is only the generated summary.
  test_common::expectGolden("gen/button_method_summary.txt", docs.substr(0, docs.size() - 13));
  EXPECT_EQ(exportSymbols(m), std::vector<std::string>{"ResolveButtonMethod"});
  EXPECT_EQ(m.moduleExports.at(0).exportType, codegen::ExportType(codegen::ExportSymbol{kMethods}));
  EXPECT_TRUE(m.modulePragmas.contains("TypeApplications"));
}

TEST(MethodList, GroupsFollowTheGirNameAndKeepEveryRow) {
  // Six methods. The duplicate get_ yields two identical rows, and GIR names become camel-case
  // labels, so set_get_x gives setGetX. The constructor gets no row, and the fallback row closes
  // the family.
  const std::vector<OwnedMethod> methods{
      {kButton, ownMethod(kButton, "get_")},     {kButton, ownMethod(kButton, "Get_x")},
      {kButton, ownMethod(kButton, "set_get_x")}, {kButton, ownMethod(kButton, "getter")},
      {kButton, ownMethod(kButton, "get_")},     {kButton, ownMethod(kButton, "new", gir::MethodType::Constructor)}};
  const ModuleInfo m = inButton([&](CodeGen& cg) { genMethodList(cg, kButton, methods); });
  EXPECT_TRUE(contains(text(m),
                       "    ResolveButtonMethod \"getX\" o = ButtonGetXMethodInfo\n"
                       "    ResolveButtonMethod \"getter\" o = ButtonGetterMethodInfo\n"
                       "    ResolveButtonMethod \"get_\" o = ButtonGet_MethodInfo\n"
                       "    ResolveButtonMethod \"get_\" o = ButtonGet_MethodInfo\n"
                       "    ResolveButtonMethod \"setGetX\" o = ButtonSetGetXMethodInfo\n"
                       "    ResolveButtonMethod l o"))
      << text(m);

  // Only constructors: the fallback row alone and an empty summary.
  const ModuleInfo empty = inButton([&](CodeGen& cg) { genMethodList(cg, kButton, {methods.back()}); });
  // A list holding only a constructor leaves just the fallback row, which answers every label with
  // a resolution failure, plus an empty summary.
  EXPECT_TRUE(text(empty).starts_with("type family ResolveButtonMethod (t :: Symbol) (o :: DK.Type) :: DK.Type where\n"
                                      "    ResolveButtonMethod l o = O.MethodResolutionFailed l o\n\n"));
  EXPECT_EQ(empty.sectionDocs.at(kMethods), "");
}

TEST(MethodList, OnlyGettersSummary) {
  const ModuleInfo m =
      inButton([&](CodeGen& cg) { genMethodList(cg, kButton, {{kButton, ownMethod(kButton, "get_label")}}); });
  // Each group of the summary is printed, with /None/. for an empty one. get_label falls under
  // Getters and links to its method anchor in the Button module.
  EXPECT_EQ(m.sectionDocs.at(kMethods),
            "\n\n === __Click to display all available methods, including inherited ones__\n==== Methods\n/None/.\n"
            "\n==== Getters\n[getLabel](\"GI.Gtk.Objects.Button#g:method:getLabel\").\n\n==== Setters\n/None/.\n");
}

TEST(SignalList, OwnSignalsOfFoo) {
  APIMap apis = gobjectRoots();
  gir::Object foo = object(nm("GObject", "Object"));
  // Declared as size-changed then activate, the signals come out as activate before sizeChanged,
  // each label camel-cased from the GIR name.
  foo.objSignals = {signal("size-changed"), signal("activate")};
  apis.emplace(nm("Test", "Foo"), load::APIObject{foo});
  const ModuleInfo m = genIn(apis, nm("Test", "Foo"), [&](CodeGen& cg) { genObjectSignals(cg, nm("Test", "Foo"), foo); });
  EXPECT_EQ(text(m),
            "type instance O.SignalList Foo = FooSignalList\n"
            "type FooSignalList = ('[ '(\"activate\", FooActivateSignalInfo), '(\"sizeChanged\", "
            "FooSizeChangedSignalInfo)] :: [(Symbol, DK.Type)])\n"
            "\n");
}

TEST(SignalList, InheritedSignalsAndInterfaces) {
  APIMap apis = objectModelAPIs();
  // A redeclared signal that differs from its parent's is reported before
  // the list and listed once, with the redeclaring owner.
  gir::Object widget = objectOf(apis, kWidget);
  widget.objSignals.push_back(signal("notify"));
  apis.insert_or_assign(kWidget, load::APIObject{widget});
  const ModuleInfo m = genIn(apis, kWidget, [&](CodeGen& cg) { genObjectSignals(cg, kWidget, widget); });
  EXPECT_TRUE(text(m).starts_with("--- XXX Duplicated object with different types:\n  --- Name {namespace = \"Gtk\""));
  EXPECT_TRUE(contains(text(m), "type instance O.SignalList Widget = WidgetSignalList\n"
                                "type WidgetSignalList = ('[ '(\"destroy\", WidgetDestroySignalInfo), "
                                "'(\"notify\", WidgetNotifySignalInfo)] :: [(Symbol, DK.Type)])\n"));

  const APIMap plain = objectModelAPIs();
  const ModuleInfo i = genIn(plain, kActionable, [&](CodeGen& cg) {
    // Actionable's list holds its own signal plus destroy and notify from other types, each of
    // those two qualified by the module that declares it.
    genInterfaceSignals(cg, kActionable, interfaceOf(plain, kActionable));
  });
  EXPECT_EQ(text(i), "type instance O.SignalList Actionable = ActionableSignalList\n"
                     "type ActionableSignalList = ('[ '(\"actionChanged\", ActionableActionChangedSignalInfo), "
                     "'(\"destroy\", Gtk.Widget.WidgetDestroySignalInfo), "
                     "'(\"notify\", GObject.Object.ObjectNotifySignalInfo)] :: [(Symbol, DK.Type)])\n\n");
}

TEST(SignalList, NothingOutsideGObjectAndAnEmptyListInside) {
  APIMap apis;
  // An object with no parent gets no signal list at all, while an interface with no signals still
  // gets the instance and an empty list.
  const gir::Object plain = object(std::nullopt);
  apis.emplace(nm("Test", "Plain"), load::APIObject{plain});
  EXPECT_TRUE(text(genIn(apis, nm("Test", "Plain"), [&](CodeGen& cg) { genObjectSignals(cg, nm("Test", "Plain"), plain); }))
                  .empty());
  const gir::Interface lonely = iface({});
  apis.emplace(nm("Test", "Lonely"), load::APIInterface{lonely});
  EXPECT_EQ(text(genIn(apis, nm("Test", "Lonely"),
                       [&](CodeGen& cg) { genInterfaceSignals(cg, nm("Test", "Lonely"), lonely); })),
            "type instance O.SignalList Lonely = LonelySignalList\n"
            "type LonelySignalList = ('[ ] :: [(Symbol, DK.Type)])\n\n");
}

}  // namespace
}  // namespace corvane::gen
