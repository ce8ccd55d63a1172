// The setup entry of a compatibility package: for each module name it lists,
// a module of that name re-exporting the module of the same name from the
// package that now holds it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "setup/setup_main.h"

namespace corvane::setup {

// The re-export module of `module`: ten lines, each ended by a line feed,
// linking to the index page of `package` and importing `module` from it
// under the alias X.
std::string genCompatModule(std::string_view package, std::string_view module);

// The file of the module relative to the current directory: its dotted
// components joined by "/", then ".hs". A name with a component that could
// leave the directory (empty, or holding "/" or NUL), a name that is not a
// Haskell module name in ASCII, and the name Setup (whose file is the
// package's setup program) end the run.
std::string compatModuleFile(const std::string& module);

// The configure step of a compatibility package: `package` checked to be
// another than the description's, and every name checked (as
// compatModuleFile checks it, and none given twice), then every
// re-export module written (with its directories), then the main library's
// modules set to the names in their order, then the standard configure,
// without optimisation.
LocalBuildInfo configureCompat(const std::string& package, const std::vector<std::string>& modules,
                               std::pair<GenericPackageDescription, HookedBuildInfo> description,
                               const ConfigFlags& flags);

// The setup program of a compatibility package: runs the setup command that
// the arguments name (the process's own when none are given) with
// withModulesConfHook of configureCompat.
void setupCompatWrapper(const std::string& package, const std::vector<std::string>& modules);
void setupCompatWrapper(const std::string& package, const std::vector<std::string>& modules,
                        const std::vector<std::string>& args);

}  // namespace corvane::setup
