#include "doc/symbol_refs.h"

#include <gtest/gtest.h>

#include "doc/doc_test_util.h"
#include "doc/token_loop.h"

namespace corvane::doc {
namespace {

using namespace codegen;
using namespace test;

// Every byte value from 0 to 255 is tested, so a class that admitted any byte of 0x80 or above
// would exceed its expected count; the single-character checks after the loop pin down the dash,
// the underscore and a digit.
TEST(NameClasses, AsciiOnly) {
  struct Case {
    NameClass cls;
    size_t members;
  };
  for (const auto& [cls, members] : std::vector<Case>{{NameClass::CIdentifier, 63},
                                                      {NameClass::DashedIdentifier, 64},
                                                      {NameClass::Namespace, 52},
                                                      {NameClass::DashedWord, 53}}) {
    size_t count = 0;
    // inNameClass returns a bool, which adds 0 or 1 to the count.
    for (unsigned c = 0; c < 256; ++c) count += inNameClass(cls, static_cast<unsigned char>(c));
    EXPECT_EQ(count, members);
  }
  EXPECT_TRUE(inNameClass(NameClass::DashedWord, '-'));
  EXPECT_FALSE(inNameClass(NameClass::DashedWord, '_'));
  EXPECT_TRUE(inNameClass(NameClass::DashedIdentifier, '7'));
  // The run starts at offset 2, after the marker: 'a' is at 2, '-' at 6, 'c' at 7, and the
  // two-byte é starts at 8.
  const std::string marked = std::string(startOfTextMarker) + "ab_1-c\u00e9";
  const DocText text(marked, Nesting{});
  // From the same start, each class stops at a different byte: CIdentifier stops at '-',
  // DashedIdentifier takes the dash and stops before é, and Namespace stops already at '_'.
  EXPECT_EQ(nameRun(text, 2, NameClass::CIdentifier)->name, "ab_1");
  EXPECT_EQ(nameRun(text, 2, NameClass::DashedIdentifier)->name, "ab_1-c");
  EXPECT_EQ(nameRun(text, 2, NameClass::Namespace)->name, "ab");
  EXPECT_EQ(nameRun(text, 6, NameClass::DashedWord)->name, "-c");
  // end is exclusive: "-c" covers offsets 6 and 7, so end is 8, where é begins and no class starts
  // a run (checked two lines below).
  EXPECT_EQ(nameRun(text, 6, NameClass::DashedWord)->end, 8u);
  EXPECT_FALSE(nameRun(text, 6, NameClass::CIdentifier));
  EXPECT_FALSE(nameRun(text, 8, NameClass::DashedWord));
  // Offset 0 lies inside the marker, which belongs to no name class.
  EXPECT_FALSE(nameRun(text, 0, NameClass::CIdentifier));
}

// A call needs "()" right after the name: a space before "(" or arguments inside leave the whole
// text literal. A leading digit is allowed ("3D") but a bare number is not a call. A dash ends the
// name, so only "bar" is taken. A non-ASCII letter keeps the whole word literal instead of calling
// its ASCII tail.
TEST(OldFunctionRef, WordsAndCalls) {
  expectParses({
      {"gtk_widget_show()", {Fn("gtk_widget_show")}},
      {"g_object_unref().", {Fn("g_object_unref"), L(".")}},
      {"gtk_widget_show ()", {L("gtk_widget_show ()")}},
      {"f(x) f(", {L("f(x) f(")}},
      {"GTK_IS_WIDGET() 3D() 2024", {Fn("GTK_IS_WIDGET"), L(" "), Fn("3D"), L(" 2024")}},
      {"foo-bar()", {L("foo-"), Fn("bar")}},
      {"caf\u00e9()", {L("caf\u00e9()")}},
  });
}

// Short builders for expected tokens: a CRef wrapped as a SymbolRef token, and a name qualified by
// its namespace.
Token Ref(CRef ref) { return SymbolRef{std::move(ref)}; }
AbsoluteName Abs(std::string ns, std::string name) { return AbsoluteName{std::move(ns), std::move(name)}; }

// The func, method and ctor kinds on Class.name all give the same MethodRef, so the kind word does
// not pick the result. Method names keep their case, while an enum member is lowered ("HORIZONTAL"
// to "horizontal"). id@ gives the same token as the old "name()" form.
TEST(BracketReferences, FunctionsMethodsConstructorsAndIds) {
  const Token show = Ref(MethodRef{Abs("Gtk", "Widget"), "show"});
  expectParses({
      {"[func@Gtk.init]", {Ref(FunctionRef{Abs("Gtk", "init")})}},
      {"[func@Gtk.3d_init]()", {Ref(FunctionRef{Abs("Gtk", "3d_init")}), L("()")}},
      {"[method@Gtk.Widget.show]", {show}},
      {"[func@Gtk.Widget.show]", {show}},
      {"[ctor@Gtk.Widget.show]", {show}},
      {"[method@gtk.widget.SHOW]", {Ref(MethodRef{Abs("gtk", "widget"), "SHOW"})}},
      {"[id@gtk_widget_show]", {Fn("gtk_widget_show")}},
      {"[vfunc@Gtk.Widget.snapshot]", {Ref(VFuncRef{Abs("Gtk", "Widget"), "snapshot"})}},
      {"[class@Gtk.Widget] [iface@Gtk.Buildable] [struct@Gdk.Rectangle]",
       {Ref(TypeRef{Abs("Gtk", "Widget")}), L(" "), Ref(TypeRef{Abs("Gtk", "Buildable")}), L(" "),
        Ref(TypeRef{Abs("Gdk", "Rectangle")})}},
      {"[enum@Gtk.Orientation]", {Ref(TypeRef{Abs("Gtk", "Orientation")})}},
      {"[enum@Gtk.Orientation.HORIZONTAL]", {Ref(EnumMemberRef{Abs("Gtk", "Orientation"), "horizontal"})}},
      {"[signal@Gtk.Widget::size-allocate]", {Ref(SignalRef{Abs("Gtk", "Widget"), "size-allocate"})}},
      {"[property@Gtk.Widget:has-focus]", {Ref(PropertyRef{Abs("Gtk", "Widget"), "has-focus"})}},
  });
}

// A bracket reference that no alternative takes is left to the other rules
// whole; a failed alternative consumes nothing.
TEST(BracketReferences, FailuresLeaveTheTextToLaterRules) {
  // Each text breaks one rule of the bracket forms: a stray space, a missing "]", an empty part,
  // too few or too many dotted parts, a capitalised kind, a dash where a C identifier is needed,
  // an underscore in a signal or property name, or an unknown kind.
  const std::vector<std::string> rejected = {
      "[func@ Gtk.init]", "[func@Gtk.init ]", "[func@Gtk.init", "[func@.init]", "[func@Gtk.]",
      "[method@Gtk.Widget]", "[method@Gtk.Widget.show.x]", "[Method@Gtk.Widget.show]", "[meth",
      "[method@Gtk.Widget.get-name]", "[id@gtk-widget]", "[id@]", "[signal@Gtk.Widget::size_allocate]",
      "[property@Gtk.Widget:has_focus]", "[enum@Gtk.A.B.C]", "[user@example.com]", "[kind@Gtk.Widget]",
  };
  // Whatever tokens the text becomes, none may be a kind that a bracket alternative produces;
  // other reference kinds, such as the ParamRef below, may still appear.
  for (const std::string& text : rejected) {
    for (const Token& t : parseGtkDoc(text).tokens) {
      const auto* ref = t.as<SymbolRef>();
      // std::visit inspects the variant held by the SymbolRef; OldFunctionRef is counted as well,
      // since id@ produces that kind and a failed id@ must not turn into a function reference.
      const bool bracketKind = ref && std::visit(
          [](const auto& r) {
            using R = std::decay_t<decltype(r)>;
            return std::is_same_v<R, FunctionRef> || std::is_same_v<R, MethodRef> || std::is_same_v<R, SignalRef> ||
                   std::is_same_v<R, PropertyRef> || std::is_same_v<R, VFuncRef> || std::is_same_v<R, TypeRef> ||
                   std::is_same_v<R, EnumMemberRef> || std::is_same_v<R, OldFunctionRef>;
          },
          ref->ref);
      // Prints the rejected text and the offending token, so the failing input is named in the
      // report.
      EXPECT_FALSE(bracketKind) << text << " gives " << util::tshow(t);
    }
  }
  // "[func@gtk_init]": every alternative fails at "[", the word inside is a
  // parameter after its "@".
  expectParses({{"[func@gtk_init]", {L("[func"), Ref(ParamRef{"gtk_init"}), L("]")}}});
}

// The "#" forms are tried from the most specific down: "::" signal, ":" property, ".name()"
// virtual method, ".name" field, and last the bare type. A trailing "." with no name stays
// literal, and the type name stops at the first non-ASCII letter. "::" without "#" gives a
// LocalSignalRef and leaves the word before it literal. "%" and "@" need a name right after them,
// and a backslash is dropped so that the sigil it escapes stays literal.
TEST(SigilReferences, MostSpecificHashFormFirst) {
  expectParses({
      {"#GtkWidget::destroy", {Ref(OldSignalRef{"GtkWidget", "destroy"})}},
      {"#GtkWidget:visible", {Ref(OldPropertyRef{"GtkWidget", "visible"})}},
      {"#GtkWidget.snapshot()", {Ref(VMethodRef{"GtkWidget", "snapshot"})}},
      {"#GtkWidget.priv", {Ref(StructFieldRef{"GtkWidget", "priv"})}},
      {"#GtkWidget", {Ref(CTypeRef{"GtkWidget"})}},
      {"#GtkWidget.", {Ref(CTypeRef{"GtkWidget"}), L(".")}},
      {"#GtkW\u00efdget", {Ref(CTypeRef{"GtkW"}), L("\u00efdget")}},
      {"GtkWidget::destroy", {L("GtkWidget"), Ref(LocalSignalRef{"destroy"})}},
      {"::size-allocate.", {Ref(LocalSignalRef{"size-allocate"}), L(".")}},
      {"%TRUE, %NULL", {Ref(ConstantRef{"TRUE"}), L(", "), Ref(ConstantRef{"NULL"})}},
      {"foo%BAR", {L("foo"), Ref(ConstantRef{"BAR"})}},
      {"@user_data.", {Ref(ParamRef{"user_data"}), L(".")}},
      {"100% and # and @ alone", {L("100% and # and @ alone")}},
      {"\\@x \\%y \\#z", {L("@x %y #z")}},
  });
}

// The token loop relies on what no reference starts with: the later
// alternatives must still see these characters.
TEST(SymbolReferenceAlternatives, ContractOnFirstCharacters) {
  // The first reference alternative must be parseOldFunctionRef, so "name()" is tried before any
  // other reference form.
  const auto refs = symbolReferenceAlternatives();
  ASSERT_FALSE(refs.empty());
  EXPECT_EQ(refs.front().name, "parseOldFunctionRef");
  const auto all = tokenAlternatives();
  // The reference alternatives must be the leading part of tokenAlternatives, in the same order
  // and under the same names.
  for (size_t i = 0; i < refs.size(); ++i) {
    EXPECT_EQ(all[i].name, refs[i].name);
    // No reference may start with a byte of 0x80 or above, nor with a newline, a backslash, a
    // backtick, '|', '!' or '<'; the first sets are checked so that the later token alternatives
    // still get those characters.
    for (unsigned b = 0x80; b < 256; ++b) EXPECT_FALSE(refs[i].first.has(static_cast<unsigned char>(b))) << refs[i].name;
    for (const char c : std::string_view("\n\\`|!<")) EXPECT_FALSE(refs[i].first.has(static_cast<unsigned char>(c)));
  }
}

}  // namespace
}  // namespace corvane::doc
