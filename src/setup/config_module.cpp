/*
 * Builds the source text of the configuration module GI.<ns>.Config. The module exposes the
 * overrides text as a list of lines rejoined by T.unlines, and the package's module list with the
 * configuration module first. listForm renders both lists as quoted Haskell string literals, one
 * per line.
 */
#include "setup/config_module.h"

#include "codegen/code.h"
#include "util/show.h"

namespace corvane::setup {

namespace {

// " [ " and the literals joined by "\n , ", then "]"; " [ ]" when empty.
std::string listForm(const std::vector<std::string>& items) {
  // For example ["a","b"] gives " [ \"a\"\n , \"b\"]". The leading blank keeps the list indented
  // under the line above it.
  std::string out = " [ ";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += "\n , ";
    out += util::quoteString(items[i]);
  }
  return out + "]";
}

}  // namespace

std::string configModuleName(std::string_view ns) { return "GI." + std::string(ns) + ".Config"; }

std::vector<std::string> packageModules(std::string_view ns, const std::vector<std::string>& modules) {
  std::vector<std::string> all{configModuleName(ns)};
  all.insert(all.end(), modules.begin(), modules.end());
  return all;
}

std::string genConfigModule(const std::optional<std::string>& overridesText, std::string_view ns,
                            const std::vector<std::string>& modules) {
  // With no overrides text the list is " [ ]", so overrides is the empty text.
  const std::vector<std::string> overrideLines =
      overridesText ? codegen::textLines(*overridesText) : std::vector<std::string>{};

  std::string out;
  out += "{-# LANGUAGE OverloadedStrings #-}\n";
  out += "-- | Build time configuration used during code generation.\n";
  out += "module " + configModuleName(ns) + " ( overrides, modules ) where\n";
  out += "\n";
  out += "import qualified Data.Text as T\n";
  out += "import Data.Text (Text)\n";
  out += "\n";
  out += "-- | Overrides used when generating these bindings.\n";
  out += "overrides :: Text\n";
  out += "overrides = T.unlines\n";
  out += listForm(overrideLines) + "\n";
  out += "\n";
  out += "-- | Modules in this package\n";
  out += "modules :: [Text]\n";
  // packageModules puts configModuleName first, so the generated list always names this module
  // itself.
  out += "modules = " + listForm(packageModules(ns, modules)) + "\n";
  return out;
}

}  // namespace corvane::setup
