// The configuration module GI.<Ns>.Config of a binding package: the text of
// the package's own overrides file, line by line, and the names of all the
// package's modules, the configuration module first.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::setup {

// "GI." + ns + ".Config".
std::string configModuleName(std::string_view ns);

// The package's module list: the configuration module, then `modules`.
std::vector<std::string> packageModules(std::string_view ns, const std::vector<std::string>& modules);

// The module's source. `ns` has its first letter upper-cased already;
// `modules` are the names of the written module tree, without the
// configuration module.
std::string genConfigModule(const std::optional<std::string>& overridesText, std::string_view ns,
                            const std::vector<std::string>& modules);

}  // namespace corvane::setup
