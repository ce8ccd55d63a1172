// The module tree of a crafted namespace of fixtures/typelib, through
// loading, filtering and generation as the command runs them, and the file
// texts of its modules.
#pragma once

#include <gmodule.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "codegen/module_file.h"
#include "codegen/module_info.h"
#include "common/preprocessor.h"
#include "gen/driver.h"
#include "gen/module_fixture.h"
#include "load/filter.h"
#include "load/loading.h"
#include "load/overrides.h"
#include "load/typelib.h"

namespace corvane::gen::fixture_tree {

// The tree of the namespace's version 1.0. A shared library that its typelib
// names and that the tests build beside the typelibs is opened from there
// first, so that loading finds it open.
inline codegen::ModuleInfo fixtureTree(const std::string& ns, const std::string& library = "") {
  load::setupTypelibSearchPath({CORVANE_FIXTURE_TYPELIB_DIR});
  if (!library.empty()) {
    const std::string path = std::string(CORVANE_FIXTURE_TYPELIB_DIR) + "/" + library;
    EXPECT_NE(g_module_open(path.c_str(), G_MODULE_BIND_LAZY), nullptr) << g_module_error();
  }
  auto [mainInfo, deps] =
      load::loadGIRInfo(false, ns, std::string("1.0"), {std::string(CORVANE_FIXTURES) + "/typelib"}, {});
  const std::vector<gir::Unnamed> unnamedFunctions = mainInfo.girUnnamedFunctions;
  auto [main, all] = load::filterAPIsAndDeps(load::defaultOverrides(), std::move(mainInfo), std::move(deps));
  for (const auto& [name, api] : main) all.insert_or_assign(name, api);
  return codegen::genCode(module_testing::testConfig(ns), all, codegen::toModulePath(ns),
                          [&](codegen::CodeGen& cg) { genModule(cg, main, unnamedFunctions); });
}

// The file text of a module of the tree, by its path below the top module.
inline std::string moduleText(const codegen::ModuleInfo& top, const std::string& path) {
  const codegen::ModuleIndex index = codegen::moduleTreeIndex(top);
  const auto it = index.find(top.modulePath + codegen::toModulePath(path));
  if (it == index.end()) {
    ADD_FAILURE() << "no module " << path;
    return "";
  }
  return codegen::moduleFileText(*it->second, index);
}

// Every module of the tree comes out of GHC's preprocessing as written.
inline void expectThePreprocessorChangesNoLine(const codegen::ModuleInfo& top) {
  const codegen::ModuleIndex index = codegen::moduleTreeIndex(top);
  for (const auto& [path, module] : index) {
    const std::string name = codegen::dotModulePath(path);
    EXPECT_EQ(test_common::preprocessorChanges(name, codegen::moduleFileText(*module, index)),
              std::vector<std::string>{})
        << name;
  }
}

}  // namespace corvane::gen::fixture_tree
