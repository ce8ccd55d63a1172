/*
 * Checks how the inheritance helpers walk an object model: instanceTree lists an object's
 * ancestors, the full inheritable lists gather methods, signals or properties from an object or
 * interface and what it inherits, and removeDuplicates keeps one member per name. `tree` and `run`
 * evaluate the generator against a given API map and return the result, `run` together with the
 * module it wrote to, so tests can check that warnings are written only where expected. Broken
 * models are expected to end the run with a fatal error: missing entries, a parent or prerequisite
 * that is neither an object nor an interface, and cycles.
 */
#include "gen/types/inheritance.h"

#include <gtest/gtest.h>

#include "gen/module_fixture.h"
#include "gen/types/object_model_fixture.h"

namespace corvane::gen {
namespace {

using namespace module_testing;
using namespace object_model_testing;

// Only the computed list is kept. The module written during the walk is dropped.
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
  // The interface is still listed as the parent, but the walk does not continue from it.
  EXPECT_EQ(tree(apis, nm("Gtk", "OddChild")), std::vector<Name>{nm("Gtk", "Iface")});
}

TEST(InstanceTree, MissingParentsAndCyclesEndTheRun) {
  APIMap apis;
  // Orphan names a parent that is absent from the map. A and B each name the other as parent.
  apis.emplace(nm("T", "Orphan"), load::APIObject{object(nm("T", "Gone"))});
  apis.emplace(nm("T", "A"), load::APIObject{object(nm("T", "B"))});
  apis.emplace(nm("T", "B"), load::APIObject{object(nm("T", "A"))});
  EXPECT_TRUE(contains(fatalText([&] { tree(apis, nm("T", "Orphan")); }), "couldn't find API description for T.Gone"));
  // The cycle is reported at the name where the walk started, once it is reached again.
  EXPECT_EQ(fatalText([&] { tree(apis, nm("T", "A")); }), "Cycle in the parents of T.A at T.A");
}

// "Owner.member" for each pair, in order.
template <class M>
std::vector<std::string> owned(const std::vector<Owned<M>>& members) {
  std::vector<std::string> out;
  for (const auto& [owner, member] : members) out.push_back(owner.name + "." + Inheritable<M>::iName(member));
  return out;
}

template <class F>
auto run(const APIMap& apis, F&& action) {
  // Uses a configuration for the Gtk namespace and returns the pair of result and written module.
  return codegen::evalCodeGen(testConfig("Gtk"), apis, codegen::ModulePath{}, std::forward<F>(action));
}

// The order is the object's own members, then each ancestor's from nearest to farthest, then those
// of the interfaces the object itself lists.
TEST(InheritedMembers, ObjectOwnThenAncestorsThenItsListedInterfaces) {
  APIMap apis = objectModelAPIs();
  // Moved methods are dropped wherever an object's list takes them from.
  gir::Object button = objectOf(apis, kButton);
  // The last of Button's methods is marked as moved, and it is missing from the list below.
  button.objMethods.back().methodMovedTo = "Gtk.elsewhere";
  apis.insert_or_assign(kButton, load::APIObject{button});
  const auto [methods, m] = run(apis, [&](CodeGen& cg) {
    return fullObjectInheritableList<gir::Method>(cg, kButton, objectOf(apis, kButton));
  });
  // InitiallyUnowned's own members are never collected; Widget's interface
  // Buildable is not visited.
  EXPECT_EQ(owned(methods), (std::vector<std::string>{"Button.new", "Button.clicked", "Button.get_label",
                                                      "Button.set_label", "Widget.show", "Widget.get_name",
                                                      "Widget.set_name", "Object.notify", "Object.new",
                                                      "Actionable.get_action_name"}));
  // No member is dropped for sharing a name here: Button and Object each keep their own entries,
  // because these lists do not remove duplicates.
  const auto signals = run(apis, [&](CodeGen& cg) {
    return fullObjectInheritableList<gir::Signal>(cg, kButton, objectOf(apis, kButton));
  }).first;
  EXPECT_EQ(owned(signals), (std::vector<std::string>{"Button.clicked", "Widget.destroy", "Object.notify",
                                                      "Actionable.action-changed"}));
  // Collecting the lists writes nothing to the module.
  EXPECT_TRUE(text(m).empty());
}

TEST(InheritedMembers, InterfaceOwnThenEachPrerequisiteInFull) {
  APIMap apis = objectModelAPIs();
  gir::Interface actionable = interfaceOf(apis, kActionable);
  // Each prerequisite is expanded with its whole inheritance, and nothing is removed.
  // Object.notify and Object.new therefore appear once through Widget and again through Buildable.
  actionable.ifPrerequisites = std::vector<Name>{kWidget, kBuildable};
  // The interface's own methods are taken as passed, moved or not.
  actionable.ifMethods.front().methodMovedTo = "Gtk.elsewhere";
  const auto properties = run(apis, [&](CodeGen& cg) {
    return fullInterfaceInheritableList<gir::Property>(cg, kActionable, actionable);
  }).first;
  EXPECT_EQ(owned(properties), (std::vector<std::string>{"Actionable.action-name", "Widget.can-focus"}));
  const auto methods = run(apis, [&](CodeGen& cg) {
    return fullInterfaceInheritableList<gir::Method>(cg, kActionable, actionable);
  }).first;
  EXPECT_EQ(owned(methods),
            (std::vector<std::string>{"Actionable.get_action_name", "Widget.show", "Widget.get_name",
                                      "Widget.set_name", "Object.notify", "Object.new", "Buildable.get_buildable_id",
                                      "Buildable.get_buildable_id", "Object.notify", "Object.new"}));
}

// The result is sorted by name in byte order: "B" (0x42) sorts before the lower-case names, and
// "a-b" sorts before "ab" because '-' is below 'b'. These are separate names. For "ab", Button's
// signal comes first and is kept. Object's identical copy is dropped quietly, while Widget's
// detailed copy differs and is reported. Actionable's second differing copy adds no further
// report.
TEST(InheritedMembers, RemoveDuplicatesKeepsTheFirstInByteOrderAndReportsTheFirstConflict) {
  const APIMap apis = objectModelAPIs();
  gir::Signal changed = signal("ab");
  changed.sigDetailed = true;
  const std::vector<OwnedSignal> input{{kButton, signal("ab")},  {kWidget, signal("a-b")}, {kObject, signal("ab")},
                                       {kWidget, changed},       {kObject, signal("B")},   {kActionable, changed}};
  const auto [reported, m] = run(apis, [&](CodeGen& cg) { return removeDuplicates(cg, true, input); });
  EXPECT_EQ(owned(reported), (std::vector<std::string>{"Object.B", "Widget.a-b", "Button.ab"}));
  EXPECT_EQ(text(m), "--- XXX Duplicated object with different types:\n"
                     "  --- Name {namespace = \"Gtk\", name = \"Button\"} -> " + util::tshow(signal("ab")) + "\n"
                     "  --- Name {namespace = \"Gtk\", name = \"Widget\"} -> " + util::tshow(changed) + "\n");

  // The flag only switches the report off. The kept members are the same.
  const auto [silent, quiet] = run(apis, [&](CodeGen& cg) { return removeDuplicates(cg, false, input); });
  EXPECT_EQ(owned(silent), owned(reported));
  EXPECT_TRUE(text(quiet).empty());
  EXPECT_TRUE(run(apis, [&](CodeGen& cg) { return removeDuplicates(cg, true, std::vector<OwnedSignal>{}); })
                  .first.empty());
}

// The combined lists sort by name and keep the own member over the inherited one. Widget's notify
// method and notify signal both replace Object's. Only the signal list writes the duplicate
// report, and the method list stays silent.
TEST(InheritedMembers, CombinedListsReportOnlyForSignalsAndProperties) {
  APIMap apis = objectModelAPIs();
  gir::Object widget = objectOf(apis, kWidget);
  widget.objMethods.push_back(ownMethod(kWidget, "notify", gir::MethodType::MemberFunction));
  widget.objSignals.push_back(signal("notify"));
  apis.insert_or_assign(kWidget, load::APIObject{widget});
  const auto [methods, mm] = run(apis, [&](CodeGen& cg) { return fullObjectMethodList(cg, kWidget, widget); });
  EXPECT_EQ(owned(methods), (std::vector<std::string>{"Buildable.get_buildable_id", "Widget.get_name", "Object.new", "Widget.notify",
                                                      "Widget.set_name", "Widget.show"}));
  EXPECT_TRUE(text(mm).empty());
  const auto [signals, ms] = run(apis, [&](CodeGen& cg) { return fullObjectSignalList(cg, kWidget, widget); });
  EXPECT_EQ(owned(signals), (std::vector<std::string>{"Widget.destroy", "Widget.notify"}));
  EXPECT_TRUE(text(ms).starts_with("--- XXX Duplicated object with different types:\n"));
}

TEST(InheritedMembers, UnexpectedEntriesAndPrerequisiteCyclesEndTheRun) {
  APIMap apis = objectModelAPIs();
  // A struct may be neither a parent nor a prerequisite. The two lookups fail with different
  // messages depending on whether the walk goes through an object or an interface. A and B require
  // each other.
  apis.emplace(nm("Gtk", "Rect"), load::APIStruct{record()});
  apis.emplace(nm("Gtk", "OnRect"), load::APIObject{object(nm("Gtk", "Rect"))});
  apis.emplace(nm("Gtk", "NeedsRect"), load::APIInterface{iface({nm("Gtk", "Rect")})});
  apis.emplace(nm("Gtk", "A"), load::APIInterface{iface({nm("Gtk", "B")})});
  apis.emplace(nm("Gtk", "B"), load::APIInterface{iface({nm("Gtk", "A")})});
  EXPECT_EQ(fatalText([&] {
              run(apis, [&](CodeGen& cg) {
                return fullObjectMethodList(cg, nm("Gtk", "OnRect"), objectOf(apis, nm("Gtk", "OnRect")));
              });
            }),
            util::terrorText("apiInheritables : Unexpected API : Name {namespace = \"Gtk\", name = \"Rect\"}"));
  EXPECT_EQ(fatalText([&] {
              run(apis, [&](CodeGen& cg) {
                return fullInterfaceSignalList(cg, nm("Gtk", "NeedsRect"), interfaceOf(apis, nm("Gtk", "NeedsRect")));
              });
            }),
            util::terrorText("FullAPIInheritableList : Unexpected API : Name {namespace = \"Gtk\", name = \"Rect\"}"));
  EXPECT_EQ(fatalText([&] {
              run(apis, [&](CodeGen& cg) {
                return fullInterfacePropertyList(cg, nm("Gtk", "A"), interfaceOf(apis, nm("Gtk", "A")));
              });
            }),
            "Cycle in the prerequisites of Gtk.A at Gtk.A");
}

}  // namespace
}  // namespace corvane::gen
