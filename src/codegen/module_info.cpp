/*
 * Builds, merges and prints module records. emptyModule and childModuleInfo start a record.
 * mergeInfoStateInto folds a child's state into its parent. mergeSubmodule joins two records for
 * the same path, and for submodules that share a key it recurses through mergeInfoStateInto or
 * mergeInFront. The toShow overloads render each record as a util::Show value.
 */
#include "codegen/module_info.h"

#include <algorithm>
#include <iterator>

namespace corvane::codegen {

using util::Show;

// Any value other than Base48 prints as "4.7".
std::string showBaseVersion(BaseVersion v) { return v == BaseVersion::Base48 ? "4.8" : "4.7"; }

ModuleInfo emptyModule(ModulePath path) {
  ModuleInfo m;
  m.modulePath = std::move(path);
  return m;
}

// moduleMinBase is not copied, so the child starts at Base47 even under a Base48 parent.
ModuleInfo childModuleInfo(const ModuleInfo& parent) {
  ModuleInfo m = emptyModule(parent.modulePath);
  m.moduleDeps = parent.moduleDeps;
  m.modulePragmas = parent.modulePragmas;
  m.moduleGHCOpts = parent.moduleGHCOpts;
  m.moduleFlags = parent.moduleFlags;
  return m;
}

void mergeInfoStateInto(ModuleInfo& parent, ModuleInfo child) {
  parent.bootCode.append(std::move(child.bootCode));
  // A key only the child has moves over whole; for a key both have, the two submodules are merged
  // with the parent's first, so its code comes before the child's.
  for (auto& [key, sub] : child.submodules) {
    auto it = parent.submodules.find(key);
    if (it == parent.submodules.end()) {
      parent.submodules.emplace(key, std::move(sub));
    } else {
      it->second = mergeSubmodule(std::move(it->second).release(), std::move(sub).release());
    }
  }
  // std::set::merge moves only the elements the parent lacks; duplicates stay in the child, which
  // is dropped when the function returns.
  parent.moduleDeps.merge(child.moduleDeps);
  // Exports are appended in order, parent's then child's, and an export present on both sides
  // appears twice.
  parent.moduleExports.insert(parent.moduleExports.end(), std::make_move_iterator(child.moduleExports.begin()),
                              std::make_move_iterator(child.moduleExports.end()));
  parent.qualifiedImports.merge(child.qualifiedImports);
  parent.modulePragmas.merge(child.modulePragmas);
  parent.moduleGHCOpts.merge(child.moduleGHCOpts);
  parent.moduleFlags.merge(child.moduleFlags);
  // merge() leaves the entries the parent already has in the child.
  parent.sectionDocs.merge(child.sectionDocs);
  // Base48 is declared after Base47, so max picks Base48 if either side has it.
  parent.moduleMinBase = std::max(parent.moduleMinBase, child.moduleMinBase);
}

ModuleInfo mergeInfoState(ModuleInfo parent, ModuleInfo child) {
  mergeInfoStateInto(parent, std::move(child));
  return parent;
}

namespace {

// Puts the front sequence before the back one, leaving the result in back.
template <class Seq>
void prependTo(Seq& back, Seq front) {
  front.append(std::move(back));
  back = std::move(front);
}

// Vectors have no append, so this overload does the same work with insert and move iterators.
void prependTo(std::vector<Export>& back, std::vector<Export> front) {
  front.insert(front.end(), std::make_move_iterator(back.begin()), std::make_move_iterator(back.end()));
  back = std::move(front);
}

// mergeSubmodule built from y's side: x's parts go in front of y's and x's
// section texts win. Gives the same module as merging y into x, with work
// that grows with x's submodules instead of y's, so adding one module to a
// folder of thousands costs a lookup, not a copy of the folder.
ModuleInfo mergeInFront(ModuleInfo x, ModuleInfo y) {
  // The result carries x's path, as merging y into x would.
  y.modulePath = std::move(x.modulePath);
  prependTo(y.moduleCode, std::move(x.moduleCode));
  prependTo(y.bootCode, std::move(x.bootCode));
  // Only x's submodule keys are visited; for a shared key x's submodule is passed first so its
  // code stays in front.
  for (auto& [key, sub] : x.submodules) {
    auto it = y.submodules.find(key);
    if (it == y.submodules.end()) {
      y.submodules.emplace(key, std::move(sub));
    } else {
      it->second = mergeSubmodule(std::move(sub).release(), std::move(it->second).release());
    }
  }
  y.moduleDeps.merge(x.moduleDeps);
  prependTo(y.moduleExports, std::move(x.moduleExports));
  y.qualifiedImports.merge(x.qualifiedImports);
  y.modulePragmas.merge(x.modulePragmas);
  y.moduleGHCOpts.merge(x.moduleGHCOpts);
  y.moduleFlags.merge(x.moduleFlags);
  // insert_or_assign lets x's text replace y's, matching mergeInfoStateInto, where the parent's
  // text is kept.
  for (auto& [section, text] : x.sectionDocs) y.sectionDocs.insert_or_assign(section, std::move(text));
  // Taking the max is symmetric, so building from y's side gives the same base.
  y.moduleMinBase = std::max(x.moduleMinBase, y.moduleMinBase);
  return y;
}

}  // namespace

ModuleInfo mergeSubmodule(ModuleInfo x, ModuleInfo y) {
  // Ties take the second branch. For example, x with 2 submodules and y with 3000 goes to
  // mergeInFront, which visits 2 keys; x with 3000 and y with 2 goes to mergeInfoStateInto, which
  // visits y's 2.
  if (x.submodules.size() < y.submodules.size()) return mergeInFront(std::move(x), std::move(y));
  // y's code is taken out first because mergeInfoStateInto leaves moduleCode alone; it is appended
  // after x's own so that x's comes first.
  Code code = std::move(y.moduleCode);
  mergeInfoStateInto(x, std::move(y));
  x.moduleCode.append(std::move(code));
  return x;
}

// FlagSection breaks out to the final return, which also catches any value outside the
// enumerators.
Show toShow(NamedSection s) {
  switch (s) {
    case NamedSection::MethodSection:
      return Show::atom("MethodSection");
    case NamedSection::PropertySection:
      return Show::atom("PropertySection");
    case NamedSection::SignalSection:
      return Show::atom("SignalSection");
    case NamedSection::EnumSection:
      return Show::atom("EnumSection");
    case NamedSection::FlagSection:
      break;
  }
  return Show::atom("FlagSection");
}

Show toShow(const HaddockSection& s) {
  // The alternatives are tried in order, so the std::get below is reached only for
  // NamedSubsection.
  if (std::holds_alternative<ToplevelSection>(s)) return Show::con("ToplevelSection");
  if (const auto* sec = std::get_if<Section>(&s)) return Show::con("Section", {toShow(sec->section)});
  const auto& sub = std::get<NamedSubsection>(s);
  return Show::con("NamedSubsection", {toShow(sub.section), Show::string(sub.name)});
}

Show toShow(const ExportType& t) {
  if (const auto* sym = std::get_if<ExportSymbol>(&t)) return Show::con("ExportSymbol", {toShow(sym->section)});
  if (std::holds_alternative<ExportTypeDecl>(t)) return Show::con("ExportTypeDecl");
  return Show::con("ExportModule");
}

Show toShow(const Export& e) {
  return Show::record("Export", {{"exportType", toShow(e.exportType)},
                                 {"exportSymbol", Show::string(e.exportSymbol)},
                                 {"exportGuards", util::toShow(e.exportGuards)}});
}

Show toShow(const Subsection& s) {
  return Show::record("Subsection", {{"subsectionTitle", Show::string(s.subsectionTitle)},
                                     {"subsectionAnchor", util::toShow(s.subsectionAnchor)},
                                     {"subsectionDoc", util::toShow(s.subsectionDoc)}});
}

Show toShow(BaseVersion v) { return Show::atom(v == BaseVersion::Base48 ? "Base48" : "Base47"); }

// ModuleFlag has a single enumerator, so every flag shows as ImplicitPrelude.
Show toShow(ModuleFlag) { return Show::atom("ImplicitPrelude"); }

Show toShow(const ModuleInfo& m) {
  return Show::record("ModuleInfo",
                      {{"modulePath", toShow(m.modulePath)},
                       {"moduleCode", toShow(m.moduleCode)},
                       {"bootCode", toShow(m.bootCode)},
                       {"submodules", util::toShow(m.submodules)},
                       {"moduleDeps", util::toShow(m.moduleDeps)},
                       // A sequence, shown like the sets and maps.
                       {"moduleExports", Show::con("fromList", {util::toShow(m.moduleExports)})},
                       {"qualifiedImports", util::toShow(m.qualifiedImports)},
                       {"modulePragmas", util::toShow(m.modulePragmas)},
                       {"moduleGHCOpts", util::toShow(m.moduleGHCOpts)},
                       {"moduleFlags", util::toShow(m.moduleFlags)},
                       {"sectionDocs", util::toShow(m.sectionDocs)},
                       {"moduleMinBase", toShow(m.moduleMinBase)}});
}

}  // namespace corvane::codegen
