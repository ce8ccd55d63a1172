// The overrides language against the installed GIR files, typelibs and
// pkg-config.
#include <gtest/gtest.h>

#include "gir/gir_xml.h"
#include "load/filter.h"
#include "load/loading.h"
#include "overrides/pkg_config.h"
#include "overrides/reader.h"
#include "util/files.h"
#include "util/process.h"

using namespace corvane;
using gir::Name;

namespace {

// A failed parse fails the test with the parser's error, and the test goes on with an empty
// record.
load::Overrides parsed(const std::string& text) {
  auto r = overrides::parseOverrides(text);
  EXPECT_TRUE(r) << r.error();
  return r ? r.value() : load::Overrides{};
}

// Keeps the bare method names, without namespace, in their loaded order.
std::vector<std::string> methodNames(const std::vector<gir::Method>& ms) {
  std::vector<std::string> out;
  for (const auto& m : ms) out.push_back(m.methodName.name);
  return out;
}

bool contains(const std::vector<std::string>& xs, const std::string& x) {
  return std::find(xs.begin(), xs.end(), x) != xs.end();
}

TEST(InstalledData, IgnoreRemovesAMethodOfGModule) {
  const load::Overrides o = parsed("namespace GModule\nignore Module.make_resident\n");
  // An ignore line adds no GIR fixups, so loading is unaffected and the ignore acts only in
  // filterAPIsAndDeps.
  const auto [main, deps] = load::loadGIRInfo(false, "GModule", "2.0", {}, o.girFixups);
  // Both filters start from the same load, so any difference comes from the overrides alone.
  const auto [before, depsBefore] = load::filterAPIsAndDeps(load::defaultOverrides(), main, deps);
  const auto [after, depsAfter] = load::filterAPIsAndDeps(o, main, deps);
  const Name module{"GModule", "Module"};
  const auto beforeNames = methodNames(before.at(module).as<load::APIStruct>()->value.structMethods);
  const auto afterNames = methodNames(after.at(module).as<load::APIStruct>()->value.structMethods);
  EXPECT_TRUE(contains(beforeNames, "make_resident"));
  EXPECT_FALSE(contains(afterNames, "make_resident"));
  // Exactly one method goes, and the dependency count is unchanged.
  EXPECT_EQ(afterNames.size() + 1, beforeNames.size());
  EXPECT_EQ(depsAfter.size(), depsBefore.size());
}

TEST(InstalledData, GirEditingDirectivesChangeGObject) {
  const load::Overrides o =
      parsed(util::utf8ReadFile(std::string(CORVANE_FIXTURES) + "/overrides/GObject-edits.overrides"));
  // The checks below depend on the six rules read from the fixture file.
  ASSERT_EQ(o.girFixups.size(), 6u);
  const auto [info, deps] = load::loadGIRInfo(false, "GObject", "2.0", {}, o.girFixups);
  std::map<Name, const load::API*> apis;
  // Keyed by Name so presence can be tested with contains. The pointers stay valid only while info
  // lives.
  for (const auto& [n, api] : info.girAPIs) apis[n] = &api;

  EXPECT_FALSE(apis.contains(Name{"GObject", "Binding"}));
  EXPECT_TRUE(apis.contains(Name{"GObject", "BindingFlags"}));
  EXPECT_FALSE(apis.contains(Name{"GObject", "type_check_value"}));
  EXPECT_TRUE(apis.contains(Name{"GObject", "type_class_ref"}));
  const auto objectMethods = methodNames(apis.at(Name{"GObject", "Object"})->as<load::APIObject>()->value.objMethods);
  EXPECT_FALSE(contains(objectMethods, "notify"));
  EXPECT_TRUE(contains(objectMethods, "notify_by_pspec"));
  EXPECT_FALSE(apis.at(Name{"GObject", "InitiallyUnowned"})->as<load::APIObject>()->value.objParent);
  // The C type of GObject.Value is found under its new name and no longer under GValue.
  EXPECT_EQ(info.girCTypes.at("GValueRenamed"), (Name{"GObject", "Value"}));
  EXPECT_FALSE(info.girCTypes.contains("GValue"));

  // add-node: seen in the edited XML, the loaded document untouched.
  auto doc = gir::parseXml(util::utf8ReadFile("/usr/share/gir-1.0/GObject-2.0.gir"), "GObject-2.0.gir");
  ASSERT_TRUE(doc.ok());
  // Finds the ClosureNotifyData record among the records of the first namespace element, or
  // returns an empty pointer.
  const auto notifyData = [](const gir::Document& d) {
    const auto ns = *gir::firstChildWithLocalName("namespace", *d.root);
    for (const auto& e : gir::childElemsWithLocalName("record", *ns))
      if (gir::lookupAttr(gir::xmlLocalName("name"), *e) == "ClosureNotifyData") return e;
    return gir::ElementPtr();
  };
  EXPECT_FALSE(gir::firstChildWithLocalName("doc", *notifyData(doc.value())));
  // applyGIRRules returns a new document, and the rules act on the XML read here rather than on
  // the one loadGIRInfo used.
  const gir::Document edited = load::applyGIRRules(o.girFixups, doc.value());
  EXPECT_TRUE(gir::firstChildWithLocalName("doc", *notifyData(edited)));
}

// Both conditions run the real pkg-config, so the pair holds only where glib-2.0 reports a version
// of at least 2.0.
TEST(InstalledData, PkgConfigVersionConditionsAgainstTheRealProgram) {
  const load::Overrides yes = parsed("if pkg-config-version glib-2.0 >= 2.0\nnamespace GLib\nseal Array\nendif");
  EXPECT_EQ(yes.sealedStructs, (std::set<Name>{{"GLib", "Array"}}));
  const load::Overrides no = parsed("if pkg-config-version glib-2.0 < 2.0\nnamespace GLib\nseal Array\nendif");
  EXPECT_TRUE(no.sealedStructs.empty());

  // The program is also run directly, so the version found by pkgConfigGetVersion can be compared
  // with its raw output.
  const util::ProcessResult real = util::runProcess("pkg-config", {"--modversion", "glib-2.0"});
  ASSERT_TRUE(real.succeeded());
  const auto found = overrides::pkgConfigGetVersion("GLib", "2.0", {"glib-2.0"}, false, {});
  ASSERT_TRUE(found);
  EXPECT_EQ(found->first, "glib-2.0");
  // pkgConfigGetVersion drops the single trailing newline that the raw output keeps.
  EXPECT_EQ(found->second + "\n", real.standardOutput);
}

}  // namespace
