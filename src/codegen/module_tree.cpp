/*
 * Checks, writes, lists and summarizes a generated module tree. writeModuleTree first rejects any
 * unsafe path component. A TreeWriter then builds the tree's index and TreeImports once and writes
 * each module's .hs file, plus a .hs-boot file when it has boot code, under base/GI/ followed by
 * the path components. moduleTreeFiles and listModuleTree only report names and paths, in
 * pre-order, and transitiveModuleDeps and minBaseVersion fold dependencies and the base version
 * over the whole tree.
 */
#include "codegen/module_tree.h"

#include <cstdio>
#include <filesystem>

#include "codegen/module_file.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/parallel.h"
#include "util/paths.h"
#include "util/show.h"

namespace corvane::codegen {

namespace {

namespace fs = std::filesystem;

// The module's file path under the base directory, without the extension.
fs::path moduleFileStem(const fs::path& base, const ModuleInfo& m) {
  // With no output directory the base is empty and the stem is relative, e.g.
  // GI/Gtk/Objects/Button; with base "out" it becomes out/GI/Gtk/Objects/Button.
  fs::path file = base / "GI";
  for (const auto& c : m.modulePath.modulePathToList) file /= c;
  return file;
}

void filesInto(std::vector<std::pair<std::string, std::string>>& out, const fs::path& base, const ModuleInfo& m) {
  const std::string stem = moduleFileStem(base, m).string();
  out.emplace_back(fullModuleName(m.modulePath), stem + ".hs");
  // Each pair is the full module name and a file path; a module's entries come before those of its
  // submodules.
  if (!m.bootCode.empty()) out.emplace_back(fullModuleName(m.modulePath), stem + ".hs-boot");
  for (const auto& [key, sub] : m.submodules) filesInto(out, base, *sub);
}

void checkPaths(const ModuleInfo& module) {
  for (const auto& c : module.modulePath.modulePathToList) {
    if (!util::isSafePathComponent(c)) {
      util::fatal("Invalid module name component " + util::quoteString(c) + " in the module " +
                  util::quoteString(fullModuleName(module.modulePath)));
    }
  }
  for (const auto& [key, sub] : module.submodules) checkPaths(*sub);
}

// Writes the files of every module of a tree. Each module's text is made
// and written on a worker thread; the progress lines and the first failure
// come in the order of writing one module after another: each module's
// submodules before the module itself.
class TreeWriter {
 public:
  // Members are initialized in declaration order, so index_ is filled before imports_ is built on
  // it; declaring imports_ above index_ would hand TreeImports an unbuilt map.
  TreeWriter(bool verbose, const std::optional<std::string>& outputDir, const ModuleInfo& root)
      : verbose_(verbose), base_(outputDir ? fs::path(*outputDir) : fs::path()), index_(moduleTreeIndex(root)), imports_(index_) {}

  std::vector<std::string> write(const ModuleInfo& root) {
    std::vector<const ModuleInfo*> order;
    inWritingOrder(root, order);
    // Several workers run writeFiles at once on different modules, reaching index_ and imports_
    // only through const access.
    auto written = util::runInParallel(order.size(), [&](size_t i) { writeFiles(*order[i]); });
    for (size_t i = 0; i < order.size(); ++i) {
      if (verbose_) {
        const std::string message = fullModuleName(order[i]->modulePath) + " -> " + filePath(*order[i]).string() + ".hs\n";
        std::fwrite(message.data(), 1, message.size(), stdout);
      }
      // Line i is printed before waiting on module i, so the output follows the writing order
      // whichever thread finishes first.
      written[i].get();
    }
    // The returned names are in pre-order, not in the post-order used for writing.
    return listModuleTree(root);
  }

 private:
  // Post-order: submodules in key order, then the module itself.
  static void inWritingOrder(const ModuleInfo& m, std::vector<const ModuleInfo*>& out) {
    for (const auto& [key, sub] : m.submodules) inWritingOrder(*sub, out);
    out.push_back(&m);
  }

  fs::path filePath(const ModuleInfo& m) const { return moduleFileStem(base_, m); }

  // A file whose text is unchanged keeps its modification time, so that
  // GHC recompiles only what changed.
  void writeFiles(const ModuleInfo& m) const {
    const fs::path file = filePath(m);
    // A root with an empty path and no output directory has the stem "GI", whose parent is empty,
    // so no directory is created.
    if (const fs::path dir = file.parent_path(); !dir.empty()) fs::create_directories(dir);
    util::writeFileIfChanged(file.string() + ".hs", moduleFileText(m, imports_));
    if (!m.bootCode.empty()) util::writeFileIfChanged(file.string() + ".hs-boot", bootFileText(m));
  }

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
  // Paths are validated before the writer is built, so a bad component is reported before any
  // directory or file is made.
  checkPaths(root);
  return TreeWriter(verbose, outputDir, root).write(root);
}

std::vector<std::pair<std::string, std::string>> moduleTreeFiles(const std::optional<std::string>& outputDir,
                                                                 const ModuleInfo& root) {
  checkPaths(root);
  std::vector<std::pair<std::string, std::string>> out;
  filesInto(out, outputDir ? fs::path(*outputDir) : fs::path(), root);
  return out;
}

std::vector<std::string> listModuleTree(const ModuleInfo& root) {
  std::vector<std::string> out;
  listInto(out, root);
  return out;
}

std::set<std::string> transitiveModuleDeps(const ModuleInfo& root) {
  std::set<std::string> deps = root.moduleDeps;
  // std::set::merge on each returned temporary unites the dependencies of every subtree.
  for (const auto& [key, sub] : root.submodules) deps.merge(transitiveModuleDeps(*sub));
  return deps;
}

BaseVersion minBaseVersion(const ModuleInfo& root) {
  BaseVersion v = root.moduleMinBase;
  // A single Base48 module anywhere in the tree makes the result Base48.
  for (const auto& [key, sub] : root.submodules) v = std::max(v, minBaseVersion(*sub));
  return v;
}

}  // namespace corvane::codegen
