// Wrappers generated from the installed GLib, GObject and Gio: the namespace
// loaded with its dependencies and passed through the driver's fix-ups, and a
// runner that writes one function's wrapper into its Functions module.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "codegen/code.h"
#include "codegen/code_gen.h"
#include "codegen/module_path.h"
#include "gen/driver.h"
#include "load/filter.h"
#include "load/loading.h"
#include "module_fixture.h"

namespace corvane::gen::callable_testing {

using codegen::APIMap;
using codegen::CodeGen;
using gir::Name;

struct RealNamespace {
  std::string ns;
  APIMap loaded;  // every entry after the fix-ups
  APIMap main;    // the namespace's own entries after the fix-ups
};

inline RealNamespace loadRealNamespace(const std::string& ns) {
  const auto [mainInfo, deps] = load::loadGIRInfo(false, ns, std::string("2.0"), {}, {});
  auto [main, all] = load::filterAPIsAndDeps(load::defaultOverrides(), mainInfo, deps);
  for (const auto& [name, api] : main) all.insert_or_assign(name, api);
  FixedAPIs fixed = fixedAPIs(all, main);
  return {ns, std::move(fixed.loaded), std::move(fixed.main)};
}

// The namespaces are loaded once per test process.
inline const RealNamespace& realNamespace(const std::string& ns) {
  static std::map<std::string, RealNamespace> cache;
  auto it = cache.find(ns);
  if (it == cache.end()) it = cache.emplace(ns, loadRealNamespace(ns)).first;
  return it->second;
}

// Runs the action in the module at `path` of the namespace, with its loaded
// entries; gives the rendered code.
template <class F>
std::string generateIn(const RealNamespace& real, const std::string& path, F&& action) {
  const codegen::ModuleInfo m =
      codegen::genCode(module_testing::testConfig(real.ns), real.loaded, codegen::toModulePath(path), action);
  return codegen::codeToText(m.moduleCode);
}

inline const gir::Function& realFunction(const RealNamespace& real, const std::string& name) {
  const auto it = real.main.find(Name{real.ns, name});
  if (it == real.main.end() || !it->second.is<load::APIFunction>()) {
    ADD_FAILURE() << "no function " << real.ns << "." << name;
    std::abort();
  }
  return it->second.as<load::APIFunction>()->value;
}

}  // namespace corvane::gen::callable_testing
