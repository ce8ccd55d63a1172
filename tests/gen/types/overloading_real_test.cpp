// Method lists, signal lists and properties of installed namespaces.
#include <gtest/gtest.h>

#include <string>

#include "gen/callable_fixture.h"
#include "gen/types/overloading.h"
#include "gen/types/properties.h"

namespace corvane::gen::callable_testing {
namespace {

using module_testing::contains;

// Looks the object up in the namespace's main map by its full Name; at() throws std::out_of_range
// when there is no such entry. The returned reference points into real, so real must outlive it.
const gir::Object& realObject(const RealNamespace& real, const std::string& name) {
  return real.main.at(Name{real.ns, name}).as<load::APIObject>()->value;
}

// The action's text in the module of the object `name` of the namespace.
template <class F>
std::string inObjectModule(const RealNamespace& real, const std::string& name, F&& action) {
  // The module name is built from the namespace and the object, so Gtk and Widget give
  // Gtk.Objects.Widget. The action then gets the code generator, the object's Name and its parsed
  // object.
  return generateIn(real, real.ns + ".Objects." + name, [&](CodeGen& cg) {
    action(cg, Name{real.ns, name}, realObject(real, name));
  });
}

std::string properties(const RealNamespace& real, const std::string& name) {
  // Runs only the property generator, so the text holds the property blocks and the attribute list
  // of this one object.
  return inObjectModule(real, name, [](CodeGen& cg, const Name& n, const gir::Object& o) {
    genObjectProperties(cg, n, o);
  });
}

TEST(InstalledProperties, WidgetCanFocus) {
  const std::string t = properties(realNamespace("Gtk", "4.0"), "Widget");
  // Checks the property's block marker, two accessor signatures and the full list of allowed
  // operations.
  EXPECT_TRUE(contains(t, "-- VVV Prop \"can-focus\"\n"));
  EXPECT_TRUE(contains(t, "\ngetWidgetCanFocus :: (MonadIO m, IsWidget o) => o -> m Bool\n"));
  EXPECT_TRUE(contains(t, "\nconstructWidgetCanFocus :: (IsWidget o, MIO.MonadIO m) => Bool -> m (GValueConstruct o)\n"));
  EXPECT_TRUE(contains(t, "    type AttrAllowedOps WidgetCanFocusPropertyInfo = '[ 'AttrSet, 'AttrConstruct, 'AttrGet, "
                          "'AttrPut]\n"));
}

TEST(InstalledProperties, BindingConstructOnlyPropertiesHaveAGetterAndAConstructor) {
  // Binding's source property yields a getter and a constructor, and the test expects no setter or
  // clear function.
  const std::string t = properties(realNamespace("GObject"), "Binding");
  EXPECT_TRUE(contains(t, "\ngetBindingSource :: "));
  EXPECT_TRUE(contains(t, "\nconstructBindingSource :: "));
  EXPECT_FALSE(contains(t, "setBindingSource"));
  EXPECT_FALSE(contains(t, "clearBindingSource"));
}

TEST(InstalledProperties, TlsCertificateDnsNamesIsAPlaceholderStillListed) {
  const std::string t = properties(realNamespace("Gio"), "TlsCertificate");
  // The unsupported transfer type leaves a failure note and a placeholder. The attribute list
  // still names the property, under its camel-case label.
  EXPECT_TRUE(contains(t, "-- XXX Generation of property \"dns-names\" of object \"TlsCertificate\" failed.\n"
                          "-- Not implemented: Property TlsCertificateDnsNames has unsupported transfer type "
                          "TransferContainer\n#if defined(ENABLE_OVERLOADING)\n-- XXX Placeholder\n"));
  EXPECT_TRUE(contains(t, "'(\"dnsNames\", TlsCertificateDnsNamesPropertyInfo)"));
}

TEST(InstalledPropLabels, EventControllerFocusSkipsLabelsNamedLikeMethods) {
  const std::string t =
      inObjectModule(realNamespace("Gtk", "4.0"), "EventControllerFocus", [](CodeGen& cg, const Name& n, const gir::Object& o) {
        // Properties and methods come from the same object, so a label spelled like one of its
        // methods is expected to be left out.
        genNamespacedPropLabels(cg, n, o.objProperties, o.objMethods);
      });
  EXPECT_FALSE(contains(t, "containsFocus"));
  EXPECT_FALSE(contains(t, "isFocus"));
}

TEST(InstalledMethodLists, ButtonShowIsWidgets) {
  const std::string t =
      inObjectModule(realNamespace("Gtk", "4.0"), "Button", [](CodeGen& cg, const Name& n, const gir::Object& o) {
        genMethodList(cg, n, fullObjectMethodList(cg, n, o));
      });
  // The full method list includes inherited methods, so Button's show resolves to Widget's method
  // info, qualified by its module.
  EXPECT_TRUE(contains(t, "    ResolveButtonMethod \"show\" o = Gtk.Widget.WidgetShowMethodInfo\n"));
}

TEST(InstalledSignalLists, BindingHasObjectsNotify) {
  const std::string t =
      inObjectModule(realNamespace("GObject"), "Binding", [](CodeGen& cg, const Name& n, const gir::Object& o) {
        genObjectSignals(cg, n, o);
      });
  // Exact match: the list holds only notify, inherited from GObject.Object and qualified by its
  // module.
  EXPECT_EQ(t, "type instance O.SignalList Binding = BindingSignalList\n"
               "type BindingSignalList = ('[ '(\"notify\", GObject.Object.ObjectNotifySignalInfo)] :: [(Symbol, "
               "DK.Type)])\n\n");
}

}  // namespace
}  // namespace corvane::gen::callable_testing
