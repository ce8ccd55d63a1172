#include "codegen/module_tree.h"

#include <cstdio>
#include <filesystem>

#include "codegen/module_file.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/show.h"

namespace corvane::codegen {

namespace {

namespace fs = std::filesystem;

void checkPaths(const ModuleInfo& module) {
  for (const auto& c : module.modulePath.modulePathToList) {
    if (!util::isSafePathComponent(c)) {
      util::fatal("Invalid module name component " + util::quoteString(c) + " in the module " +
                  util::quoteString(fullModuleName(module.modulePath)));
    }
  }
  for (const auto& [key, sub] : module.submodules) checkPaths(*sub);
}

class TreeWriter {
 public:
  TreeWriter(bool verbose, const std::optional<std::string>& outputDir, const ModuleInfo& root)
      : verbose_(verbose), base_(outputDir ? fs::path(*outputDir) : fs::path()), index_(moduleTreeIndex(root)), imports_(index_) {}

  std::vector<std::string> write(const ModuleInfo& m) {
    std::vector<std::vector<std::string>> written;
    for (const auto& [key, sub] : m.submodules) written.push_back(write(*sub));

    fs::path file = base_ / "GI";
    for (const auto& c : m.modulePath.modulePathToList) file /= c;
    const std::string name = fullModuleName(m.modulePath);
    const std::string modulePath = file.string() + ".hs";
    if (verbose_) {
      const std::string message = name + " -> " + modulePath + "\n";
      std::fwrite(message.data(), 1, message.size(), stdout);
    }
    if (const fs::path dir = file.parent_path(); !dir.empty()) fs::create_directories(dir);
    util::utf8WriteFile(modulePath, moduleFileText(m, imports_));
    if (!m.bootCode.empty()) util::utf8WriteFile(file.string() + ".hs-boot", bootFileText(m));

    std::vector<std::string> names{name};
    for (auto& w : written) names.insert(names.end(), w.begin(), w.end());
    return names;
  }

 private:
  bool verbose_;
  fs::path base_;
  ModuleIndex index_;
  TreeImports imports_;  // refers to index_
};

void listInto(std::vector<std::string>& out, const ModuleInfo& m) {
  out.push_back(fullModuleName(m.modulePath));
  for (const auto& [key, sub] : m.submodules) listInto(out, *sub);
}

}  // namespace

std::vector<std::string> writeModuleTree(bool verbose, const std::optional<std::string>& outputDir,
                                         const ModuleInfo& root) {
  checkPaths(root);
  return TreeWriter(verbose, outputDir, root).write(root);
}

std::vector<std::string> listModuleTree(const ModuleInfo& root) {
  std::vector<std::string> out;
  listInto(out, root);
  return out;
}

std::set<std::string> transitiveModuleDeps(const ModuleInfo& root) {
  std::set<std::string> deps = root.moduleDeps;
  for (const auto& [key, sub] : root.submodules) deps.merge(transitiveModuleDeps(*sub));
  return deps;
}

BaseVersion minBaseVersion(const ModuleInfo& root) {
  BaseVersion v = root.moduleMinBase;
  for (const auto& [key, sub] : root.submodules) v = std::max(v, minBaseVersion(*sub));
  return v;
}

}  // namespace corvane::codegen
