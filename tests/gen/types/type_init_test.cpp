/*
 * Tests genObjectTypeInstances, which writes one object type's Haskell instances, its Is-class,
 * its parent list and its cast function into the module being generated. It returns the name of
 * the foreign import it declares for the type's get-type function. Each test builds an APIMap and
 * runs the generator inside the named type's module. It then checks the rendered text, the boot
 * text, the exports and the recorded dependencies.
 */
#include "gen/types/type_init.h"

#include <gtest/gtest.h>

#include "gen/module_fixture.h"

namespace corvane::gen {
namespace {

using namespace module_testing;

TEST(ObjectTypeInstances, GObjectTypeWithQualifiedParents) {
  // The GObject roots let Widget's ancestry through InitiallyUnowned be found, and Buildable is an
  // interface that is listed among the parents.
  APIMap apis = gobjectRoots();
  apis.emplace(nm("Gtk", "Buildable"), load::APIInterface{iface({})});
  apis.emplace(nm("Gtk", "Widget"), load::APIObject{object(nm("GObject", "InitiallyUnowned"))});
  std::string result;
  const ModuleInfo m = genIn(apis, nm("Gtk", "Widget"), [&](CodeGen& cg) {
    // The caller supplies the parents, and they come out in that order; the module's own type
    // stays unqualified while the others gain their module prefix, e.g. GObject.Object.Object.
    result = genObjectTypeInstances(cg, nm("Gtk", "Widget"), "gtk_widget_get_type",
                                    {nm("GObject", "Object"), nm("Gtk", "Widget"), nm("Gtk", "Buildable")});
  });
  // The returned name is the C function name with a "c_" prefix, the same name that glibType is
  // bound to.
  EXPECT_EQ(result, "c_gtk_widget_get_type");
  EXPECT_EQ(text(m),
            "foreign import ccall \"gtk_widget_get_type\"\n"
            "    c_gtk_widget_get_type :: IO B.Types.GType\n"
            "\n"
            "instance B.Types.TypedObject Widget where\n"
            "    glibType = c_gtk_widget_get_type\n"
            "\n"
            "instance B.Types.GObject Widget\n"
            "\n"
            "-- | Type class for types which can be safely cast to t'Widget', for instance with `toWidget`.\n"
            "class (SP.GObject o, O.IsDescendantOf Widget o) => IsWidget o\n"
            "instance (SP.GObject o, O.IsDescendantOf Widget o) => IsWidget o\n"
            "\n"
            "instance O.HasParentTypes Widget\n"
            "type instance O.ParentTypes Widget = '[GObject.Object.Object, Widget, Gtk.Buildable.Buildable]\n"
            "\n"
            "-- | Cast to t'Widget', for types for which this is known to be safe. For general casts, use "
            "'Data.GI.Base.ManagedPtr.castTo'.\n"
            "toWidget :: (MIO.MonadIO m, IsWidget o) => o -> m Widget\n"
            "toWidget = MIO.liftIO . B.ManagedPtr.unsafeCastTo Widget\n"
            "\n");
  // The boot text keeps only declaration heads and leaves out the foreign import, the ParentTypes
  // line and the cast function's body.
  EXPECT_EQ(bootText(m),
            "instance B.Types.TypedObject Widget where\n"
            "instance B.Types.GObject Widget\n"
            "class (SP.GObject o, O.IsDescendantOf Widget o) => IsWidget o\n"
            "instance (SP.GObject o, O.IsDescendantOf Widget o) => IsWidget o\n"
            "instance O.HasParentTypes Widget\n"
            "toWidget :: (MIO.MonadIO m, IsWidget o) => o -> m Widget\n");
  EXPECT_EQ(exportSymbols(m), (std::vector<std::string>{"IsWidget", "toWidget"}));
  // Referring to GObject.Object records the namespace and the import.
  EXPECT_TRUE(m.moduleDeps.count("GObject"));
  EXPECT_EQ(m.qualifiedImports.size(), 2u);
}

TEST(ObjectTypeInstances, NonGObjectWithoutParents) {
  APIMap apis;
  apis.emplace(nm("GLib", "Thing"), load::APIObject{object(std::nullopt)});
  const ModuleInfo m = genIn(apis, nm("GLib", "Thing"), [&](CodeGen& cg) {
    genObjectTypeInstances(cg, nm("GLib", "Thing"), "g_thing_get_type", {});
  });
  const std::string t = text(m);
  // With no parent the type is not a GObject, so the Is-class constraint falls back to SP.BoxedPtr
  // and SP.TypedObject, and the parent list is empty.
  EXPECT_FALSE(contains(t, "instance B.Types.GObject"));
  EXPECT_TRUE(contains(t, "class (SP.BoxedPtr o, SP.TypedObject o, O.IsDescendantOf Thing o) => IsThing o\n"));
  EXPECT_TRUE(contains(t, "type instance O.ParentTypes Thing = '[]\n"));
}

TEST(ObjectTypeInstances, UnloadedParentEndsTheRun) {
  APIMap apis;
  apis.emplace(nm("GLib", "Thing"), load::APIObject{object(std::nullopt)});
  // A parent missing from the APIMap is fatal rather than a caught generation error, so fatalText
  // is needed to capture its message.
  const std::string error = fatalText([&] {
    genIn(apis, nm("GLib", "Thing"),
          [&](CodeGen& cg) { genObjectTypeInstances(cg, nm("GLib", "Thing"), "f", {nm("X", "Gone")}); });
  });
  EXPECT_TRUE(contains(error, "couldn't find API description for X.Gone")) << error;
}

}  // namespace
}  // namespace corvane::gen
