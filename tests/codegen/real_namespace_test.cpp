// Whole real namespaces through the core: every loaded entry gets its module,
// references to its parents, prerequisites and ancestry answers, and the tree
// is written and listed.
#include <gtest/gtest.h>

#include <filesystem>

#include "api_builders.h"
#include "codegen/code_gen.h"
#include "codegen/gobject.h"
#include "codegen/module_tree.h"
#include "codegen/qualified.h"
#include "codegen/symbol_naming.h"
#include "load/filter.h"
#include "load/loading.h"
#include "load/overrides.h"

using namespace corvane::codegen;
using namespace corvane::test_support;
namespace fs = std::filesystem;

namespace {

// One module per entry (shared modules get one submodule call per entry, as
// the namespace driver makes them), with references to related entries.
void genEntries(CodeGen& cg, const APIMap& entries) {
  // Each entry's module is placed at its submodule location. Entries that share a module call
  // submodule once each, so their lines are added to the same module.
  for (const auto& [name, api] : entries) {
    cg.submodule(submoduleLocation(name, api), [&] {
      // A CGError raised in the body, such as notImplementedError for a union, goes to the
      // handler, which prints it.
      cg.handleCGExc([&](const CGError& e) { cg.printCGError(e); },
                     [&] {
                       // Each entry's module exports its own name, written as this module refers
                       // to it.
                       const std::string self = qualifiedAPI(cg, api, name);
                       cg.export_(ToplevelSection{}, self);
                       cg.line(self);
                       if (const auto* o = api.as<load::APIObject>()) {
                         if (o->value.objParent) cg.line(classConstraint(cg, *o->value.objParent));
                         cg.comment(apiIsGObject(cg, name, api) ? "GObject" : "not a GObject");
                         for (const auto& s : o->value.objSignals) cg.line(signalInfoName(cg, name, s));
                       }
                       if (const auto* i = api.as<load::APIInterface>()) {
                         for (const auto& p : i->value.ifPrerequisites.get()) cg.line(safeCast(cg, p));
                         // For an interface, the GObject answer is emitted inside the conditional
                         // block for overloading support.
                         cg.cppIf(CPPOverloading{}, [&] { cg.bline(apiIsGObject(cg, name, api) ? "g" : "n"); });
                       }
                       if (api.is<load::APIUnion>()) CodeGen::notImplementedError("unions");
                     });
    });
  }
}

struct Case {
  const char* ns;
  const char* version;
  // The smallest number of written modules the namespace must produce.
  size_t minModules;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.ns << " " << c.version; }
};

class RealNamespace : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(RealNamespace, LoadsGeneratesAndWrites) {
  const Case c = GetParam();
  const auto [main, deps] = load::loadGIRInfo(false, c.ns, std::string(c.version), {}, {});
  auto [mainAPIs, all] = load::filterAPIsAndDeps(load::defaultOverrides(), main, deps);
  // The main namespace's entries are merged into the dependency map, so lookups find entries of
  // both.
  all.insert(mainAPIs.begin(), mainAPIs.end());

  const ModuleInfo tree =
      genCode(config(c.ns), all, toModulePath(c.ns), [&](CodeGen& cg) { genEntries(cg, mainAPIs); });

  const fs::path dir = fs::path(CORVANE_TEST_BINARY_DIR) / "real_namespace" / c.ns;
  // Clears output from earlier runs, so the existence checks below only see files written by this
  // run.
  fs::remove_all(dir);
  const auto written = writeModuleTree(false, dir.string(), tree);
  // Writing returns the same module names that listing the tree gives.
  EXPECT_EQ(written, listModuleTree(tree));
  EXPECT_GE(written.size(), c.minModules);
  for (const auto& name : written) {
    std::string file = name;
    // A module name maps to a file path: Gtk.Objects.Button becomes Gtk/Objects/Button.hs.
    std::replace(file.begin(), file.end(), '.', '/');
    EXPECT_TRUE(fs::exists(dir / (file + ".hs"))) << file;
  }
  // No module of the tree lists its own namespace as a dependency.
  EXPECT_FALSE(transitiveModuleDeps(tree).contains(c.ns));
}

// Runs only against these installed namespace versions.
INSTANTIATE_TEST_SUITE_P(Installed, RealNamespace,
                         ::testing::Values(Case{"GLib", "2.0", 50}, Case{"GObject", "2.0", 20},
                                           Case{"Gio", "2.0", 200}, Case{"Gtk", "4.0", 300}));

TEST(InstalledNamespaceFacts, GtkAncestry) {
  const auto [main, deps] = load::loadGIRInfo(false, "Gtk", std::string("4.0"), {}, {});
  auto [mainAPIs, all] = load::filterAPIsAndDeps(load::defaultOverrides(), main, deps);
  all.insert(mainAPIs.begin(), mainAPIs.end());
  const CodeGenConfig cfg = makeCodeGenConfig(config("Gtk"), all);
  const CodeGen cg(cfg, toModulePath("Gtk"));
  EXPECT_TRUE(nameIsGObject(cg, nm("Gtk", "Button")));
  EXPECT_TRUE(nameIsGObject(cg, nm("Gtk", "Buildable")));
  EXPECT_TRUE(nameIsGObject(cg, nm("Gio", "ListModel")));
  EXPECT_FALSE(nameIsGObject(cg, nm("Gtk", "Border")));
  EXPECT_FALSE(nameIsGObject(cg, nm("Gtk", "Expression")));  // a fundamental type of its own
  EXPECT_FALSE(nameIsGObject(cg, nm("GObject", "ParamSpec")));
}
