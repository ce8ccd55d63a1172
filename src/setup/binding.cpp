/*
 * Drives one binding package from overrides texts to written modules. taggedOverrides puts the
 * package's own file ahead of the inherited texts. loadBinding parses and merges them, loads the
 * namespace with its dependencies and filters the entries, and genLoadedBinding generates the
 * module tree. writeBinding writes that tree together with a configuration module built from the
 * own overrides text and the list of written files. generateBinding and configureDryRun share
 * genBindingTree; the dry run stops before anything is written.
 */
#include "setup/binding.h"

#include <cstdio>
#include <filesystem>

#include "codegen/code_gen.h"
#include "codegen/config.h"
#include "codegen/module_path.h"
#include "codegen/module_tree.h"
#include "gen/driver.h"
#include "load/filter.h"
#include "load/loading.h"
#include "load/typelib.h"
#include "overrides/reader.h"
#include "setup/config_module.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/text.h"

namespace corvane::setup {

util::Show toShow(const TaggedOverride& t) {
  return util::Show::record("TaggedOverride", {{"overrideTag", util::Show::string(t.overrideTag)},
                                               {"overrideText", util::Show::string(t.overrideText)}});
}

std::vector<load::Overrides> parseTaggedOverrides(const std::vector<TaggedOverride>& tagged) {
  std::vector<load::Overrides> parsed;
  parsed.reserve(tagged.size());
  for (const TaggedOverride& t : tagged) {
    // Each text is parsed with its tag as its name, so include and regular-expression messages
    // name the tag.
    util::Result<load::Overrides> result = overrides::parseOverrides(t.overrideText, t.overrideTag);
    // The parser's message follows the colon with no space.
    if (!result) util::fatal("Error when parsing overrides file \"" + t.overrideTag + "\":" + result.error());
    parsed.push_back(std::move(result).value());
  }
  return parsed;
}

std::vector<TaggedOverride> taggedOverrides(const std::optional<std::string>& overridesFile,
                                            const std::vector<TaggedOverride>& inherited) {
  std::vector<TaggedOverride> tagged;
  // The own file is read whole here, before any parsing. genBinding relies on it being first in
  // the list.
  if (overridesFile) tagged.push_back(TaggedOverride{*overridesFile, util::utf8ReadFile(*overridesFile)});
  tagged.insert(tagged.end(), inherited.begin(), inherited.end());
  return tagged;
}

LoadedBinding loadBinding(const std::string& namespace_, const std::string& version, bool verbose,
                          const std::vector<TaggedOverride>& tagged) {
  load::setupTypelibSearchPath({});
  // The texts merge in the order given, own file first.
  load::Overrides merged = load::mergeAllOverrides(parseTaggedOverrides(tagged));
  // The merged GIR rules are handed to the loader together with the namespace and version.
  auto [mainInfo, dependencies] = load::loadGIRInfo(verbose, namespace_, version, {}, merged.girFixups);
  // Packages and unnamed functions are copied out now because mainInfo and dependencies are moved
  // into filterAPIsAndDeps below.
  std::vector<std::string> packages = mainInfo.girPCPackages;
  std::vector<gir::Unnamed> unnamedFunctions = mainInfo.girUnnamedFunctions;
  std::vector<std::string> dependencyPackages;
  for (const load::GIRInfo& dep : dependencies)
    dependencyPackages.insert(dependencyPackages.end(), dep.girPCPackages.begin(), dep.girPCPackages.end());
  auto [mainAPIs, allAPIs] = load::filterAPIsAndDeps(merged, std::move(mainInfo), std::move(dependencies));
  // The main namespace's entry wins a name that a dependency holds too.
  for (const auto& [name, api] : mainAPIs) allAPIs.insert_or_assign(name, api);
  return LoadedBinding{std::move(merged),  std::move(packages), std::move(dependencyPackages),
                       std::move(mainAPIs), std::move(allAPIs), std::move(unnamedFunctions)};
}

codegen::ModuleInfo genLoadedBinding(LoadedBinding loaded, const std::string& namespace_, const std::string& version,
                                     const std::string& packageName, const std::string& packageVersion, bool verbose) {
  // Only overrides and all are moved out of loaded. main and unnamedFunctions stay in place for
  // the callback, which reads them by reference while this function runs.
  codegen::Config config{namespace_, version, packageName, packageVersion, verbose, std::move(loaded.overrides)};
  return codegen::genCode(config, std::move(loaded.all), codegen::toModulePath(namespace_),
                          [&](codegen::CodeGen& cg) { gen::genModule(cg, loaded.main, loaded.unnamedFunctions); });
}

codegen::ModuleInfo genBindingTree(const std::string& namespace_, const std::string& version,
                                   const std::string& packageName, const std::string& packageVersion, bool verbose,
                                   const std::vector<TaggedOverride>& tagged) {
  return genLoadedBinding(loadBinding(namespace_, version, verbose, tagged), namespace_, version, packageName,
                          packageVersion, verbose);
}

std::string configFilePath(const std::optional<std::string>& outputDir, const std::string& ns) {
  // The namespace is checked as the path component it becomes, so one that could leave its
  // directory stops the run before any path is built.
  const std::string component = util::ucFirst(ns);
  if (!util::isSafePathComponent(component)) {
    util::fatal("The namespace " + util::quoteString(ns) + " cannot name a directory.");
  }
  std::string path;
  // An empty output directory counts as none. "out" becomes "out/", while "out/" keeps its single
  // slash.
  if (outputDir && !outputDir->empty()) {
    path = *outputDir;
    if (path.back() != '/') path += '/';
  }
  return path + "GI/" + component + "/Config.hs";
}

GeneratedBinding genBinding(const BindingRequest& r) {
  const std::vector<TaggedOverride> tagged = taggedOverrides(r.overridesFile, r.inherited);
  codegen::ModuleInfo tree = genBindingTree(r.namespace_, r.version, r.packageName, r.packageVersion, r.verbose, tagged);
  std::vector<std::string> modules = packageModules(util::ucFirst(r.namespace_), codegen::listModuleTree(tree));
  std::optional<std::string> ownText =
      r.overridesFile ? std::optional<std::string>(tagged.front().overrideText) : std::nullopt;
  return GeneratedBinding{std::move(tree), std::move(ownText), std::move(modules)};
}

std::vector<std::pair<std::string, std::string>> bindingFiles(const BindingRequest& r, const GeneratedBinding& b) {
  std::vector<std::pair<std::string, std::string>> files = codegen::moduleTreeFiles(r.outputDir, b.tree);
  // The pair holds the module name and then its path.
  files.emplace_back(configModuleName(util::ucFirst(r.namespace_)), configFilePath(r.outputDir, r.namespace_));
  return files;
}

void writeBinding(const BindingRequest& r, const GeneratedBinding& b) {
  // What writeModuleTree returns feeds genConfigModule below, so the tree must be written first.
  const std::vector<std::string> written = codegen::writeModuleTree(r.verbose, r.outputDir, b.tree);
  const std::string ns = util::ucFirst(r.namespace_);
  const std::string file = configFilePath(r.outputDir, r.namespace_);
  // Makes the configuration file's directory, with any missing parents, before the file is
  // written.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  util::writeFileIfChanged(file, genConfigModule(b.ownOverrides, ns, written));
  // Reported as the module tree's files are: the module, " -> ", its file.
  if (r.verbose) {
    const std::string line = configModuleName(ns) + " -> " + file + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
}

std::vector<std::string> generateBinding(const BindingRequest& r) {
  GeneratedBinding binding = genBinding(r);
  writeBinding(r, binding);
  // The module list is moved out because binding is not used again.
  return std::move(binding.modules);
}

std::pair<std::vector<std::string>, std::set<std::string>> configureDryRun(
    const std::string& namespace_, const std::string& version, const std::string& packageName,
    const std::string& packageVersion, const std::optional<std::string>& overridesFile,
    const std::vector<TaggedOverride>& inherited) {
  const std::vector<TaggedOverride> tagged = taggedOverrides(overridesFile, inherited);
  // Verbose output is off, and the tree is the one generateBinding builds, so the module list
  // matches what generating would return.
  const codegen::ModuleInfo tree = genBindingTree(namespace_, version, packageName, packageVersion, false, tagged);
  return {packageModules(util::ucFirst(namespace_), codegen::listModuleTree(tree)),
          codegen::transitiveModuleDeps(tree)};
}

}  // namespace corvane::setup
