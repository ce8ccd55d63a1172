// The generation road of a binding package, shared by `generate` and by the
// dry run of `modules`: overrides parsed and merged, the namespace loaded
// with its dependencies, filtered, and its module tree generated; then
// written together with the configuration module. The setup program of a
// binding package (haskell/corvane-setup) runs it through the command.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "codegen/code_gen.h"
#include "codegen/module_info.h"
#include "load/overrides.h"
#include "util/show.h"

namespace corvane::setup {

// An overrides text with the place it came from (for the package's own file,
// its path); the tag appears only in parse-error messages.
struct TaggedOverride {
  std::string overrideTag;
  std::string overrideText;
  bool operator==(const TaggedOverride&) const = default;
};

util::Show toShow(const TaggedOverride& t);

// What a binding package is generated from.
struct BindingRequest {
  std::string namespace_;
  std::string version;
  // The binding package's name and version, which generated text names.
  std::string packageName;
  std::string packageVersion;
  bool verbose = false;
  // The package's own overrides file.
  std::optional<std::string> overridesFile;
  // Inherited overrides texts, earlier before later.
  std::vector<TaggedOverride> inherited;
  // Where the module files go; the current directory when absent.
  std::optional<std::string> outputDir;
};

// The parsed record of each text, in order; the first text that does not
// parse ends the run with "Error when parsing overrides file \"", its tag,
// "\":" and the parser's message.
std::vector<load::Overrides> parseTaggedOverrides(const std::vector<TaggedOverride>& tagged);

// The package's own overrides file (read whole) in front of the inherited
// texts.
std::vector<TaggedOverride> taggedOverrides(const std::optional<std::string>& overridesFile,
                                            const std::vector<TaggedOverride>& inherited);

// A namespace loaded for generation: the merged overrides, the pkg-config
// packages of the namespace and of its dependencies, its own entries and
// every loaded entry (the namespace's own win a name held twice).
struct LoadedBinding {
  load::Overrides overrides;
  std::vector<std::string> packages;
  std::vector<std::string> dependencyPackages;
  codegen::APIMap main;
  codegen::APIMap all;
  // The main namespace's functions left out for want of a name.
  std::vector<gir::Unnamed> unnamedFunctions = {};
};

// The loading half of genBindingTree: typelib search path set up, overrides
// parsed and merged (an earlier text wins a map's key, the rules of all run
// in text order), GIR information loaded with the merged GIR rules and
// filtered. Every failure ends the run.
LoadedBinding loadBinding(const std::string& namespace_, const std::string& version, bool verbose,
                          const std::vector<TaggedOverride>& tagged);

// The generating half: genModule run over the main namespace with every
// loaded entry visible.
codegen::ModuleInfo genLoadedBinding(LoadedBinding loaded, const std::string& namespace_, const std::string& version,
                                     const std::string& packageName, const std::string& packageVersion, bool verbose);

// The module tree of the namespace: loadBinding, then genLoadedBinding.
codegen::ModuleInfo genBindingTree(const std::string& namespace_, const std::string& version,
                                   const std::string& packageName, const std::string& packageVersion, bool verbose,
                                   const std::vector<TaggedOverride>& tagged);

// The configuration file of the namespace under the output directory:
// <dir>/GI/<Ns>/Config.hs, or GI/<Ns>/Config.hs without a directory. A
// namespace that could leave its directory ends the run.
std::string configFilePath(const std::optional<std::string>& outputDir, const std::string& ns);

// A binding package's modules, generated and not yet written.
struct GeneratedBinding {
  codegen::ModuleInfo tree;
  // The text of the package's own overrides file, which the configuration
  // module records.
  std::optional<std::string> ownOverrides;
  // The package's module list: the configuration module, then the tree's
  // modules in pre-order.
  std::vector<std::string> modules;
};

// The generating half of the configure step: the overrides file read, the
// module tree generated. Nothing is written.
GeneratedBinding genBinding(const BindingRequest& request);

// Every file that writeBinding writes, each with the name of its module: the
// module tree's files, then the configuration module's.
std::vector<std::pair<std::string, std::string>> bindingFiles(const BindingRequest& request,
                                                             const GeneratedBinding& binding);

// The writing half: every module (and boot) file of the tree and the
// configuration module, each unless it holds its text already. Verbose, it
// prints a line for each module written, the configuration module last.
void writeBinding(const BindingRequest& request, const GeneratedBinding& binding);

// What the configure step writes: genBinding, then writeBinding. Returns the
// package's module list, the configuration module first.
std::vector<std::string> generateBinding(const BindingRequest& request);

// The same road without writing anything and with verbose output off: the
// module list as generateBinding gives it, and the namespaces the modules
// depend on. Reads the overrides file when one is given.
std::pair<std::vector<std::string>, std::set<std::string>> configureDryRun(
    const std::string& namespace_, const std::string& version, const std::string& packageName,
    const std::string& packageVersion, const std::optional<std::string>& overridesFile,
    const std::vector<TaggedOverride>& inherited);

}  // namespace corvane::setup
