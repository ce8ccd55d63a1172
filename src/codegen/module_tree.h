// A finished module tree: writing it to disk and the questions the binding
// package setup asks of it.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "codegen/module_info.h"

namespace corvane::codegen {

// Writes every module of the tree under the output directory (relative to
// the current directory when absent) as GI/<path>.hs, with GI/<path>.hs-boot
// beside each module that has boot code; directories are created and files
// replaced, but for a file that holds its text already, which keeps its
// modification time. A module's subtree is written before the module itself.
// Returns the full module names in pre-order. In verbose mode prints
// "<module> -> <file>" for each module file. A module path component that
// could leave the output directory (empty, ".", "..", or holding "/" or NUL)
// ends the run before anything is written.
std::vector<std::string> writeModuleTree(bool verbose, const std::optional<std::string>& outputDir,
                                         const ModuleInfo& root);

// Every file that writeModuleTree writes, in pre-order, each with the name
// of its module: GI/<path>.hs, and GI/<path>.hs-boot after it where the
// module has boot code. A module path that could leave the output directory
// ends the run, as in writeModuleTree.
std::vector<std::pair<std::string, std::string>> moduleTreeFiles(const std::optional<std::string>& outputDir,
                                                                 const ModuleInfo& root);

// The full names of all modules in pre-order.
std::vector<std::string> listModuleTree(const ModuleInfo& root);

// The namespaces that the modules of the tree depend on.
std::set<std::string> transitiveModuleDeps(const ModuleInfo& root);

// The highest minimum base version of the tree.
BaseVersion minBaseVersion(const ModuleInfo& root);

}  // namespace corvane::codegen
