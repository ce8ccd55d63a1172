#include "codegen/module_file.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "codegen/code.h"
#include "codegen/project_info.h"
#include "util/text.h"

namespace corvane::codegen {

namespace {

// Stores a pointer to each node under its path; the index owns nothing, so the tree must outlive
// it, and a path met twice keeps the node visited last.
void indexModule(ModuleIndex& index, const ModuleInfo& module) {
  index.insert_or_assign(module.modulePath, &module);
  for (const auto& [key, sub] : module.submodules) indexModule(index, *sub);
}

// True only for a two-component path ending in Callbacks, e.g. Gtk.Callbacks;
// Gtk.Objects.Callbacks does not match.
bool isCallbacksModule(const ModulePath& path) {
  return path.size() == 2 && path.modulePathToList[1] == "Callbacks";
}

// Component-wise prefix test; equal paths count, and an empty prefix matches every path.
bool isPrefixOf(const ModulePath& prefix, const ModulePath& path) {
  const auto& a = prefix.modulePathToList;
  const auto& b = path.modulePathToList;
  return a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin());
}

struct SectionInfo {
  NamedSection section;
  const char* title;
  const char* anchorPrefix;
};

// The table's order is the order in which named sections appear in an export list; anchorPrefix
// begins each subsection anchor, e.g. method:foo.
constexpr SectionInfo kSections[] = {
    {NamedSection::MethodSection, "Methods", "method"},
    {NamedSection::PropertySection, "Properties", "attr"},
    {NamedSection::SignalSection, "Signals", "signal"},
    {NamedSection::EnumSection, "Enumerations", "enum"},
    {NamedSection::FlagSection, "Flags", "flag"},
};

// Only ExportSymbol entries carry a section; module re-exports and type declarations give null.
const HaddockSection* sectionOf(const Export& e) {
  const auto* sym = std::get_if<ExportSymbol>(&e.exportType);
  return sym ? &sym->section : nullptr;
}

// The named section an export belongs to, through Section or NamedSubsection.
std::optional<NamedSection> namedSectionOf(const Export& e) {
  const HaddockSection* s = sectionOf(e);
  if (!s) return std::nullopt;
  if (const auto* sec = std::get_if<Section>(s)) return sec->section;
  if (const auto* sub = std::get_if<NamedSubsection>(s)) return sub->section;
  return std::nullopt;
}

// A missing doc yields an empty string, so an undocumented section prints just its heading.
std::string docsOrEmpty(const std::map<HaddockSection, std::string>& docs, const HaddockSection& key) {
  const auto it = docs.find(key);
  return it == docs.end() ? std::string() : haddockCommentBlock(it->second);
}

// The set orders the entries and drops duplicates before they are written.
std::string exportLines(const std::set<Export>& exports) {
  std::string out;
  for (const auto& e : exports) out += exportLine(e.exportSymbol, e);
  return out;
}

std::string subsectionText(const Subsection& sub, const std::set<Export>& exports) {
  std::string heading = sub.subsectionTitle;
  // The anchor follows the title between hashes, e.g. title foo with anchor method:foo gives foo
  // #method:foo#.
  if (sub.subsectionAnchor) heading += " #" + *sub.subsectionAnchor + "#";
  std::string out;
  appendCommentLines(out, {heading}, "-- ** ", "-- ");
  out += sub.subsectionDoc ? haddockCommentBlock(*sub.subsectionDoc) : std::string();
  out += "\n";
  out += exportLines(exports);
  out += "\n";
  return out;
}

std::string namedSectionPart(const SectionInfo& info, const std::map<HaddockSection, std::string>& docs,
                             const std::vector<Export>& exports) {
  // Exports placed directly in this section go to own; those in a NamedSubsection of it are
  // grouped by subsection name, and the map keeps the groups in name order.
  std::set<Export> own;
  std::map<std::string, std::set<Export>> subsections;
  for (const auto& e : exports) {
    const HaddockSection* s = sectionOf(e);
    if (!s) continue;
    if (const auto* sec = std::get_if<Section>(s); sec && sec->section == info.section) own.insert(e);
    if (const auto* sub = std::get_if<NamedSubsection>(s); sub && sub->section == info.section) {
      subsections[sub->name].insert(e);
    }
  }
  std::string out = std::string(" -- * ") + info.title + "\n";
  out += docsOrEmpty(docs, Section{info.section});
  out += "\n";
  out += exportLines(own);
  out += "\n";
  for (const auto& [name, group] : subsections) {
    const auto doc = docs.find(NamedSubsection{info.section, name});
    // The anchor joins the table's prefix and the subsection name; the doc comes from the
    // NamedSubsection key when one exists.
    const Subsection sub{name, std::string(info.anchorPrefix) + ":" + name,
                         doc == docs.end() ? std::nullopt : std::optional<std::string>(doc->second)};
    out += subsectionText(sub, group);
    out += "\n";
  }
  out += "\n";
  return out;
}

std::string pragmaLine(std::string_view opening, const std::set<std::string>& items) {
  // No items give an empty string, which moduleFileText still follows with a newline; otherwise
  // items are joined in set order, e.g. {A, B} with the LANGUAGE opening gives {-# LANGUAGE A, B
  // #-}.
  if (items.empty()) return {};
  return std::string(opening) + util::joinWith(", ", std::vector<std::string>(items.begin(), items.end())) +
         " #-}\n";
}

// Cited in the comment that opens every generated import block.
constexpr std::string_view kGhcIssue23392 = "https://gitlab.haskell.org/ghc/ghc/-/issues/23392";

}  // namespace

ModuleIndex moduleTreeIndex(const ModuleInfo& root) {
  ModuleIndex index;
  indexModule(index, root);
  return index;
}

// Splits the text into lines and hands them to appendCommentLines with "-- | " as the first prefix
// and "-- " as the following one.
std::string haddockCommentBlock(std::string_view text) {
  std::string out;
  appendCommentLines(out, textLines(text), "-- | ", "-- ");
  return out;
}

std::string exportLine(std::string_view name, const Export& e) {
  std::string out;
  // Guards nest: each condition opens its own #if, and one #endif per guard closes them after the
  // entry, so two guards give two #if lines, the entry, then two #endif lines.
  for (const auto& g : e.exportGuards) out += "#if " + g.condition + "\n";
  // The name is padded to 40 columns and followed by a comma, so every entry, the last included,
  // ends with one.
  out += "    " + util::padTo(40, name) + ",\n";
  for (size_t i = 0; i < e.exportGuards.size(); ++i) out += "#endif\n";
  return out;
}

std::string exportListBody(const std::map<HaddockSection, std::string>& docs, const std::vector<Export>& exports) {
  std::string out;
  // Module re-exports and then top-level-section symbols are written only when there is any
  // export, each group followed by a blank line.
  if (!exports.empty()) {
    for (const auto& e : exports) {
      if (std::holds_alternative<ExportModule>(e.exportType)) out += exportLine("module " + e.exportSymbol, e);
    }
    out += "\n";
    for (const auto& e : exports) {
      const HaddockSection* s = sectionOf(e);
      if (s && std::holds_alternative<ToplevelSection>(*s)) out += exportLine(e.exportSymbol, e);
    }
    out += "\n";
  }
  std::string decls;
  bool anyDecl = false;
  for (const auto& e : exports) {
    if (!std::holds_alternative<ExportTypeDecl>(e.exportType)) continue;
    anyDecl = true;
    decls += exportLine(e.exportSymbol, e);
  }
  // The Exported types heading appears only when at least one ExportTypeDecl is present.
  if (anyDecl) out += "-- * Exported types\n" + decls + "\n" + "\n";
  for (const auto& info : kSections) {
    bool named = false;
    // A section is written only when some export belongs to it through Section or NamedSubsection,
    // so sections with no exports leave no heading.
    for (const auto& e : exports) named = named || namedSectionOf(e) == info.section;
    if (named) out += namedSectionPart(info, docs, exports) + "\n";
  }
  return out;
}

std::string moduleLineAndExports(const ModulePath& path, const std::vector<Export>& exports,
                                 const std::map<std::string, util::Box<ModuleInfo>>& submodules,
                                 const std::map<HaddockSection, std::string>& docs) {
  const std::string name = fullModuleName(path);
  // Three shapes: no exports and no submodules give an empty export list; no submodules give the
  // module's own list; otherwise each submodule is re-exported and imported after where, with the
  // module's own exports following the re-exports.
  if (exports.empty() && submodules.empty()) return "module " + name + " () where\n";
  if (submodules.empty()) return "module " + name + "\n    ( " + exportListBody(docs, exports) + "    ) where\n";
  std::vector<Export> reexports;
  std::string imports;
  for (const auto& [key, sub] : submodules) {
    const std::string subName = fullModuleName(sub->modulePath);
    // A re-export carries no guards, so it is written unconditionally.
    reexports.push_back(Export{ExportModule{}, subName, {}});
    imports += "import " + subName + "\n";
  }
  std::string out = "module " + name + "\n    ( " + exportListBody(docs, reexports);
  if (!exports.empty()) out += "\n" + exportListBody(docs, exports);
  out += "    ) where\n\n";
  out += imports;
  return out;
}

std::string qualifiedImportLines(const ModulePath& namespacePath, const std::vector<ModulePath>& paths) {
  std::string out;
  for (const auto& p : paths) {
    const char* prefix = "import qualified ";
    // Imports inside the module's own namespace use SOURCE, reading the boot file, except the
    // Callbacks module; with namespace Gtk, Gtk.Objects.Button is a SOURCE import while
    // Gtk.Callbacks and GLib paths are plain.
    if (!isCallbacksModule(p) && isPrefixOf(namespacePath, p)) prefix = "import {-# SOURCE #-} qualified ";
    out += prefix + fullModuleName(p) + " as " + qualifiedModuleName(p) + "\n";
  }
  return out;
}

// Every module reachable from the module's imports, where a module is
// expanded (its own imports followed) when it is in the tree, is not a
// callbacks module and is not `self`; `self` itself is never listed. A module
// is expanded once, however many ways lead to it. When `self` is the
// module's own path, stopping at `self` changes nothing (the search started
// from it), so the set is everything the module reaches, less `self`.
std::set<ModulePath> transitiveImports(const ModuleIndex& index, const ModulePath& self, const ModuleInfo& module) {
  // A new TreeImports is built on every call; callers producing many modules from one index can
  // build one and use the TreeImports overload of moduleFileText.
  return TreeImports(index).transitive(self, module);
}

namespace {
constexpr uint32_t kNone = UINT32_MAX;
}

// Ids are positions in the sorted, deduplicated list of every tree path and every path a tree
// module imports; paths_ keeps pointers into the index and its modules, which must outlive this
// object. Callbacks modules and outside paths keep a null expandable_ entry and no import list, so
// they can be reached but are never expanded.
TreeImports::TreeImports(const ModuleIndex& index) {
  for (const auto& [path, module] : index) {
    paths_.push_back(&path);
    for (const auto& q : module->qualifiedImports) paths_.push_back(&q);
  }
  const auto less = [](const ModulePath* a, const ModulePath* b) { return *a < *b; };
  const auto same = [](const ModulePath* a, const ModulePath* b) { return *a == *b; };
  std::sort(paths_.begin(), paths_.end(), less);
  paths_.erase(std::unique(paths_.begin(), paths_.end(), same), paths_.end());
  expandable_.assign(paths_.size(), nullptr);
  imports_.resize(paths_.size());
  for (const auto& [path, module] : index) {
    if (isCallbacksModule(module->modulePath)) continue;
    const uint32_t id = idOf(path);
    expandable_[id] = module;
    imports_[id].reserve(module->qualifiedImports.size());
    // Every imported path was collected into paths_ above, so these lookups find an id.
    for (const auto& q : module->qualifiedImports) imports_[id].push_back(idOf(q));
  }
  // Runs last because it reads both expandable_ and imports_.
  connect();
}

// Binary search over the sorted pointers; a path the constructor did not collect gives kNone.
uint32_t TreeImports::idOf(const ModulePath& path) const {
  const auto it = std::lower_bound(paths_.begin(), paths_.end(), &path,
                                   [](const ModulePath* a, const ModulePath* b) { return *a < *b; });
  return it != paths_.end() && **it == path ? static_cast<uint32_t>(it - paths_.begin()) : kNone;
}

// Tarjan's search for strongly connected components, without recursion so
// that a long chain of imports cannot exhaust the stack. A component is
// complete only after every component it reaches, so its set is built from
// finished ones.
void TreeImports::connect() {
  const size_t n = paths_.size();
  // order is a node's discovery number (kNone while unvisited), low the smallest discovery number
  // it reaches on the stack, and mark the scratch vector reachFrom stamps per component.
  std::vector<uint32_t> order(n, kNone), low(n, 0), stack, mark(n, kNone);
  std::vector<bool> onStack(n, false);
  component_.assign(n, kNone);
  uint32_t counter = 0;
  // Each frame is a node and the index of its next import to try, standing in for a recursive
  // call.
  std::vector<std::pair<uint32_t, size_t>> frames;
  auto enter = [&](uint32_t v) {
    order[v] = low[v] = counter++;
    stack.push_back(v);
    onStack[v] = true;
    frames.emplace_back(v, 0);
  };
  for (uint32_t root = 0; root < n; ++root) {
    // Only expandable nodes start a search or are entered; the others stay outside the graph.
    if (!expandable_[root] || order[root] != kNone) continue;
    enter(root);
    while (!frames.empty()) {
      const uint32_t u = frames.back().first;
      if (size_t& next = frames.back().second; next < imports_[u].size()) {
        const uint32_t w = imports_[u][next++];
        // kNone and non-expandable targets are skipped here but stay in imports_, so they still
        // appear in reach sets as leaves.
        if (w == kNone || !expandable_[w]) continue;
        if (order[w] == kNone) {
          enter(w);
        } else if (onStack[w]) {
          // A target still on the stack lies in the current component, so it lowers u's low
          // number.
          low[u] = std::min(low[u], order[w]);
        }
        continue;
      }
      frames.pop_back();
      // Leaving u passes its low number up to the node that entered it.
      if (!frames.empty()) low[frames.back().first] = std::min(low[frames.back().first], low[u]);
      // u roots a component only when nothing below it reached an earlier node still on the stack.
      if (low[u] != order[u]) continue;
      // Components finish in reverse topological order, so the new id equals the count already
      // finished and every other component a member imports is already in reach_.
      const uint32_t c = static_cast<uint32_t>(reach_.size());
      std::vector<uint32_t> targets;
      uint32_t member;
      do {
        member = stack.back();
        stack.pop_back();
        onStack[member] = false;
        component_[member] = c;
        // The imports of all members are merged; for a cycle A to B to A the targets hold both, so
        // the component's set lists its own members.
        targets.insert(targets.end(), imports_[member].begin(), imports_[member].end());
      } while (member != u);
      // Stamping with the component id c marks what this component added, so mark needs no
      // clearing between components.
      reach_.push_back(reachFrom(targets, mark, c));
    }
  }
}

std::vector<uint32_t> TreeImports::reachFrom(const std::vector<uint32_t>& targets, std::vector<uint32_t>& mark,
                                             uint32_t stamp) const {
  // The set of a finished component; empty for the one being built.
  auto finished = [&](uint32_t t) -> const std::vector<uint32_t>* {
    // component_[t] equals reach_.size() for the component being built, so its members yield null
    // and are added without expansion.
    if (!expandable_[t] || component_[t] >= reach_.size()) return nullptr;
    return &reach_[component_[t]];
  };
  // Largest sets first: a target already listed is reached by an earlier
  // one, whose set holds the target's, so it is skipped whole.
  std::vector<uint32_t> sorted;
  sorted.reserve(targets.size());
  for (const uint32_t t : targets)
    if (t != kNone) sorted.push_back(t);
  // The order only changes how much is skipped; the final sort gives the same result either way.
  std::stable_sort(sorted.begin(), sorted.end(), [&](uint32_t a, uint32_t b) {
    const auto* ra = finished(a);
    const auto* rb = finished(b);
    return (ra ? ra->size() : 0) > (rb ? rb->size() : 0);
  });
  std::vector<uint32_t> out;
  auto add = [&](uint32_t id) {
    if (mark[id] == stamp) return false;
    mark[id] = stamp;
    out.push_back(id);
    return true;
  };
  // Example: targets 4 and 2, where 4 reaches {2, 7} and 2 reaches {7}: 4 is added with 2 and 7,
  // then 2 is already marked and skipped, giving [2, 4, 7].
  for (const uint32_t t : sorted) {
    // A marked target was added earlier, either directly or inside a reach set, which already
    // holds everything it reaches.
    if (!add(t)) continue;
    if (const auto* reach = finished(t))
      for (const uint32_t r : *reach) add(r);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::set<ModulePath> TreeImports::transitive(const ModulePath& self, const ModuleInfo& module) const {
  std::set<ModulePath> result;
  std::vector<uint32_t> targets;
  for (const auto& q : module.qualifiedImports) {
    const uint32_t id = idOf(q);
    if (id == kNone) {
      result.insert(q);  // outside the tree and its imports: not expanded
    } else {
      targets.push_back(id);
    }
  }
  // A fresh mark vector starts at kNone, so stamp 0 meets no stale mark.
  std::vector<uint32_t> mark(paths_.size(), kNone);
  for (const uint32_t id : reachFrom(targets, mark, 0)) result.insert(*paths_[id]);
  // self is removed last, so it is absent even when an import leads back to it.
  result.erase(self);
  return result;
}

// Defines ENABLE_OVERLOADING only when the overloading library is at least 1.0.0 and Haddock is
// not running.
const std::string_view overloadingBlock =
    "#if (MIN_VERSION_corvane_overloading(1,0,0) && !defined(__HADDOCK_VERSION__))\n"
    "#define ENABLE_OVERLOADING\n"
    "#endif\n";

// Written into every module file whose moduleFlags is empty, and into every boot file.
const std::string_view standardImportBlock =
    "import Data.GI.Base.ShortPrelude\n"
    "import qualified Data.GI.Base.ShortPrelude as SP\n"
    "import qualified Data.GI.Base.Overloading as O\n"
    "import qualified Prelude as P\n"
    "\n"
    "import qualified Data.GI.Base.Attributes as GI.Attributes\n"
    "import qualified Data.GI.Base.BasicTypes as B.Types\n"
    "import qualified Data.GI.Base.ManagedPtr as B.ManagedPtr\n"
    "import qualified Data.GI.Base.GArray as B.GArray\n"
    "import qualified Data.GI.Base.GClosure as B.GClosure\n"
    "import qualified Data.GI.Base.GError as B.GError\n"
    "import qualified Data.GI.Base.GHashTable as B.GHT\n"
    "import qualified Data.GI.Base.GVariant as B.GVariant\n"
    "import qualified Data.GI.Base.GValue as B.GValue\n"
    "import qualified Data.GI.Base.GParamSpec as B.GParamSpec\n"
    "import qualified Data.GI.Base.CallStack as B.CallStack\n"
    "import qualified Data.GI.Base.Properties as B.Properties\n"
    "import qualified Data.GI.Base.Signals as B.Signals\n"
    "import qualified Control.Monad.IO.Class as MIO\n"
    "import qualified Data.Coerce as Coerce\n"
    "import qualified Data.Text as T\n"
    "import qualified Data.Kind as DK\n"
    "import qualified Data.ByteString.Char8 as B\n"
    "import qualified Data.Map as Map\n"
    "import qualified Foreign.Ptr as FP\n"
    "import qualified GHC.OverloadedLabels as OL\n"
    "import qualified GHC.Records as R\n"
    "import qualified Data.Word as DW\n"
    "import qualified Data.Int as DI\n"
    "import qualified System.Posix.Types as SPT\n"
    "import qualified Foreign.C.Types as FCT\n";

// Three header lines built from authors, license and maintainers.
std::string headerFields() {
  return "Copyright  : " + std::string(authors) + "\n" + "License    : " + std::string(license) + "\n" +
         "Maintainer : " + std::string(maintainers) + "\n";
}

std::string moduleFileText(const ModuleInfo& module, const ModuleIndex& index) {
  return moduleFileText(module, TreeImports(index));
}

std::string moduleFileText(const ModuleInfo& module, const TreeImports& treeImports) {
  const ModulePath& path = module.modulePath;
  ModulePath namespacePath;
  // The namespace is the first component of the path, e.g. Gtk for Gtk.Objects.Button, and stays
  // empty for an empty path.
  if (!path.empty()) namespacePath.modulePathToList.push_back(path.modulePathToList.front());

  std::string header = headerFields();
  // Top-level section docs follow the header fields, and the whole header then becomes one Haddock
  // block.
  if (const auto it = module.sectionDocs.find(ToplevelSection{}); it != module.sectionDocs.end()) {
    header += "\n" + it->second + "\n";
  }

  const auto transitive = treeImports.transitive(path, module);
  // The generated source chooses, by base version at compile time, between the full transitive
  // import set and the module's direct imports.
  std::string imports = "-- Workaround for " + std::string(kGhcIssue23392) + "\n";
  imports += "#if MIN_VERSION_base(4,18,0)\n";
  imports += qualifiedImportLines(namespacePath, {transitive.begin(), transitive.end()}) + "\n";
  imports += "#else\n";
  imports += qualifiedImportLines(namespacePath, {module.qualifiedImports.begin(), module.qualifiedImports.end()}) +
             "\n";
  imports += "#endif\n";

  std::string out;
  out += pragmaLine("{-# LANGUAGE ", module.modulePragmas) + "\n";
  out += pragmaLine("{-# OPTIONS_GHC ", module.moduleGHCOpts) + "\n";
  out += haddockCommentBlock(header) + "\n";
  out += std::string(overloadingBlock) + "\n";
  out += moduleLineAndExports(path, module.moduleExports, module.submodules, module.sectionDocs) + "\n";
  // Any module flag (there is only ImplicitPrelude) drops the standard imports.
  out += (module.moduleFlags.empty() ? std::string(standardImportBlock) : std::string()) + "\n";
  out += imports + "\n";
  appendCodeText(out, module.moduleCode);
  out += "\n";
  return out;
}

std::string bootFileText(const ModuleInfo& module) {
  std::string out(overloadingBlock);
  out += "module " + fullModuleName(module.modulePath) + " where\n\n";
  out += standardImportBlock;
  out += "\n";
  appendCodeText(out, module.bootCode);
  return out;
}

}  // namespace corvane::codegen
