/*
 * Tests `cToHaskellMap`, which turns loaded (name, declaration) entries into a map from C-side and
 * GIR-side references to hyperlinks into generated Haskell modules. Small tests build entries with
 * the api_builders helpers and use `produced` to strip the fixed entries. This lets their
 * expectations list only keys derived from the entries. The expected links show the module layout
 * GI.<namespace>.Objects, Interfaces, Structs, Enums, Flags, Constants or Functions. The last test
 * loads the installed Gio GIR with its dependencies, filtered by the default overrides, and
 * spot-checks real links.
 */
#include "codegen/c_to_haskell_map.h"

#include <gtest/gtest.h>

#include "api_builders.h"
#include "load/filter.h"
#include "load/loading.h"
#include "load/overrides.h"

using namespace corvane::codegen;
using namespace corvane::test_support;
using corvane::util::tshow;

namespace {

using Entries = std::vector<std::pair<gir::Name, load::API>>;

// The map without its nine fixed entries.
C2HMap produced(const Entries& entries) {
  C2HMap map = cToHaskellMap(entries);
  // Keys are erased by the key set of the empty-entry map, so a key an entry shares with a fixed
  // one disappears too, whatever its link. Collisions such as GVariant are tested on the full map
  // instead.
  for (const auto& [key, link] : cToHaskellMap(Entries{})) map.erase(key);
  return map;
}

// Returns an AbsoluteName, converted to DocSymbolName so it fits the reference keys.
DocSymbolName abs(const char* ns, const char* name) { return AbsoluteName{ns, name}; }

}  // namespace

TEST(CToHaskellMap, FixedEntries) {
  const C2HMap fixed = cToHaskellMap(Entries{});
  EXPECT_EQ(fixed.size(), 9u);
  EXPECT_EQ(fixed.at(CTypeRef{"gboolean"}), Hyperlink(TypeIdentifier{"P.Bool"}));
  EXPECT_EQ(fixed.at(ConstantRef{"NULL"}), Hyperlink(ValueIdentifier{"P.Nothing"}));
  EXPECT_EQ(fixed.at(TypeRef{abs("GLib", "HashTable")}), Hyperlink(TypeIdentifier{"GHashTable"}));
  // The fixed entries key GLib.HashTable by its GIR name only; no C type key for GHashTable
  // exists.
  EXPECT_FALSE(fixed.contains(CTypeRef{"GHashTable"}));
  // The fixed links win over those of loaded entries.
  const C2HMap withGLib = cToHaskellMap(Entries{{nm("GLib", "Variant"), structAPI("GVariant")},
                                                {nm("GLib", "Error"), structAPI("GError")}});
  // The fixed bare link "GVariant" survives a loaded GLib.Variant struct under both keys.
  EXPECT_EQ(withGLib.at(CTypeRef{"GVariant"}), Hyperlink(TypeIdentifier{"GVariant"}));
  EXPECT_EQ(withGLib.at(TypeRef{abs("GLib", "Variant")}), Hyperlink(TypeIdentifier{"GVariant"}));
  EXPECT_EQ(withGLib.at(CTypeRef{"GError"}), Hyperlink(TypeIdentifier{"GError"}));
  // For GError, the fixed entries hold only the C type key, so the GIR-name key takes the loaded
  // struct's module link.
  EXPECT_EQ(withGLib.at(TypeRef{abs("GLib", "Error")}),
            Hyperlink(TypeIdentifier{"GI.GLib.Structs.Error.Error"}));
}

TEST(CToHaskellMap, ObjectWithMembers) {
  const C2HMap map = produced({{nm("Gtk", "Widget"), object({.ctype = "GtkWidget",
                                                             .methods = {method(nm("Gtk", "show"), "gtk_widget_show")},
                                                             .signals = {signal("show-help")},
                                                             .properties = {property("can-focus")}})}});
  // An object named Widget in namespace Gtk lives in module GI.Gtk.Objects.Widget. Its method
  // "show" becomes `widgetShow`, the type name prefixed in camel case.
  const std::string m = "GI.Gtk.Objects.Widget";
  const Hyperlink type = TypeIdentifier{m + ".Widget"};
  const Hyperlink value = ValueIdentifier{m + ".widgetShow"};
  // The label uses two colons for a signal and one for a property, and the anchor camel-cases the
  // dashed name: "show-help" becomes showHelp.
  const Hyperlink sig = ModuleLinkWithAnchor{"Widget::showHelp", m, "g:signal:showHelp"};
  const Hyperlink prop = ModuleLinkWithAnchor{"Widget:canFocus", m, "g:attr:canFocus"};
  // Each member appears under two keys, an old-style key on the C type or symbol and one on the
  // absolute name, both with the same link: eight keys in all.
  const C2HMap expected = {
      {CTypeRef{"GtkWidget"}, type},
      {TypeRef{abs("Gtk", "Widget")}, type},
      {OldFunctionRef{"gtk_widget_show"}, value},
      {MethodRef{abs("Gtk", "Widget"), "show"}, value},
      {OldSignalRef{"GtkWidget", "show-help"}, sig},
      {SignalRef{abs("Gtk", "Widget"), "show-help"}, sig},
      {OldPropertyRef{"GtkWidget", "can-focus"}, prop},
      {PropertyRef{abs("Gtk", "Widget"), "can-focus"}, prop},
  };
  EXPECT_EQ(map, expected);
}

TEST(CToHaskellMap, EntriesWithoutCType) {
  const C2HMap map =
      produced({{nm("gtk", "Thing"), interface({.signals = {signal("changed")}, .properties = {property("x")}})},
                {nm("Gtk", "Cb"), callback(std::nullopt)},
                {nm("Gtk", "Boxed"), structAPI(std::nullopt, {method(nm("Gtk", "copy"), "gtk_boxed_copy")})}});
  // Without a C type, the interface and the callback get no type key.
  EXPECT_FALSE(map.contains(TypeRef{abs("gtk", "Thing")}));
  EXPECT_FALSE(map.contains(TypeRef{abs("Gtk", "Cb")}));
  // The old-style key is "GtkThing", the lower-case namespace "gtk" capitalised in front of the
  // name, the same way the module path capitalises it.
  EXPECT_EQ(map.at(OldSignalRef{"GtkThing", "changed"}),
            Hyperlink(ModuleLinkWithAnchor{"Thing::changed", "GI.Gtk.Interfaces.Thing", "g:signal:changed"}));
  EXPECT_TRUE(map.contains(OldPropertyRef{"GtkThing", "x"}));
  EXPECT_EQ(map.at(OldFunctionRef{"gtk_boxed_copy"}), Hyperlink(ValueIdentifier{"GI.Gtk.Structs.Boxed.boxedCopy"}));
  // Six keys: the interface's signal and property under two keys each, and the boxed method under
  // its symbol and method keys. The callback contributes none.
  EXPECT_EQ(map.size(), 6u);
}

TEST(CToHaskellMap, ConstantsFunctionsAndEnumerations) {
  const C2HMap map = produced({
      {nm("GLib", "MAJOR_VERSION"), constant("GLIB_MAJOR_VERSION")},
      {nm("GLib", "get_user_name"), function("g_get_user_name")},
      {nm("GLib", "default"), function("g_default")},
      {nm("Gtk", "Align"), enumAPI("GtkAlign", {{"FILL", "GTK_ALIGN_FILL"}, {"fill", "GTK_ALIGN_FILL2"},
                                                {"\u0130x", "GTK_ALIGN_I"}})},
      {nm("Gtk", "Mode"), flagsAPI("GtkMode", {{"a_b", "GTK_MODE_A_B"}})},
  });
  const Hyperlink c = ValueIdentifier{"GI.GLib.Constants.MAJOR_VERSION"};
  EXPECT_EQ(map.at(ConstantRef{"GLIB_MAJOR_VERSION"}), c);
  // A constant is reachable under its C name as a constant, as a C type, and under its GIR name.
  EXPECT_EQ(map.at(CTypeRef{"GLIB_MAJOR_VERSION"}), c);
  EXPECT_EQ(map.at(TypeRef{abs("GLib", "MAJOR_VERSION")}), c);
  const Hyperlink f = ValueIdentifier{"GI.GLib.Functions.getUserName"};
  EXPECT_EQ(map.at(OldFunctionRef{"g_get_user_name"}), f);
  EXPECT_EQ(map.at(FunctionRef{abs("GLib", "get_user_name")}), f);
  // A reserved word links to the name the wrapper has.
  EXPECT_EQ(map.at(OldFunctionRef{"g_default"}), Hyperlink(ValueIdentifier{"GI.GLib.Functions.default_"}));
  EXPECT_EQ(map.at(CTypeRef{"GtkAlign"}), Hyperlink(TypeIdentifier{"GI.Gtk.Enums.Align"}));
  // The constant key is the member's C identifier. The value name is the type name followed by the
  // member name as written, so "FILL" gives AlignFILL.
  EXPECT_EQ(map.at(ConstantRef{"GTK_ALIGN_FILL"}), Hyperlink(ValueIdentifier{"GI.Gtk.Enums.AlignFILL"}));
  // Member names are keys in lower case only; the later of two equal ones wins.
  EXPECT_EQ(map.at(EnumMemberRef{abs("Gtk", "Align"), "fill"}), Hyperlink(ValueIdentifier{"GI.Gtk.Enums.AlignFill"}));
  EXPECT_FALSE(map.contains(EnumMemberRef{abs("Gtk", "Align"), "FILL"}));
  EXPECT_TRUE(map.contains(EnumMemberRef{abs("Gtk", "Align"), "i\u0307x"}));
  // Flags live under the Flags module, and the member "a_b" is camel-cased to ModeAB.
  EXPECT_EQ(map.at(EnumMemberRef{abs("Gtk", "Mode"), "a_b"}), Hyperlink(ValueIdentifier{"GI.Gtk.Flags.ModeAB"}));
  // Constant keys are case-sensitive; the lower-case C identifier finds nothing.
  EXPECT_FALSE(map.contains(ConstantRef{"gtk_align_fill"}));
}

TEST(CToHaskellMap, LaterEntriesWinAKey) {
  const C2HMap map = produced({{nm("A", "T"), structAPI("Same")}, {nm("B", "T"), structAPI("Same")}});
  // Both structs share the C type "Same", and the entry from namespace B, listed second, owns the
  // key.
  EXPECT_EQ(map.at(CTypeRef{"Same"}), Hyperlink(TypeIdentifier{"GI.B.Structs.T.T"}));
  // tshow renders a module link's label wrapped in Just, the form the installed test compares
  // against.
  EXPECT_EQ(tshow(Hyperlink(ModuleLinkWithAnchor{"l", "M", "a"})), "ModuleLinkWithAnchor (Just \"l\") \"M\" \"a\"");
}

TEST(InstalledCToHaskellMap, GLibGObjectAndGio) {
  // Reads the Gio GIR installed on the machine, so this test depends on the system's GIR files.
  const auto [gio, deps] = load::loadGIRInfo(false, "Gio", std::nullopt, {}, {});
  auto [apis, depAPIs] = load::filterAPIsAndDeps(load::defaultOverrides(), gio, deps);
  // Merging the dependencies puts the GLib and GObject entries in the map alongside Gio.
  apis.merge(depAPIs);
  const C2HMap map = cToHaskellMap(apis);
  const auto link = [&](const CRef& key) { return map.contains(key) ? tshow(map.at(key)) : "(none)"; };

  EXPECT_EQ(link(OldFunctionRef{"g_get_user_name"}), "ValueIdentifier \"GI.GLib.Functions.getUserName\"");
  EXPECT_EQ(link(FunctionRef{abs("GLib", "get_user_name")}), "ValueIdentifier \"GI.GLib.Functions.getUserName\"");
  EXPECT_EQ(link(OldFunctionRef{"g_variant_get_int32"}), "ValueIdentifier \"GI.GLib.Structs.Variant.variantGetInt32\"");
  EXPECT_EQ(link(MethodRef{abs("Gio", "File"), "new_for_path"}),
            "ValueIdentifier \"GI.Gio.Interfaces.File.fileNewForPath\"");
  EXPECT_EQ(link(CTypeRef{"GFile"}), "TypeIdentifier \"GI.Gio.Interfaces.File.File\"");
  EXPECT_EQ(link(TypeRef{abs("GObject", "Object")}), "TypeIdentifier \"GI.GObject.Objects.Object.Object\"");
  // Even with the real GLib loaded, the fixed bare GVariant link wins.
  EXPECT_EQ(link(CTypeRef{"GVariant"}), "TypeIdentifier \"GVariant\"");
  EXPECT_EQ(link(ConstantRef{"G_FILE_TYPE_DIRECTORY"}), "ValueIdentifier \"GI.Gio.Enums.FileTypeDirectory\"");
  EXPECT_EQ(link(EnumMemberRef{abs("Gio", "FileType"), "directory"}),
            "ValueIdentifier \"GI.Gio.Enums.FileTypeDirectory\"");
  EXPECT_EQ(link(ConstantRef{"G_FILE_CREATE_PRIVATE"}), "ValueIdentifier \"GI.Gio.Flags.FileCreateFlagsPrivate\"");
  EXPECT_EQ(link(ConstantRef{"G_PRIORITY_DEFAULT"}), "ValueIdentifier \"GI.GLib.Constants.PRIORITY_DEFAULT\"");
  EXPECT_EQ(link(OldSignalRef{"GApplication", "handle-local-options"}),
            "ModuleLinkWithAnchor (Just \"Application::handleLocalOptions\") \"GI.Gio.Objects.Application\" "
            "\"g:signal:handleLocalOptions\"");
  EXPECT_EQ(link(PropertyRef{abs("Gio", "Application"), "application-id"}),
            "ModuleLinkWithAnchor (Just \"Application:applicationId\") \"GI.Gio.Objects.Application\" "
            "\"g:attr:applicationId\"");
  EXPECT_EQ(link(OldSignalRef{"GObject", "notify"}),
            "ModuleLinkWithAnchor (Just \"Object::notify\") \"GI.GObject.Objects.Object\" \"g:signal:notify\"");
  // Struct fields get no keys, so even a well-known field such as GArray's len yields none.
  EXPECT_EQ(link(StructFieldRef{"GArray", "len"}), "(none)");
}
