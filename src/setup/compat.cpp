/*
 * Generates the re-export modules of a compatibility package and runs them through configure.
 * setupCompatWrapper installs a configure hook that calls configureCompat. configureCompat refuses
 * a package that names itself and turns every module name into a file path with compatModuleFile,
 * which ends the run on a bad name. It then rejects duplicates, writes each file from
 * genCompatModule and hands the names, in order, to configureWithModules. All checks run before
 * the first write, so a bad name leaves no files behind.
 */
#include "setup/compat.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "codegen/project_info.h"
#include "setup/binding.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/show.h"
#include "util/text.h"

namespace corvane::setup {

std::string genCompatModule(std::string_view package, std::string_view module) {
  const std::string p(package);
  const std::string m(module);
  // A link whose text is the package name and whose target is its index page, for example "[foo]("
  // + the page of foo + ")".
  const std::string link = "[" + p + "](" + codegen::packageIndexPage(p) + ")";
  std::string out;
  out += "{-# LANGUAGE PackageImports #-}\n";
  out += "{- | This is a backwards-compatibility module re-exporting the contents of the \n";
  out += m + " module in the " + link + " package.\n";
  out += "\n";
  out += "The link below will take you to the relevant entry in the " + link + " documentation.\n";
  out += "-}\n";
  out += "module " + m + " (\n";
  out += "  module X) where\n";
  out += "\n";
  // The package-qualified import, enabled by PackageImports above, is needed because the module
  // has the same name as the one it imports; an unqualified import would resolve to itself.
  out += "import \"" + p + "\" " + m + " as X\n";
  return out;
}

namespace {

bool isAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }

bool isAsciiAlphaNum(char c) { return isAsciiUpper(c) || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// A component of a Haskell module name, in ASCII: an upper-case letter, then
// letters, digits, "_" and "'". (Haskell also allows other Unicode letters;
// they are refused here, as the safe rule for file names and tools.)
bool isModuleNameComponent(std::string_view c) {
  // For example "Data" and "Foo'Bar_1" pass, while "data" and "_X" fail on the first character.
  return !c.empty() && isAsciiUpper(c[0]) &&
         std::all_of(c.begin() + 1, c.end(), [](char x) { return isAsciiAlphaNum(x) || x == '_' || x == '\''; });
}

}  // namespace

std::string compatModuleFile(const std::string& module) {
  const std::vector<std::string> components = util::splitOn('.', module);
  for (const std::string& c : components) {
    // Path safety is checked before the module-name rule, so a name like "A..B", which has an
    // empty component, gets the path message.
    if (!util::isSafePathComponent(c)) {
      util::fatal("The module name " + util::quoteString(module) +
                  " cannot name a file under the current directory.");
    }
  }
  if (!std::all_of(components.begin(), components.end(), isModuleNameComponent)) {
    util::fatal("The module name " + util::quoteString(module) +
                " is not a Haskell module name (dot-separated components of ASCII letters, digits, underscores "
                "and apostrophes, each starting with an upper-case letter).");
  }
  // The package's own setup program is Setup.hs or Setup.lhs beside its
  // description; a module Setup would take its place.
  if (module == "Setup") {
    util::fatal("The module name \"Setup\" would write Setup.hs, the place of the package's setup program "
                "(Setup.hs or Setup.lhs).");
  }
  // For example "GI.Foo.Bar" becomes "GI/Foo/Bar.hs".
  return util::joinWith("/", components) + ".hs";
}

LocalBuildInfo configureCompat(const std::string& package, const std::vector<std::string>& modules,
                               std::pair<GenericPackageDescription, HookedBuildInfo> description,
                               const ConfigFlags& flags) {
  // Each module would import itself.
  const GenericPackageDescription& own = description.first;
  // packageField compares field names case-insensitively and returns "" when there is no name
  // field.
  if (packageField(own, "name") == package) {
    util::fatal("The package " + util::quoteString(package) + " is the one being configured (the name in " +
                util::quoteString(own.descriptionFile) +
                "): a compatibility package re-exports the modules of another package.");
  }
  // Every name is checked before the first file is written.
  std::vector<std::string> files;
  // Computing every path first lets compatModuleFile end the run before anything is written.
  for (const std::string& m : modules) files.push_back(compatModuleFile(m));
  // A name given twice would be listed twice among the library's modules.
  std::set<std::string> seen;
  for (const std::string& m : modules)
    if (!seen.insert(m).second) util::fatal("The module name " + util::quoteString(m) + " is given twice.");
  for (size_t i = 0; i < modules.size(); ++i) {
    // A single-component name such as "Top" has an empty parent path, so no directory is created.
    if (const auto dir = std::filesystem::path(files[i]).parent_path(); !dir.empty())
      std::filesystem::create_directories(dir);
    util::utf8WriteFile(files[i], genCompatModule(package, modules[i]));
  }
  return configureWithModules(std::move(description), flags, modules);
}

void setupCompatWrapper(const std::string& package, const std::vector<std::string>& modules) {
  setupCompatWrapper(package, modules, getArgs());
}

void setupCompatWrapper(const std::string& package, const std::vector<std::string>& modules,
                        const std::vector<std::string>& args) {
  defaultMainWithHooksArgs(
      withModulesConfHook([package, modules](std::pair<GenericPackageDescription, HookedBuildInfo> description,
                                       const ConfigFlags& flags) {
        return configureCompat(package, modules, std::move(description), flags);
      }),
      args);
}

}  // namespace corvane::setup
