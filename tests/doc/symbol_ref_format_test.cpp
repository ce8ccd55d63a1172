/*
 * Checks formatSymbolRef, which turns a C symbol reference into Haddock text using a C2HMap and
 * the current namespace. Without entries, each kind listed here falls back to its own code form,
 * with relative names qualified by the current namespace and parameters camel-cased. With entries,
 * a direct hit becomes a value or type link. A member whose owner type is known becomes the owner
 * link followed by the member name as code. ownerMap supplies the one type, its C name, one method
 * and one parameter that the second test uses.
 */
#include "doc/symbol_ref_format.h"

#include <gtest/gtest.h>

namespace corvane::doc {
namespace {

using namespace codegen;

const AbsoluteName kWidget{"Gtk", "Widget"};

// A map knowing the type Gtk.Widget (also by its C name) and one method.
C2HMap ownerMap() {
  C2HMap map;
  map.emplace(TypeRef{kWidget}, TypeIdentifier{"GI.Gtk.Objects.Widget.Widget"});
  map.emplace(CTypeRef{"GtkWidget"}, TypeIdentifier{"GI.Gtk.Objects.Widget.Widget"});
  map.emplace(MethodRef{kWidget, "hide"}, ValueIdentifier{"GI.Gtk.Objects.Widget.widgetHide"});
  map.emplace(ParamRef{"p"}, ValueIdentifier{"pp"});
  return map;
}

TEST(FormatSymbolRef, WithoutAnyEntry) {
  const C2HMap empty;
  struct Case {
    CRef ref;
    const char* text;
  };
  // Methods, virtual methods and vfuncs get () appended, properties use one colon and signals two.
  // A local signal becomes an anchor link in the current module even without the map, and constant
  // text is escaped.
  const Case cases[] = {
      {FunctionRef{AbsoluteName{"Gtk", "init"}}, "@/Gtk.init/@"},
      {FunctionRef{RelativeName{"init"}}, "@/Gdk.init/@"},
      {OldFunctionRef{"gtk_init"}, "@/gtk_init()/@"},
      {MethodRef{kWidget, "show"}, "@/Gtk.Widget.show()/@"},
      {ParamRef{"user_data"}, "/@userData@/"},
      {ConstantRef{"A'B/C"}, "@/A\\'B\\/C/@"},
      {SignalRef{kWidget, "destroy"}, "@/Gtk.Widget::destroy/@"},
      {OldSignalRef{"GtkWidget", "destroy"}, "@/GtkWidget::destroy/@"},
      {LocalSignalRef{"notify-text"}, "[notifyText](#g:signal:notifyText)"},
      {PropertyRef{kWidget, "has-focus"}, "@/Gtk.Widget:has-focus/@"},
      {OldPropertyRef{"GtkWidget", "visible"}, "@/GtkWidget:visible/@"},
      {VMethodRef{"GtkWidget", "snapshot"}, "@/GtkWidget.snapshot()/@"},
      {VFuncRef{kWidget, "snapshot"}, "@/Gtk.Widget.snapshot()/@"},
      {StructFieldRef{"GtkWidget", "priv"}, "@/GtkWidget.priv/@"},
      {EnumMemberRef{AbsoluteName{"Gtk", "Orientation"}, "horizontal"}, "@/Gtk.Orientation.horizontal/@"},
      {CTypeRef{"GtkWidget"}, "@/GtkWidget/@"},
      {TypeRef{kWidget}, "@/Gtk.Widget/@"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatSymbolRef(empty, "Gdk", c.ref), c.text) << util::tshow(c.ref);
}

TEST(FormatSymbolRef, OwnerLinkThenMemberAsCode) {
  const C2HMap map = ownerMap();
  const std::string owner = "t'GI.Gtk.Objects.Widget.Widget'";
  struct Case {
    CRef ref;
    std::string text;
  };
  const Case cases[] = {
      {MethodRef{kWidget, "hide"}, "'GI.Gtk.Objects.Widget.widgetHide'"},
      {MethodRef{kWidget, "show"}, owner + ".@/show/@()"},
      {MethodRef{RelativeName{"Widget"}, "show"}, owner + ".@/show/@()"},
      {SignalRef{kWidget, "destroy"}, owner + "::@/destroy/@"},
      {OldSignalRef{"GtkWidget", "destroy"}, owner + "::@/destroy/@"},
      {PropertyRef{kWidget, "has-focus"}, owner + ":@/has-focus/@"},
      {OldPropertyRef{"GtkWidget", "visible"}, owner + ":@/visible/@"},
      {VMethodRef{"GtkWidget", "snapshot"}, owner + ".@/snapshot/@()"},
      {VFuncRef{kWidget, "snapshot"}, owner + ".@/snapshot/@()"},
      {StructFieldRef{"GtkWidget", "priv"}, owner + ".@/priv/@"},
      {EnumMemberRef{kWidget, "x"}, owner + ".@/x/@"},
      // A known parameter is linked like any other reference.
      {ParamRef{"p"}, "'pp'"},
      // A C type alone links only through its own entry.
      {CTypeRef{"GtkButton"}, "@/GtkButton/@"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatSymbolRef(map, "Gtk", c.ref), c.text) << util::tshow(c.ref);
  // A relative owner is looked up in the current namespace only.
  EXPECT_EQ(formatSymbolRef(map, "Gdk", MethodRef{RelativeName{"Widget"}, "show"}), "@/Gdk.Widget.show()/@");
}

}  // namespace
}  // namespace corvane::doc
