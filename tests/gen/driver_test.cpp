/*
 * Tests the driver's two stages: fixedAPIs, which runs the fix-ups over the loaded entries and
 * extracts field callbacks, and genModule, which walks the fixed entries into a tree of
 * submodules. Hand-built maps check how extracted callbacks are named, how a renamed or colliding
 * name is resolved, and where each kind of entry lands. Installed GLib and GObject namespaces then
 * run the whole road from loading to the module tree. genNamespace renders a namespace from two
 * maps: one for lookups and one for the walk. sub lets tests look up a submodule and also assert
 * that it is absent.
 */
#include "gen/driver.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "gen/callable_fixture.h"
#include "codegen/module_tree.h"
#include "gen/module_fixture.h"

namespace corvane::gen {
namespace {

using namespace module_testing;
using callable_testing::loadNamespace;

const gir::Type kPtr = gir::basic(gir::BasicType::TPtr);

// A callback whose last argument is user data pointing at itself, so that
// the fix-ups visibly change it.
gir::Callback userDataCallback() {
  // A gpointer in-argument whose closure is 0, its own index as the only argument, which is the
  // shape the fix-ups mark as callback user data.
  gir::Arg data{"data", kPtr,  std::nullopt, gir::Direction::DirectionIn, false, {}, gir::Scope::ScopeTypeInvalid,
                0,      -1,    false,        false,                        gir::Transfer::TransferNothing};
  return gir::Callback{callable({data}), std::nullopt, {}};
}

load::API structWithCallbackField(const std::string& field) {
  gir::Struct s = record();
  // The field carries its callback inline under a placeholder interface type; fixedAPIs names the
  // extracted callback after struct and field, so field free_func of Bar gives
  // BarFreeFuncFieldCallback.
  s.structFields.push_back(gir::Field{field, true, gir::interfaceType("Test", "Unused"), true, userDataCallback(),
                                      int64_t{0}, {}, {}, std::nullopt});
  return load::APIStruct{s};
}

load::API constant() {
  return load::APIConst{gir::Constant{gir::basic(gir::BasicType::TInt), "1", "T", {}, std::nullopt}};
}

bool hasUserData(const load::API& api) {
  // Reads whether the fix-ups marked the callback's first argument as user data.
  return api.as<load::APICallback>()->value.cbCallable.args.at(0).argCallbackUserData;
}

TEST(FixedAPIs, FieldCallbacksOfTheMainNamespaceAndFixedEntries) {
  APIMap main;
  main.emplace(nm("Test", "Foo"), structWithCallbackField("notify"));
  main.emplace(nm("Test", "Bar"), structWithCallbackField("free_func"));
  // The expected callback list has no entry for this struct's field.
  main.emplace(nm("Test", "FooPrivate"), structWithCallbackField("hidden"));
  // Named like the field callback of Bar: the entry wins.
  main.emplace(nm("Test", "BarFreeFuncFieldCallback"), constant());
  // lower does not start with an upper-case letter, so it is renamed C'lower, and its old name is
  // gone from both views.
  main.emplace(nm("Test", "lower"), constant());
  // The name that lower takes, held by an entry before it in name order:
  // the later result, the renamed constant, replaces it.
  main.emplace(nm("Test", "C'lower"), load::APIStruct{record()});
  // loaded also holds a dependency's struct and callback: the dependency's struct field yields no
  // extracted callback, but its callback still goes through the fix-ups.
  APIMap loaded = main;
  loaded.emplace(nm("Dep", "Baz"), structWithCallbackField("notify"));
  loaded.emplace(nm("Dep", "cb"), load::APICallback{userDataCallback()});

  const FixedAPIs fixed = fixedAPIs(loaded, main);
  std::vector<Name> callbackNames;
  // Field callbacks come out in name order, so Bar's comes before Foo's.
  for (const auto& [name, api] : fixed.fieldCallbacks) {
    callbackNames.push_back(name);
    EXPECT_TRUE(hasUserData(api)) << "field callbacks pass the fix-ups";
  }
  EXPECT_EQ(callbackNames,
            (std::vector<Name>{nm("Test", "BarFreeFuncFieldCallback"), nm("Test", "FooNotifyFieldCallback")}));

  // Both views see the same result: the constant keeps its name against the extracted callback,
  // and Foo's extracted callback is added as an entry.
  for (const APIMap* view : {&fixed.loaded, &fixed.main}) {
    EXPECT_TRUE(view->at(nm("Test", "BarFreeFuncFieldCallback")).is<load::APIConst>());
    EXPECT_TRUE(view->at(nm("Test", "FooNotifyFieldCallback")).is<load::APICallback>());
    EXPECT_TRUE(view->at(nm("Test", "C'lower")).is<load::APIConst>());
    EXPECT_FALSE(view->count(nm("Test", "lower")));
    // The struct keeps its field type in the views; the walk retypes it.
    EXPECT_EQ(view->at(nm("Test", "Foo")).as<load::APIStruct>()->value.structFields.at(0).fieldType,
              gir::interfaceType("Test", "Unused"));
  }
  EXPECT_TRUE(hasUserData(fixed.loaded.at(nm("Dep", "cb"))));
  EXPECT_FALSE(fixed.loaded.count(nm("Dep", "BazNotifyFieldCallback")));
  // Dependency entries stay out of the main view.
  EXPECT_FALSE(fixed.main.count(nm("Dep", "cb")));
}

// loaded is what lookups see during generation and main is what is walked into modules; the tree
// is rooted at the module named after ns.
ModuleInfo genNamespace(const std::string& ns, const APIMap& loaded, const APIMap& main) {
  return codegen::genCode(testConfig(ns), loaded, codegen::toModulePath(ns),
                          [&](CodeGen& cg) { genModule(cg, main); });
}

// Gives nullptr when there is no such submodule, so tests can assert its absence.
const ModuleInfo* sub(const ModuleInfo& m, const std::string& key) {
  const auto it = m.submodules.find(key);
  return it == m.submodules.end() ? nullptr : &*it->second;
}

TEST(GenModule, EmptyNamespaceHasOnlyTheTopModule) {
  const ModuleInfo top = genNamespace("Test", {}, {});
  // With no entries only the base import is rendered, and the single export re-exports
  // Data.GI.Base.
  EXPECT_EQ(text(top), "import Data.GI.Base\n");
  ASSERT_EQ(top.moduleExports.size(), 1u);
  EXPECT_EQ(top.moduleExports[0], (codegen::Export{codegen::ExportModule{}, "Data.GI.Base", {}}));
  EXPECT_TRUE(top.submodules.empty());
}

TEST(GenModule, WalksTheFixedEntriesIntoTheirModules) {
  APIMap main;
  main.emplace(nm("GLib", "List"), load::APIStruct{record()});
  main.emplace(nm("GLib", "Variant"), load::APIStruct{record()});
  main.emplace(nm("GLib", "HashTable"), load::APIStruct{record()});
  main.emplace(nm("GLib", "ClassPrivate"), load::APIStruct{record()});
  main.emplace(nm("GLib", "Date"), load::APIStruct{record()});
  main.emplace(nm("Other", "List"), load::APIStruct{record()});
  main.emplace(nm("GLib", "a_first"), load::APIFunction{function("g_a_first")});
  // A function moved elsewhere must leave no block in Functions.
  main.emplace(nm("GLib", "b_moved"), load::APIFunction{function("g_b_moved", "Other.b")});
  main.emplace(nm("GLib", "c_last"), load::APIFunction{function("g_c_last")});
  main.emplace(nm("GLib", "Source"), structWithCallbackField("prepare"));
  // A method whose result is a field callback: lookups see the callbacks.
  gir::Object thing = object(std::nullopt);
  thing.objMethods = {unresolvable(method(nm("GLib", "get"), "g_thing_get", gir::MethodType::MemberFunction,
                                          callable({}, gir::interfaceType("GLib", "SourcePrepareFieldCallback"))))};
  main.emplace(nm("GLib", "Thing"), load::APIObject{thing});

  const ModuleInfo top = genNamespace("GLib", main, main);
  std::vector<std::string> keys;
  for (const auto& [key, m] : top.submodules) keys.push_back(key);
  // Callbacks appears although no callback entry was given: it holds the callback extracted from
  // Source's prepare field.
  EXPECT_EQ(keys, (std::vector<std::string>{"Callbacks", "Functions", "Objects", "Structs"}));

  std::vector<std::string> structs;
  for (const auto& [key, m] : sub(top, "Structs")->submodules) structs.push_back(key);
  // Variant, HashTable and ClassPrivate get no struct module of their own.
  EXPECT_EQ(structs, (std::vector<std::string>{"Date", "List", "Source"}));
  EXPECT_EQ(sub(*sub(top, "Structs"), "List")->modulePath, codegen::toModulePath("GLib.Structs.List"));

  // One block per function, the later name first; the moved one leaves none.
  const std::string functions = text(*sub(top, "Functions"));
  const size_t last = functions.find("-- function c_last\n");
  const size_t first = functions.find("-- function a_first\n");
  EXPECT_NE(last, std::string::npos);
  EXPECT_NE(first, std::string::npos);
  EXPECT_LT(last, first);
  EXPECT_FALSE(contains(functions, "b_moved"));

  // A method that cannot be generated leaves an XXX comment in its object's module rather than
  // stopping the walk.
  EXPECT_TRUE(contains(text(*sub(*sub(top, "Objects"), "Thing")), "-- XXX Could not generate method Thing::get\n"));
}

// Real namespaces: the whole road from loading to the module tree.

TEST(InstalledGenModule, GLibFromItsGIR) {
  const auto glib = loadNamespace("GLib");
  const FixedAPIs fixed = fixedAPIs(glib.all, glib.main);
  // GLib's SourceFuncs prepare field yields a callback, and its macro constant takes the C'
  // prefix.
  EXPECT_TRUE(fixed.fieldCallbacks.count(nm("GLib", "SourceFuncsPrepareFieldCallback")));
  EXPECT_TRUE(fixed.main.count(nm("GLib", "C'macro__has_attribute___noreturn__")));

  const std::vector<std::string> modules = codegen::listModuleTree(genNamespace("GLib", glib.all, glib.main));
  auto has = [&](const std::string& m) { return std::find(modules.begin(), modules.end(), m) != modules.end(); };
  EXPECT_TRUE(has("GI.GLib.Functions"));
  EXPECT_TRUE(has("GI.GLib.Structs.MainLoop"));
  EXPECT_TRUE(has("GI.GLib.Unions.Mutex"));
  // These GLib structs get no module of their own in the tree.
  for (const char* provided : {"Array", "Error", "HashTable", "List", "SList", "Variant"}) {
    EXPECT_FALSE(has(std::string("GI.GLib.Structs.") + provided)) << provided;
  }
}

TEST(InstalledGenModule, GObjectFromItsGIR) {
  const auto gobject = loadNamespace("GObject");
  const ModuleInfo top = genNamespace("GObject", gobject.all, gobject.main);
  const ModuleInfo& binding = *sub(*sub(top, "Objects"), "Binding");
  const std::string t = text(binding);
  EXPECT_TRUE(contains(t, "newtype Binding = Binding (SP.ManagedPtr Binding)\n"));
  EXPECT_TRUE(contains(t, "instance B.Types.GObject Binding\n"));
  EXPECT_TRUE(contains(t, "type instance O.ParentTypes Binding = '[GObject.Object.Object]\n"));
  EXPECT_TRUE(contains(t, "toBinding = MIO.liftIO . B.ManagedPtr.unsafeCastTo Binding\n"));
  EXPECT_TRUE(contains(t, "then P.Just <$> B.ManagedPtr.newObject Binding ptr\n"));
  EXPECT_TRUE(contains(text(*sub(*sub(top, "Interfaces"), "TypePlugin")), "-- interface TypePlugin \n"));
  // Value and Closure get no struct module, and ObjectClass is left out as a class structure.
  EXPECT_FALSE(sub(*sub(top, "Structs"), "Value"));
  EXPECT_FALSE(sub(*sub(top, "Structs"), "Closure"));
  EXPECT_FALSE(sub(*sub(top, "Structs"), "ObjectClass")) << "a class structure";
  EXPECT_TRUE(sub(*sub(top, "Structs"), "ParamSpecTypeInfo"));
}

}  // namespace
}  // namespace corvane::gen
