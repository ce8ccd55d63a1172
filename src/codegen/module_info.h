// One generated module as the generators build it: code, boot code,
// submodules, exports and what the module file needs besides its body.
#pragma once

#include <compare>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "codegen/code.h"
#include "codegen/module_path.h"
#include "util/box.h"
#include "util/show.h"

namespace corvane::codegen {

// ---- Documentation sections and exports --------------------------------------

enum class NamedSection { MethodSection, PropertySection, SignalSection, EnumSection, FlagSection };

struct ToplevelSection {
  bool operator==(const ToplevelSection&) const = default;
  std::strong_ordering operator<=>(const ToplevelSection&) const = default;
};
struct Section {
  NamedSection section;
  bool operator==(const Section&) const = default;
  std::strong_ordering operator<=>(const Section&) const = default;
};
struct NamedSubsection {
  NamedSection section;
  std::string name;
  bool operator==(const NamedSubsection&) const = default;
  std::strong_ordering operator<=>(const NamedSubsection&) const = default;
};
using HaddockSection = std::variant<ToplevelSection, Section, NamedSubsection>;

// A symbol exported in a documentation section.
struct ExportSymbol {
  HaddockSection section;
  bool operator==(const ExportSymbol&) const = default;
  std::strong_ordering operator<=>(const ExportSymbol&) const = default;
};
struct ExportTypeDecl {
  bool operator==(const ExportTypeDecl&) const = default;
  std::strong_ordering operator<=>(const ExportTypeDecl&) const = default;
};
struct ExportModule {
  bool operator==(const ExportModule&) const = default;
  std::strong_ordering operator<=>(const ExportModule&) const = default;
};
using ExportType = std::variant<ExportSymbol, ExportTypeDecl, ExportModule>;

struct Export {
  ExportType exportType;
  std::string exportSymbol;
  // The CPP conditions in force when it was declared, most recent first.
  std::vector<CPPConditional> exportGuards;
  bool operator==(const Export&) const = default;
  std::strong_ordering operator<=>(const Export&) const = default;
};

// A named subsection as the export list writes it.
struct Subsection {
  std::string subsectionTitle;
  std::optional<std::string> subsectionAnchor;
  std::optional<std::string> subsectionDoc;
  bool operator==(const Subsection&) const = default;
  std::strong_ordering operator<=>(const Subsection&) const = default;
};

// ---- Modules ------------------------------------------------------------------

enum class BaseVersion { Base47, Base48 };
enum class ModuleFlag { ImplicitPrelude };

// "4.7" or "4.8".
std::string showBaseVersion(BaseVersion v);

struct ModuleInfo {
  ModulePath modulePath;
  Code moduleCode;
  Code bootCode;
  // Child modules by the path component they were created under.
  std::map<std::string, util::Box<ModuleInfo>> submodules;
  // GIR namespaces the module's code refers to.
  std::set<std::string> moduleDeps;
  std::vector<Export> moduleExports;  // in declaration order
  std::set<ModulePath> qualifiedImports;
  std::set<std::string> modulePragmas;
  std::set<std::string> moduleGHCOpts;
  std::set<ModuleFlag> moduleFlags;
  std::map<HaddockSection, std::string> sectionDocs;
  BaseVersion moduleMinBase = BaseVersion::Base47;

  bool operator==(const ModuleInfo&) const = default;
};

ModuleInfo emptyModule(ModulePath path);

// Same path, dependencies, pragmas, options and flags; everything else empty.
ModuleInfo childModuleInfo(const ModuleInfo& parent);

// The merge of a child's module into its parent, without the child's code
// (each caller places that): boot codes and exports appended, sets united,
// submodules merged, the parent's section texts kept, the higher base.
ModuleInfo mergeInfoState(ModuleInfo parent, ModuleInfo child);
void mergeInfoStateInto(ModuleInfo& parent, ModuleInfo child);

// mergeInfoState with the codes joined, x's first.
ModuleInfo mergeSubmodule(ModuleInfo x, ModuleInfo y);

util::Show toShow(NamedSection s);
util::Show toShow(const HaddockSection& s);
util::Show toShow(const ExportType& t);
util::Show toShow(const Export& e);
util::Show toShow(const Subsection& s);
util::Show toShow(BaseVersion v);
util::Show toShow(ModuleFlag f);
util::Show toShow(const ModuleInfo& m);

}  // namespace corvane::codegen
