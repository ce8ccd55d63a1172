// The text of module files: the module line with its export list, and the
// whole file with its pragmas, header, overloading block, standard and
// qualified imports and the rendered code; and the text of boot files. The
// layout is the same for every generated module, byte for byte.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/module_info.h"
#include "codegen/module_path.h"
#include "util/box.h"

namespace corvane::codegen {

// Every module of a tree by its own path (for a path held twice, the module
// later in pre-order). Points into the tree, which must outlive it.
using ModuleIndex = std::map<ModulePath, const ModuleInfo*>;

ModuleIndex moduleTreeIndex(const ModuleInfo& root);

// Each line of the text as a comment, "-- | " before the first and "-- "
// before the others; a final line feed adds no line, the empty text gives
// the empty text.
std::string haddockCommentBlock(std::string_view text);

// One export line: the name padded to 40 columns, ",", wrapped in one
// "#if"/"#endif" pair per guard (the first guard outermost).
std::string exportLine(std::string_view name, const Export& e);

// The export list between "    ( " and "    ) where": re-exported modules,
// top-level symbols, exported types, then the named sections.
std::string exportListBody(const std::map<HaddockSection, std::string>& docs, const std::vector<Export>& exports);

// The module line with its export list; a module with submodules re-exports
// and imports each direct submodule.
std::string moduleLineAndExports(const ModulePath& path, const std::vector<Export>& exports,
                                 const std::map<std::string, util::Box<ModuleInfo>>& submodules,
                                 const std::map<HaddockSection, std::string>& docs);

// Import lines of the paths, in the given order; modules of the namespace
// (other than its callbacks module) come through their boot files.
std::string qualifiedImportLines(const ModulePath& namespacePath, const std::vector<ModulePath>& paths);

// The module's qualified imports and, through the modules of the same tree
// (not through callbacks modules), theirs, transitively; never `self`.
std::set<ModulePath> transitiveImports(const ModuleIndex& index, const ModulePath& self, const ModuleInfo& module);

// What each module of a tree reaches through its imports, worked out once for
// the whole tree: modules that import each other in a cycle share one set,
// and a module's set is built from those of the modules it imports, so the
// work grows with the size of the sets rather than with one search per
// module. Refers to the index, which must outlive it.
class TreeImports {
 public:
  explicit TreeImports(const ModuleIndex& index);
  // transitiveImports(index, self, module).
  std::set<ModulePath> transitive(const ModulePath& self, const ModuleInfo& module) const;

 private:
  // Every path of the tree and of its imports, in order; ids index it.
  std::vector<const ModulePath*> paths_;
  // Per id: the module when the path is one the search goes through.
  std::vector<const ModuleInfo*> expandable_;
  // Per id: the module's imports as ids.
  std::vector<std::vector<uint32_t>> imports_;
  // Per id of an expandable module: its strongly connected component; per
  // component: every id reachable from it, in order.
  std::vector<uint32_t> component_;
  std::vector<std::vector<uint32_t>> reach_;

  uint32_t idOf(const ModulePath& path) const;
  void connect();
  // The ids of the targets and of everything reachable from the expandable
  // ones, in order.
  std::vector<uint32_t> reachFrom(const std::vector<uint32_t>& targets, std::vector<uint32_t>& mark,
                                  uint32_t stamp) const;
};

// The fixed texts every module carries.
extern const std::string_view overloadingBlock;
extern const std::string_view standardImportBlock;
std::string headerFields();

std::string moduleFileText(const ModuleInfo& module, const ModuleIndex& index);
std::string moduleFileText(const ModuleInfo& module, const TreeImports& imports);
std::string bootFileText(const ModuleInfo& module);

}  // namespace corvane::codegen
