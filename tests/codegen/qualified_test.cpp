/*
 * Tests two things. The first is how a reference is written in generated code: bare inside its own
 * module, or prefixed with the module path of the other module that defines it, with each such
 * module added to the generator's qualified imports and each other namespace added to its
 * dependencies. The second is how GObject ancestry is answered by following parents and
 * prerequisites through the API map. Each generator gathers imports and dependencies across calls,
 * so checks of those sets depend on the calls made before them.
 */
#include "codegen/qualified.h"

#include <gtest/gtest.h>

#include "api_builders.h"
#include "codegen/gobject.h"
#include "util/errors.h"

using namespace corvane::codegen;
using namespace corvane::test_support;
using corvane::util::FatalError;

namespace {

// The API map that the qualification tests look names up in; a name missing from it, such as
// Gtk.Nope, makes lookups fail fatally.
APIMap references() {
  return {
      {nm("Gtk", "Widget"), object({})},
      {nm("Gtk", "Window"), object({})},
      {nm("GLib", "Variant"), structAPI("GVariant")},
      {nm("GLib", "major_version"), constant("GLIB_MAJOR_VERSION")},
      {nm("Gtk", "init"), function("gtk_init")},
  };
}

class QualifiedTest : public ::testing::Test {
 protected:
  CodeGenConfig cfg = makeCodeGenConfig(config("Gtk"), references());
  // The generator sits in Gtk.Objects.Button, so every Gtk entry referenced here lives in another
  // module and comes out qualified.
  CodeGen cg{cfg, toModulePath("Gtk.Objects.Button")};
};

}  // namespace

TEST_F(QualifiedTest, ReferencesFromAnotherModule) {
  EXPECT_EQ(classConstraint(cg, nm("Gtk", "Widget")), "Gtk.Widget.IsWidget");
  EXPECT_EQ(safeCast(cg, nm("Gtk", "Widget")), "Gtk.Widget.toWidget");
  EXPECT_EQ(signalInfoName(cg, nm("Gtk", "Widget"), signal("size-allocate")),
            "Gtk.Widget.WidgetSizeAllocateSignalInfo");
  EXPECT_EQ(typeConstraint(cg, gir::interfaceType("Gtk", "Window")), "Gtk.Window.IsWindow");
  // References to Gtk entries have added no dependency so far, since Gtk is the configured
  // namespace; the GLib reference below is the first to add one.
  EXPECT_TRUE(cg.getDeps().empty());
  EXPECT_EQ(qualifiedSymbol(cg, "Foo", nm("GLib", "Variant")), "GLib.Variant.Foo");
  EXPECT_EQ(cg.getDeps(), std::set<std::string>{"GLib"});
  // A constant is placed in its namespace's Constants module with its first letter upper-cased:
  // major_version becomes Major_version.
  EXPECT_EQ(qualifiedAPI(cg, constant("X"), nm("GLib", "major_version")), "GLib.Constants.Major_version");
  // A function is placed in the Functions module with its name unchanged.
  EXPECT_EQ(qualifiedAPI(cg, function("gtk_init"), nm("Gtk", "init")), "Gtk.Functions.init");
  EXPECT_EQ(qualifiedAPI(cg, object({}), nm("Gtk", "Window")), "Gtk.Window.Window");
  // Each module appears once even when several calls referenced it: the Widget module was used by
  // four of the calls above.
  EXPECT_EQ(cg.module().qualifiedImports,
            (std::set<ModulePath>{toModulePath("Gtk.Objects.Widget"), toModulePath("Gtk.Objects.Window"),
                                  toModulePath("GLib.Structs.Variant"), toModulePath("GLib.Constants"),
                                  toModulePath("Gtk.Functions")}));
}

TEST_F(QualifiedTest, ReferencesInsideTheOwnModule) {
  CodeGen own{cfg, toModulePath("Gtk.Objects.Widget")};
  // Inside its own module, Widget's class constraint is unqualified and needs no import.
  EXPECT_EQ(classConstraint(own, nm("Gtk", "Widget")), "IsWidget");
  EXPECT_TRUE(own.module().qualifiedImports.empty());
  // Another namespace is registered even for the module's own path.
  EXPECT_EQ(qualified(own, toModulePath("Gtk.Objects.Widget"), nm("GLib", "x")), "x");
  EXPECT_EQ(own.getDeps(), std::set<std::string>{"GLib"});
  // Two references to the same other module, Gtk.Foo, leave a single import; the reference to the
  // module's own path above added none.
  EXPECT_EQ(qualified(own, toModulePath("Gtk.Foo"), nm("Gtk", "y")), "Gtk.Foo.y");
  EXPECT_EQ(qualified(own, toModulePath("Gtk.Foo"), nm("Gtk", "z")), "Gtk.Foo.z");
  EXPECT_EQ(own.module().qualifiedImports.size(), 1u);
}

TEST_F(QualifiedTest, LinksAndFailures) {
  // The link is built from the package in the test config and the entry's module path, with dots
  // turned into dashes.
  EXPECT_EQ(hackageModuleLink(cg, nm("Gtk", "Window")),
            "https://hackage.haskell.org/package/gi-test-1.2.3/docs/GI-Gtk-Objects-Window.html");
  // Building a link records no import.
  EXPECT_TRUE(cg.module().qualifiedImports.empty());
  // A type constraint is only defined for interface types; a basic type fails fatally, and the
  // error shows the type.
  EXPECT_EQ(fatalText([&] { typeConstraint(cg, gir::basic(gir::BasicType::TInt)); }),
            "Class constraint for non-interface type: TBasicType TInt");
  EXPECT_NE(fatalText([&] { classConstraint(cg, nm("Gtk", "Nope")); })
                .find("couldn't find API description for Gtk.Nope"),
            std::string::npos);
  EXPECT_NE(fatalText([&] { hackageModuleLink(cg, nm("Gtk", "Nope")); }).find("Gtk.Nope"), std::string::npos);
  // For this struct entry, the underscored name variant_type becomes VariantType.
  EXPECT_EQ(normalizedAPIName(structAPI(std::nullopt), nm("GLib", "variant_type")), nm("GLib", "VariantType"));
}

namespace {

// Parent chains and prerequisite lists for the ancestry tests, including an object whose parent is
// a struct, a missing entry, a two-object loop and an interface that requires itself.
APIMap ancestry() {
  return {
      {nm("GObject", "Object"), object({})},
      {nm("Gtk", "Widget"), object({.parent = nm("GObject", "Object")})},
      {nm("Gtk", "Button"), object({.parent = nm("Gtk", "Widget")})},
      {nm("Gtk", "Root"), object({})},
      {nm("Gtk", "OnStruct"), object({.parent = nm("Gtk", "S")})},
      {nm("Gtk", "S"), structAPI(std::nullopt)},
      {nm("Gtk", "Plain"), interface({})},
      {nm("Gtk", "NotG"), interface({.prerequisites = {nm("Gtk", "Root")}})},
      {nm("Gtk", "Either"), interface({.prerequisites = {nm("Gtk", "NotG"), nm("Gtk", "Button")}})},
      {nm("Gtk", "Broken"), interface({.prerequisites = {nm("Gtk", "Button"), nm("Gtk", "Missing")}})},
      {nm("Gtk", "DeepBroken"), interface({.prerequisites = {nm("Gtk", "Button"), nm("Gtk", "BadParent")}})},
      {nm("Gtk", "BadParent"), object({.parent = nm("Gtk", "Missing")})},
      {nm("Gtk", "LoopA"), object({.parent = nm("Gtk", "LoopB")})},
      {nm("Gtk", "LoopB"), object({.parent = nm("Gtk", "LoopA")})},
      {nm("Gtk", "SelfReq"), interface({.prerequisites = {nm("Gtk", "SelfReq")}})},
  };
}

}  // namespace

TEST(GObjectAncestry, Answers) {
  const CodeGenConfig cfg = makeCodeGenConfig(config("Gtk"), ancestry());
  const CodeGen cg(cfg, toModulePath("Gtk"));
  // Button and Widget reach GObject.Object through their parents. Either counts because one of its
  // prerequisites, Button, does. NotG does not count, since its only prerequisite, Root, has no
  // parent.
  const std::pair<const char*, bool> cases[] = {
      {"Button", true}, {"Widget", true},   {"Root", false},   {"OnStruct", false},
      {"Plain", false}, {"NotG", false},    {"Either", true},  {"S", false},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(nameIsGObject(cg, nm("Gtk", name)), expected) << name;
    EXPECT_EQ(isGObject(cg, gir::interfaceType("Gtk", name)), expected) << name;
  }
  EXPECT_TRUE(isGObject(cg, gir::interfaceType("GObject", "Object")));
  // The search succeeds at once when the name sought is the entry's own name.
  EXPECT_TRUE(apiDoParentSearch(cg, nm("Gtk", "S"), nm("Gtk", "S"), structAPI(std::nullopt)));
  EXPECT_TRUE(apiDoParentSearch(cg, nm("Gtk", "Widget"), nm("Gtk", "Button"), cg.findAPIByName(nm("Gtk", "Button"))));
  // Types other than interfaces are not looked up.
  const CodeGenConfig empty = makeCodeGenConfig(config("Gtk"), {});
  const CodeGen none(empty, toModulePath("Gtk"));
  EXPECT_FALSE(isGObject(none, gir::basic(gir::BasicType::TUTF8)));
  EXPECT_FALSE(isGObject(none, gir::Type(gir::TGList{gir::interfaceType("Gtk", "Widget")})));
  // Even GObject.Object must be found in the map; with an empty map the lookup fails fatally.
  EXPECT_THROW(isGObject(none, gir::interfaceType("GObject", "Object")), FatalError);
}

TEST(GObjectAncestry, MissingEntriesAndCyclesEndTheRun) {
  const CodeGenConfig cfg = makeCodeGenConfig(config("Gtk"), ancestry());
  const CodeGen cg(cfg, toModulePath("Gtk"));
  // Every prerequisite is looked up, and searched, even after one reached the root.
  EXPECT_NE(fatalText([&] { nameIsGObject(cg, nm("Gtk", "Broken")); }).find("Gtk.Missing"), std::string::npos);
  EXPECT_NE(fatalText([&] { nameIsGObject(cg, nm("Gtk", "DeepBroken")); }).find("Gtk.Missing"), std::string::npos);
  // LoopA's parent chain leads back to LoopA, so the search ends with a cycle error that names the
  // entry asked about.
  EXPECT_EQ(fatalText([&] { nameIsGObject(cg, nm("Gtk", "LoopA")); }),
            "Cycle in the parents or prerequisites of Gtk.LoopA");
  EXPECT_EQ(fatalText([&] { nameIsGObject(cg, nm("Gtk", "SelfReq")); }),
            "Cycle in the parents or prerequisites of Gtk.SelfReq");
}
