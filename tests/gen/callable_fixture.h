// Installed namespaces loaded with their dependencies as a binding package
// loads them, their entries passed through the driver's fix-ups, and a runner
// that writes one function's wrapper into its Functions module.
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
#include "gen/module_fixture.h"

namespace corvane::gen::callable_testing {

using codegen::APIMap;
using codegen::CodeGen;
using gir::Name;

// The entries of an installed namespace (version 2.0 unless given) and of every namespace
// it includes, filtered with the default overrides and, as in the GObject
// binding's overrides, without g_signal_set_va_marshaller, whose argument type
// the GIR marks as not introspectable.
struct LoadedNamespace {
  APIMap main;  // the namespace's own entries
  APIMap all;   // every entry; the namespace's own win a name held twice
};

inline LoadedNamespace loadNamespace(const std::string& ns, const std::string& version = "2.0") {
  const auto [mainInfo, deps] = load::loadGIRInfo(false, ns, version, {}, {});
  load::Overrides overrides = load::defaultOverrides();
  overrides.ignoredAPIs.insert(Name{"GObject", "signal_set_va_marshaller"});
  auto [main, all] = load::filterAPIsAndDeps(overrides, mainInfo, deps);
  for (const auto& [name, api] : main) all.insert_or_assign(name, api);
  return {std::move(main), std::move(all)};
}

struct RealNamespace {
  std::string ns;
  APIMap loaded;  // every entry after the fix-ups
  APIMap main;    // the namespace's own entries after the fix-ups
};

inline RealNamespace loadRealNamespace(const std::string& ns, const std::string& version) {
  const LoadedNamespace loaded = loadNamespace(ns, version);
  FixedAPIs fixed = fixedAPIs(loaded.all, loaded.main);
  return {ns, std::move(fixed.loaded), std::move(fixed.main)};
}

// The namespaces are loaded once per test process.
inline const RealNamespace& realNamespace(const std::string& ns, const std::string& version = "2.0") {
  static std::map<std::string, RealNamespace> cache;
  auto it = cache.find(ns + "-" + version);
  if (it == cache.end()) it = cache.emplace(ns + "-" + version, loadRealNamespace(ns, version)).first;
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
