/*
 * Table-driven tests of how identifiers become Haskell names. They cover camel-casing, sanitizing,
 * and upper and lower names that get the namespace in front when needed. They also cover escaping
 * reserved words and preprocessor macro names in function, argument and foreign import names, and
 * building callback helper names. The remaining tests build, print and order module paths and
 * check which module each API kind lives in. Each row prints its input on failure, so a broken
 * case can be found in the table.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "api_builders.h"
#include "codegen/module_path.h"
#include "codegen/symbol_naming.h"
#include "util/errors.h"

using namespace corvane::codegen;
using namespace corvane::test_support;
using corvane::util::FatalError;

TEST(CamelCase, UnderscoresAndHyphens) {
  struct Case {
    const char* in;
    const char* underscores;
    const char* hyphens;
  };
  // For example, "foo__bar" under underscores gives "Foo_Bar": one "_" of the pair survives and
  // the next letter is capitalized. The empty string gives "_" for underscores but "" for hyphens,
  // and é is uppercased to É.
  const Case cases[] = {
      {"foo_bar", "FooBar", "Foo_bar"},    {"foo__bar", "Foo_Bar", "Foo__bar"},
      {"_foo", "_Foo", "_foo"},            {"foo_", "Foo_", "Foo_"},
      {"_", "__", "_"},                    {"", "_", ""},
      {"gtk_2d_x", "Gtk2dX", "Gtk_2d_x"},  {"size-allocate", "Size-allocate", "SizeAllocate"},
      {"-a--b-", "-a--b-", "AB"},          {"\u00e9t\u00e9_\u00e0", "\u00c9t\u00e9\u00c0", "\u00c9t\u00e9_\u00e0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(underscoresToCamelCase(c.in), c.underscores) << c.in;
    EXPECT_EQ(hyphensToCamelCase(c.in), c.hyphens) << c.in;
  }
}

TEST(Naming, SanitizeUpperAndLowerNames) {
  struct Case {
    const char* ns;
    const char* name;
    const char* sanitized;
    const char* upper;
    const char* lower;
  };
  // sanitize moves leading underscores to the end ("_private" to "private_"). When the result does
  // not start with a letter, upperName and lowerName put the namespace in front, as in
  // "2BUTTON_PRESS" becoming "Gdk2BUTTONPRESS" or "__" becoming "gtk__".
  const Case cases[] = {
      {"Gtk", "window", "window", "Window", "window"},
      {"Gtk", "widget_class", "widget_class", "WidgetClass", "widgetClass"},
      {"Gtk", "_private", "private_", "Private_", "private_"},
      {"Gtk", "__init", "init__", "Init__", "init__"},
      {"Gtk", "foo__bar", "foo__bar", "Foo_Bar", "foo_Bar"},
      {"Gdk", "2BUTTON_PRESS", "2BUTTON_PRESS", "Gdk2BUTTONPRESS", "gdk2BUTTONPRESS"},
      {"Gtk", "__", "__", "Gtk__", "gtk__"},
      {"Gtk", "type", "type", "Type", "type"},
      {"Gtk", "_2d", "2d_", "Gtk2d", "gtk2d"},
      {"Gtk", "\u00e9tat", "\u00e9tat", "\u00c9tat", "\u00e9tat"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sanitize(c.name), c.sanitized) << c.name;
    EXPECT_EQ(upperName(nm(c.ns, c.name)), c.upper) << c.name;
    EXPECT_EQ(lowerName(nm(c.ns, c.name)), c.lower) << c.name;
  }
  EXPECT_EQ(sanitize(""), "");
  // sanitize keeps the empty string empty, but lowerSymbol turns it into "_", and upperName or
  // lowerName on an empty name is a FatalError.
  EXPECT_EQ(lowerSymbol(""), "_");
  EXPECT_EQ(lowerSymbol("gtk_widget_show"), "gtkWidgetShow");
  EXPECT_THROW(upperName(nm("Gtk", "")), FatalError);
  EXPECT_THROW(lowerName(nm("Gtk", "")), FatalError);
}

// Every reserved word of Haskell, and only those, gets a trailing "_" as a
// function name; method wrappers, named after owner and method, never are one.
TEST(Naming, FunctionNamesEscapeReservedWords) {
  for (const char* word : {"case", "class", "data", "default", "deriving", "do", "else", "foreign", "if", "import", "in",
                           "infix", "infixl", "infixr", "instance", "let", "module", "newtype", "of", "then", "type",
                           "where"}) {
    EXPECT_TRUE(isHaskellKeyword(word)) << word;
    EXPECT_EQ(functionName(nm("Gtk", word)), std::string(word) + "_");
  }
  // Names that only become keywords after lowering or sanitizing are escaped too ("Type",
  // "_type"); "forall" is not in the reserved list and stays as it is.
  for (const auto& [name, out] : std::vector<std::pair<std::string, std::string>>{
           {"Type", "type_"}, {"_type", "type_"}, {"type_", "type_"}, {"forall", "forall"}, {"types", "types"},
           {"Widget_class", "widgetClass"}, {"main_context_default", "mainContextDefault"}}) {
    EXPECT_EQ(functionName(nm("Gtk", name)), out) << name;
  }
}

TEST(Naming, SignalNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"size-allocate", "sizeAllocate"}, {"notify", "notify"}, {"Changed-value", "ChangedValue"},
      {"-foo", "Foo"},                   {"a--b", "aB"},       {"", ""},
  };
  // Hyphens split words and only later words are capitalized, so "Changed-value" keeps its capital
  // C, "-foo" gives "Foo" and "" stays empty.
  for (const auto& [in, out] : cases) EXPECT_EQ(signalHaskellName(in), out) << in;
}

TEST(Naming, EscapedArgumentNames) {
  // Besides keywords, some other names get extra underscores, such as "mapM" and "when". The last
  // rows show macro-like names being escaped as well, e.g. "VERSION_base" gives "vERSIONBase".
  const std::pair<const char*, const char*> cases[] = {
      {"user_data", "userData"}, {"type", "type_"},        {"in", "in_"},          {"in_", "in_"},
      {"mapM", "mapM__"},        {"mapM_", "mapM___"},     {"map_m", "mapM__"},    {"Result", "result_"},
      {"_", "_'"},               {"_foo", "_foo"},         {"__x", "__x"},         {"", "_"},
      {"set__value", "set_Value_"}, {"get_", "get__"},     {"set_value", "setValue"}, {"x1_y", "x1Y"},
      {"default", "default_"},   {"when", "when_"},        {"size_of", "sizeOf_"}, {"Type", "type_"},
      {"class", "class_"},       {"of", "of_"},            {"infixl", "infixl_"},  {"forall", "forall"},
      // Names the preprocessor would expand.
      {"__LINE__", "__LINE___"}, {"__ASSEMBLER__", "__ASSEMBLER___"}, {"linux__HOST__OS", "linux_HOST_OS_"},
      {"VERSION_base", "vERSIONBase"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(escapedArgCName(in), out) << in;
  // escapedArgName uses the Arg's name, so "from_enum" gives "fromEnum_" just as the string form
  // would.
  const gir::Arg arg{"from_enum", gir::basic(gir::BasicType::TInt), std::nullopt, gir::Direction::DirectionIn,
                     false, {}, gir::Scope::ScopeTypeInvalid, -1, -1, false, false, gir::Transfer::TransferNothing};
  EXPECT_EQ(escapedArgName(arg), "fromEnum_");
}

// Haskell variables that name no macro: the symbol itself, or its escaped
// bytes after "_'", which no symbol of the first form gives.
TEST(Naming, ForeignImportNames) {
  // A character not kept as is becomes "'" plus its byte value in hex, so "-" gives '2d and "_"
  // gives '5f, after a "_'" marker. For example, "fz-get" gives "_'fz'2dget", and "type" and ""
  // also take the escaped form.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"", "gtk_widget_show", "gtk_widget_show"},
      {"c_", "gtk_widget_get_type", "c_gtk_widget_get_type"},
      {"_", "XFree", "_XFree"},
      {"", "fz-get", "_'fz'2dget"},
      {"", "Foo_bar", "_'Foo'5fbar"},
      {"", "__LINE__", "_''5f'5fLINE'5f'5f"},
      {"", "linux_HOST_OS", "_'linux'5fHOST'5fOS"},
      {"c_", "x86_64_HOST_ARCH", "c__'x86'5f64'5fHOST'5fARCH"},
      {"", "type", "_'type"},
      {"c_", "\xc3\xa9t\xc3\xa9", "c__''c3'a9t'c3'a9"},
      {"", "", "_'"},
  };
  for (const auto& [prefix, symbol, name] : cases) EXPECT_EQ(foreignImportName(prefix, symbol), name) << symbol;
}

TEST(Naming, CallbackItems) {
  // Each helper name decorates the last dotted part and keeps the qualifier, e.g. "A.T" gives
  // "A.drop_closures_T".
  EXPECT_EQ(callbackCType("GI.Gtk.Callbacks.TickCallback"), "GI.Gtk.Callbacks.C_TickCallback");
  EXPECT_EQ(callbackHTypeWithClosures("TickCallback"), "TickCallback_WithClosures");
  EXPECT_EQ(callbackHTypeWithClosures("Gtk.TickCallback"), "Gtk.TickCallback_WithClosures");
  EXPECT_EQ(callbackWrapperAllocator("GI.Gtk.Callbacks.TickCallback"), "GI.Gtk.Callbacks.mk_TickCallback");
  EXPECT_EQ(callbackDynamicWrapper("T"), "dynamic_T");
  EXPECT_EQ(callbackHaskellToForeign("T"), "wrap_T");
  EXPECT_EQ(callbackHaskellToForeignWithClosures("T"), "with_closures_T");
  EXPECT_EQ(callbackDropClosures("A.T"), "A.drop_closures_T");
  EXPECT_EQ(callbackClosureGenerator("T"), "genClosure_T");
  EXPECT_EQ(haddockAttrAnchor, "g:attr:");
  EXPECT_EQ(haddockSignalAnchor, "g:signal:");
}

namespace {
ModulePath mp(std::vector<std::string> c) { return ModulePath{std::move(c)}; }
}  // namespace

TEST(ModulePaths, BuildingAndPrinting) {
  // Each dotted component is capitalized and empty ones are kept, so "a..b" has three components
  // and "" has one empty component.
  EXPECT_EQ(toModulePath("gtk.window"), mp({"Gtk", "Window"}));
  EXPECT_EQ(toModulePath("a..b"), mp({"A", "", "B"}));
  EXPECT_EQ(toModulePath(""), mp({""}));
  EXPECT_EQ(toModulePath(".x."), mp({"", "X", ""}));
  EXPECT_EQ(mp({"Gtk"}) / "objects.window", mp({"Gtk", "Objects", "Window"}));
  EXPECT_EQ(mp({"Gtk"}) / "", mp({"Gtk", ""}));
  EXPECT_EQ(mp({"A"}) + mp({"B", "C"}), mp({"A", "B", "C"}));
  EXPECT_EQ(dotModulePath(mp({})), "");
  // An empty path and a path of one empty component both print as "".
  EXPECT_EQ(dotModulePath(mp({""})), "");
  EXPECT_EQ(dotModulePath(mp({"", "A", ""})), ".A.");
  EXPECT_EQ(fullModuleName(mp({"Gtk", "Objects", "Button"})), "GI.Gtk.Objects.Button");
  // Every full module name is prefixed with GI, so the empty path gives just "GI".
  EXPECT_EQ(fullModuleName(mp({})), "GI");
}

TEST(ModulePaths, QualifiedAliases) {
  // Only three-component paths with a capitalized Objects, Interfaces, Structs or Unions in the
  // middle lose that middle part; shorter, longer or lowercase forms print unchanged.
  const std::pair<ModulePath, const char*> cases[] = {
      {mp({}), ""},
      {mp({"gtk"}), "gtk"},
      {mp({"Gtk", "Objects", "Window"}), "Gtk.Window"},
      {mp({"Gtk", "Interfaces", "Widget"}), "Gtk.Widget"},
      {mp({"Gtk", "Structs", "Rectangle"}), "Gtk.Rectangle"},
      {mp({"Gtk", "Unions", "Event"}), "Gtk.Event"},
      {mp({"Gtk", "Callbacks"}), "Gtk.Callbacks"},
      {mp({"Gtk", "Objects"}), "Gtk.Objects"},
      {mp({"Gtk", "Objects", "Window", "Extra"}), "Gtk.Objects.Window.Extra"},
      {mp({"Gtk", "objects", "Window"}), "Gtk.objects.Window"},
  };
  for (const auto& [path, alias] : cases) EXPECT_EQ(qualifiedModuleName(path), alias) << dotModulePath(path);
}

TEST(ModulePaths, OrderComponentWiseWithPrefixFirst) {
  // Comparison goes component by component, and a prefix sorts first. Characters compare by byte
  // value, so "Z" is less than "a" and "GLib" is less than "Gtk" because 'L' is less than 't'.
  EXPECT_LT(mp({"Gtk"}), mp({"Gtk", "A"}));
  EXPECT_LT(mp({"Gtk", "Z"}), mp({"Gtk", "a"}));
  EXPECT_LT(mp({"GLib", "Structs", "Variant"}), mp({"Gtk", "Callbacks"}));
  EXPECT_LT(mp({}), mp({""}));
}

TEST(ModuleLocations, ByKind) {
  struct Case {
    gir::Name name;
    corvane::load::API api;
    const char* sub;
    const char* tree;
    const char* full;
  };
  // Constants, functions, callbacks, enums and flags share one submodule per kind, while
  // interfaces, objects, structs and unions get one submodule each, named in camel case
  // ("Variant_type" gives "VariantType"). The namespace is capitalized, so "gio" gives "Gio".
  const Case cases[] = {
      {nm("GLib", "MAJOR_VERSION"), constant("GLIB_MAJOR_VERSION"), "Constants", "GLib.Constants",
       "GI.GLib.Constants"},
      {nm("Gtk", "init"), function("gtk_init"), "Functions", "Gtk.Functions", "GI.Gtk.Functions"},
      {nm("Gtk", "TickCallback"), callback("GtkTickCallback"), "Callbacks", "Gtk.Callbacks", "GI.Gtk.Callbacks"},
      {nm("Gtk", "Orientation"), enumAPI("GtkOrientation", {}), "Enums", "Gtk.Enums", "GI.Gtk.Enums"},
      {nm("Gdk", "ModifierType"), flagsAPI("GdkModifierType", {}), "Flags", "Gdk.Flags", "GI.Gdk.Flags"},
      {nm("Gtk", "Buildable"), interface({}), "Interfaces.Buildable", "Gtk.Interfaces.Buildable",
       "GI.Gtk.Interfaces.Buildable"},
      {nm("Gtk", "Window"), object({}), "Objects.Window", "Gtk.Objects.Window", "GI.Gtk.Objects.Window"},
      {nm("GLib", "Variant_type"), structAPI(std::nullopt), "Structs.VariantType", "GLib.Structs.VariantType",
       "GI.GLib.Structs.VariantType"},
      {nm("Gdk", "Event"), unionAPI(std::nullopt), "Unions.Event", "Gdk.Unions.Event", "GI.Gdk.Unions.Event"},
      {nm("gio", "Application"), object({}), "Objects.Application", "Gio.Objects.Application",
       "GI.Gio.Objects.Application"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dotModulePath(submoduleLocation(c.name, c.api)), c.sub) << c.full;
    EXPECT_EQ(dotModulePath(moduleTreePath(c.name, c.api)), c.tree) << c.full;
    EXPECT_EQ(dotModulePath(moduleLocation(c.name, c.api)), c.full) << c.full;
  }
  // An empty name fails for an object, whose module is named after it, but a function's module is
  // Functions whatever its name.
  EXPECT_THROW(submoduleLocation(nm("Gtk", ""), object({})), FatalError);
  EXPECT_EQ(dotModulePath(moduleLocation(nm("Gtk", ""), function("f"))), "GI.Gtk.Functions");
}
