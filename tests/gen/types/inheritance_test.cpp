#include "gen/types/inheritance.h"

#include <gtest/gtest.h>

#include "gen/module_fixture.h"

namespace corvane::gen {
namespace {

using namespace module_testing;

std::vector<Name> tree(const APIMap& apis, const Name& name) {
  return codegen::evalCodeGen(testConfig(), apis, codegen::ModulePath{},
                              [&](CodeGen& cg) { return instanceTree(cg, name); })
      .first;
}

TEST(InstanceTree, AncestorsNearestFirst) {
  APIMap apis = gobjectRoots();
  apis.emplace(nm("Gtk", "Widget"), load::APIObject{object(nm("GObject", "InitiallyUnowned"))});
  apis.emplace(nm("Gtk", "Button"), load::APIObject{object(nm("Gtk", "Widget"))});
  apis.emplace(nm("Gtk", "Iface"), load::APIInterface{iface({})});
  apis.emplace(nm("Gtk", "OddChild"), load::APIObject{object(nm("Gtk", "Iface"))});

  // InitiallyUnowned is replaced by Object, and the walk goes on from there.
  EXPECT_EQ(tree(apis, nm("Gtk", "Button")), (std::vector<Name>{nm("Gtk", "Widget"), nm("GObject", "Object")}));
  EXPECT_EQ(tree(apis, nm("GObject", "Object")), std::vector<Name>{});
  // Not an object: no ancestors; a parent that is not an object ends the walk.
  EXPECT_EQ(tree(apis, nm("Gtk", "Iface")), std::vector<Name>{});
  EXPECT_EQ(tree(apis, nm("Gtk", "OddChild")), std::vector<Name>{nm("Gtk", "Iface")});
}

TEST(InstanceTree, MissingParentsAndCyclesEndTheRun) {
  APIMap apis;
  apis.emplace(nm("T", "Orphan"), load::APIObject{object(nm("T", "Gone"))});
  apis.emplace(nm("T", "A"), load::APIObject{object(nm("T", "B"))});
  apis.emplace(nm("T", "B"), load::APIObject{object(nm("T", "A"))});
  EXPECT_TRUE(contains(fatalText([&] { tree(apis, nm("T", "Orphan")); }), "couldn't find API description for T.Gone"));
  EXPECT_EQ(fatalText([&] { tree(apis, nm("T", "A")); }), "Cycle in the parents of T.A at T.A");
}

}  // namespace
}  // namespace corvane::gen
