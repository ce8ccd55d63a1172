// The text of module files: the module line with its export list, and the
// whole file with its pragmas, header, overloading block, standard and
// qualified imports and the rendered code; and the text of boot files. The
// layout is the same for every generated module, byte for byte.
#pragma once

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

// The fixed texts every module carries.
extern const std::string_view overloadingBlock;
extern const std::string_view standardImportBlock;
std::string headerFields();

std::string moduleFileText(const ModuleInfo& module, const ModuleIndex& index);
std::string bootFileText(const ModuleInfo& module);

}  // namespace corvane::codegen
