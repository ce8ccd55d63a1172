/*
 * Tests genObject on three classes and checks the pieces of the output mostly through
 * expectInOrder. The first is a GObject-derived widget whose methods all fail. The second is a
 * class without a parent that brings its own GValue getter and setter. The third has only a
 * getter. Between them they cover parent types, casts, GValue instances, method and signal lists,
 * failure markers, exports and the boot file.
 */
#include "gen/types/object_module.h"

#include <gtest/gtest.h>

#include "gen/module_fixture.h"

namespace corvane::gen {
namespace {

using namespace module_testing;

// Asserts that the pieces occur in the text in this order.
void expectInOrder(const std::string& text, const std::vector<std::string>& pieces) {
  // Each piece is searched for from the end of the previous match, so pieces must appear in the
  // given order and may not overlap. A failed ASSERT returns only from this helper, not from the
  // calling test.
  size_t at = 0;
  for (const auto& piece : pieces) {
    const size_t found = text.find(piece, at);
    ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << piece << "\n" << text;
    at = found + piece.size();
  }
}

APIMap gtkAPIs(const gir::Object& widget) {
  APIMap apis = gobjectRoots();
  apis.emplace(nm("Gtk", "Buildable"), load::APIInterface{iface({nm("GObject", "Object")})});
  apis.emplace(nm("Gtk", "Widget"), load::APIObject{widget});
  // A namespace-level function with the symbol of a method: objects still
  // generate the method.
  apis.emplace(nm("Gtk", "widget_show"), load::APIFunction{function("gtk_widget_show")});
  return apis;
}

TEST(ObjectModule, GObjectClass) {
  // The parent is InitiallyUnowned, which makes this the GObject form, with Buildable as its
  // interface.
  gir::Object widget = object(nm("GObject", "InitiallyUnowned"), "gtk_widget_get_type");
  widget.objInterfaces = {nm("Gtk", "Buildable")};
  widget.objMethods = {unresolvable(method(nm("Gtk", "show"), "gtk_widget_show")),
                       unresolvable(method(nm("Gtk", "hide"), "gtk_widget_hide"))};
  // Ignored for GObject classes.
  widget.objGetValueFunc = "gtk_value_get_widget";
  widget.objSetValueFunc = "gtk_value_set_widget";
  widget.objRefFunc = "gtk_widget_ref";
  const APIMap apis = gtkAPIs(widget);
  const ModuleInfo m = genIn(apis, nm("Gtk", "Widget"), [&](CodeGen& cg) { genObject(cg, nm("Gtk", "Widget"), widget); });
  const std::string t = text(m);
  // The resolver lists the methods sorted, hide before show, while the failure blocks keep the
  // declaration order, show then hide. The parent list holds Object and Buildable but not
  // InitiallyUnowned.
  expectInOrder(t, {"-- | Memory-managed wrapper type.\nnewtype Widget = Widget (SP.ManagedPtr Widget)\n",
                    "foreign import ccall \"gtk_widget_get_type\"\n",
                    "type instance O.ParentTypes Widget = '[GObject.Object.Object, Gtk.Buildable.Buildable]\n",
                    "toWidget = MIO.liftIO . B.ManagedPtr.unsafeCastTo Widget\n",
                    "then P.Just <$> B.ManagedPtr.newObject Widget ptr\n",
                    // method list, then the signal list
                    "#if defined(ENABLE_OVERLOADING)\ntype family ResolveWidgetMethod",
                    "    ResolveWidgetMethod \"hide\" o = WidgetHideMethodInfo\n"
                    "    ResolveWidgetMethod \"show\" o = WidgetShowMethodInfo\n",
                    "#if defined(ENABLE_OVERLOADING)\ntype instance O.SignalList Widget = WidgetSignalList\n",
                    "-- XXX Could not generate method Widget::show\n" + unresolvedComment("gtk_widget_show", "Gtk") +
                        "#if defined(ENABLE_OVERLOADING)\n-- XXX: Dummy instance",
                    "-- XXX Could not generate method Widget::hide\n" + unresolvedComment("gtk_widget_hide", "Gtk") +
                        "#if defined(ENABLE_OVERLOADING)\n-- XXX: Dummy instance"});
  // The value functions set above produce no gv_get_ import.
  EXPECT_FALSE(contains(t, "gv_get_"));
  // Unlike genMethod called on its own, failed methods here get no "-- method " header.
  EXPECT_FALSE(contains(t, "-- method "));
  // Failed methods export only their placeholder information types.
  EXPECT_EQ(exportSymbols(m), (std::vector<std::string>{"Widget(..)", "IsWidget", "toWidget", "ResolveWidgetMethod",
                                                        "WidgetShowMethodInfo", "WidgetHideMethodInfo"}));
  // The newtype is also declared in the boot file.
  EXPECT_TRUE(contains(bootText(m), "newtype Widget = Widget (SP.ManagedPtr Widget)\n"));
}

TEST(ObjectModule, ClassWithItsOwnValueFunctions) {
  // No parent, and get and set value functions of its own, so the class is not treated as a
  // GObject.
  gir::Object thing = object(std::nullopt, "g_thing_get_type");
  thing.objGetValueFunc = "g_value_get_thing";
  thing.objSetValueFunc = "g_value_set_thing";
  APIMap apis;
  apis.emplace(nm("GLib", "Thing"), load::APIObject{thing});
  const std::string t = text(genIn(apis, nm("GLib", "Thing"), [&](CodeGen& cg) { genObject(cg, nm("GLib", "Thing"), thing); }));
  // The imports are named gv_get_ or gv_set_ followed by the C symbol, and values are wrapped with
  // newPtr, not newObject. The leak-warning BoxedPtr group comes after the method list, in a group
  // of its own.
  expectInOrder(t, {"toThing = MIO.liftIO",
                    "foreign import ccall \"g_value_get_thing\" gv_get_g_value_get_thing ::\n"
                    "    FP.Ptr B.GValue.GValue -> IO (FP.Ptr Thing)\n\n"
                    "foreign import ccall \"g_value_set_thing\" gv_set_g_value_set_thing ::\n"
                    "    FP.Ptr B.GValue.GValue -> FP.Ptr Thing -> IO ()\n\n",
                    "    gvalueSet_ gv P.Nothing = gv_set_g_value_set_thing gv (FP.nullPtr :: FP.Ptr Thing)\n",
                    "        ptr <- gv_get_g_value_get_thing gv :: IO (FP.Ptr Thing)\n",
                    "        then P.Just <$> B.ManagedPtr.newPtr Thing ptr\n",
                    // method list block, then the wrapped-pointer group in
                    // a group of its own
                    "#if defined(ENABLE_OVERLOADING)\ntype family ResolveThingMethod", "#endif\n\n#endif\n\n"
                    "-- XXX Wrapping a foreign struct/union with no known destructor or size, leak?\n"
                    "instance BoxedPtr Thing where\n"
                    "    boxedPtrCopy = return\n"
                    "    boxedPtrFree = \\_x -> return ()\n\n\n"});
  // A class that is not a GObject gets no signal list and no GObject instance.
  EXPECT_FALSE(contains(t, "SignalList"));
  EXPECT_FALSE(contains(t, "instance B.Types.GObject"));
}

TEST(ObjectModule, ClassMissingAValueFunction) {
  gir::Object thing = object(std::nullopt, "g_thing_get_type");
  // Only the getter is set, so no GValue instance can be built.
  thing.objGetValueFunc = "g_value_get_thing";
  APIMap apis;
  apis.emplace(nm("GLib", "Thing"), load::APIObject{thing});
  const std::string t = text(genIn(apis, nm("GLib", "Thing"), [&](CodeGen& cg) { genObject(cg, nm("GLib", "Thing"), thing); }));
  // The marker begins with three dashes and goes directly before the overloading block; neither
  // value function gets an import.
  EXPECT_TRUE(contains(
      t, "\n--- XXX Missing getter and/or setter, so no GValue instance could be generated.\n#if defined(ENABLE_OVERLOADING)\n"));
  EXPECT_FALSE(contains(t, "foreign import ccall \"g_value_get_thing\""));
  EXPECT_FALSE(contains(t, "IsGValue"));
}

}  // namespace
}  // namespace corvane::gen
