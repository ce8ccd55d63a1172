/*
 * Tests the generation of interface modules. Each test builds an APIMap from the module_testing
 * helpers, runs genInterface through genInterfaceIn, and checks the rendered module text, the boot
 * text, the export list or the comment tokens. The cases are a non-GObject interface, which gets
 * its own class, a boxed-pointer instance and a property-skip marker. They also cover a GObject
 * interface's parent list and get-type import, the fatal error when such an interface has no
 * type-init function, and methods whose C symbol also belongs to a namespace function.
 */
#include "gen/types/interface_module.h"

#include <gtest/gtest.h>

#include "gen/module_fixture.h"

namespace corvane::gen {
namespace {

using namespace module_testing;

// The name must already be in apis, held as an interface; apis.at throws if it is missing. Its
// value is handed to genInterface inside genIn, which collects the resulting ModuleInfo.
ModuleInfo genInterfaceIn(const APIMap& apis, const Name& name) {
  const auto& i = apis.at(name).as<load::APIInterface>()->value;
  return genIn(apis, name, [&](CodeGen& cg) { genInterface(cg, name, i); });
}

// The top-level comment tokens of the module's code, one text per comment.
std::vector<std::string> comments(const ModuleInfo& m) {
  // Only the first line of each comment token is kept, so a multi-line comment adds just one
  // entry, and lines.at(0) throws on a comment with no lines.
  std::vector<std::string> out;
  for (const auto& token : m.moduleCode.tokens)
    if (const auto* c = token.as<codegen::CodeToken::Comment>()) out.push_back(c->lines.at(0));
  return out;
}

TEST(InterfaceModule, PlainInterfaceGetsItsOwnClass) {
  // No prerequisites and no type-init function, so this is the non-GObject form of an interface.
  gir::Interface plain = iface({}, std::nullopt);
  // A single property is enough to make the property-skip marker appear; the end of the test
  // removes it again.
  plain.ifProperties = {gir::Property{"size", gir::basic(gir::BasicType::TInt), {}, std::nullopt, std::nullopt,
                                      std::nullopt, std::nullopt, gir::Transfer::TransferNothing, {}, std::nullopt}};
  APIMap apis;
  apis.emplace(nm("Test", "Plain"), load::APIInterface{plain});
  const ModuleInfo m = genInterfaceIn(apis, nm("Test", "Plain"));
  const std::string t = text(m);
  // The first 35 characters cover the 20-character header "-- interface Plain \n" plus the first
  // 15 of the doc comment that follows.
  EXPECT_EQ(t.substr(0, 35), "-- interface Plain \n-- | Memory-man");
  // The class, its catch-all instance, the leak-warning BoxedPtr instance, the skip marker and the
  // overloading block must appear back to back, with these exact blank lines.
  EXPECT_TRUE(contains(t,
                       "-- | Type class for types which implement t'Plain'.\n"
                       "class (ManagedPtrNewtype o, O.IsDescendantOf Plain o) => IsPlain o\n"
                       "instance (ManagedPtrNewtype o, O.IsDescendantOf Plain o) => IsPlain o\n"
                       "-- XXX Wrapping a foreign struct/union with no known destructor or size, leak?\n"
                       "instance BoxedPtr Plain where\n"
                       "    boxedPtrCopy = return\n"
                       "    boxedPtrFree = \\_x -> return ()\n"
                       "\n"
                       "-- XXX Skipping property generation for non-GObject interface\n"
                       "\n"
                       "\n"
                       "#if defined(ENABLE_OVERLOADING)\n"));
  // Without a type-init function there is no GValue instance and no foreign import at all.
  EXPECT_FALSE(contains(t, "IsGValue"));
  EXPECT_FALSE(contains(t, "foreign import"));
  EXPECT_TRUE(contains(bootText(m), "class (ManagedPtrNewtype o, O.IsDescendantOf Plain o) => IsPlain o\n"
                                    "instance (ManagedPtrNewtype o, O.IsDescendantOf Plain o) => IsPlain o\n"));
  // The order is checked too: the type with its constructors, then the class, then the method
  // resolver.
  EXPECT_EQ(exportSymbols(m), (std::vector<std::string>{"Plain(..)", "IsPlain", "ResolvePlainMethod"}));

  // With the property list empty, the skip marker must vanish, so it is tied to there being at
  // least one property.
  plain.ifProperties.clear();
  apis.insert_or_assign(nm("Test", "Plain"), load::APIInterface{plain});
  EXPECT_FALSE(contains(text(genInterfaceIn(apis, nm("Test", "Plain"))), "Skipping property"));
}

TEST(InterfaceModule, GObjectInterfaceListsEachAncestorOnce) {
  APIMap apis = gobjectRoots();
  apis.emplace(nm("Gtk", "Widget"), load::APIObject{object(nm("GObject", "InitiallyUnowned"))});
  // Plain has neither prerequisites nor a type-init function, so it is not GObject-derived.
  apis.emplace(nm("Gtk", "Plain"), load::APIInterface{iface({})});
  apis.emplace(nm("Gtk", "Editable"),
               load::APIInterface{iface({nm("Gtk", "Plain"), nm("Gtk", "Widget"), nm("GObject", "Object")},
                                        "gtk_editable_get_type")});
  const std::string t = text(genInterfaceIn(apis, nm("Gtk", "Editable")));
  // Plain is left out, and Object appears once although it is both named directly and an ancestor
  // of Widget.
  EXPECT_TRUE(contains(t, "type instance O.ParentTypes Editable = '[Gtk.Widget.Widget, GObject.Object.Object]\n"));
  EXPECT_TRUE(contains(t, "foreign import ccall \"gtk_editable_get_type\"\n"));
  EXPECT_TRUE(contains(t, "then P.Just <$> B.ManagedPtr.newObject Editable ptr\n"));
  // The GObject form of the class carries no ManagedPtrNewtype constraint.
  EXPECT_FALSE(contains(t, "ManagedPtrNewtype o"));
}

TEST(InterfaceModule, GObjectInterfaceWithoutTypeInitEndsTheRun) {
  APIMap apis = gobjectRoots();
  apis.emplace(nm("Gtk", "Editable"), load::APIInterface{iface({nm("GObject", "Object")}, std::nullopt)});
  EXPECT_EQ(fatalText([&] { genInterfaceIn(apis, nm("Gtk", "Editable")); }),
            "GObject derived interface without a type!");
}

// All three methods are unresolvable. Only "shared" has a loaded namespace function with the same
// symbol that has not been moved. "moved" has one that is moved to Other, and "own" has none.
TEST(InterfaceModule, MethodsThatAreNamespaceFunctionsAreSkipped) {
  gir::Interface i = iface({}, std::nullopt);
  i.ifMethods = {unresolvable(method(nm("Test", "shared"), "test_shared")),
                 unresolvable(method(nm("Test", "moved"), "test_moved")),
                 unresolvable(method(nm("Test", "own"), "test_own"))};
  APIMap apis;
  apis.emplace(nm("Test", "Iface"), load::APIInterface{i});
  apis.emplace(nm("Test", "shared"), load::APIFunction{function("test_shared")});
  apis.emplace(nm("Test", "moved"), load::APIFunction{function("test_moved", "Other.moved")});
  const ModuleInfo m = genInterfaceIn(apis, nm("Test", "Iface"));
  // The failures are comment tokens, each followed by the error.
  auto error = [](const std::string& symbol) {
    // Dropping the first three characters and the last one turns the rendered comment into the
    // text a token holds: for "-- X\n" (length 5), substr(3, 1) gives "X".
    const std::string comment = unresolvedComment(symbol, "Test");
    return comment.substr(3, comment.size() - 4);
  };
  // "moved" and "own" fail in declaration order, each with a marker followed by its error. A moved
  // namespace function does not count as one here.
  EXPECT_EQ(comments(m), (std::vector<std::string>{"XXX Could not generate method Iface::moved", error("test_moved"),
                                                   "XXX Could not generate method Iface::own", error("test_own")}));
  // Skipped without a trace, though the method list still names it.
  EXPECT_FALSE(contains(text(m), "Iface::shared"));
  EXPECT_TRUE(contains(text(m), "    ResolveIfaceMethod \"shared\" o = IfaceSharedMethodInfo\n"));
}

}  // namespace
}  // namespace corvane::gen
