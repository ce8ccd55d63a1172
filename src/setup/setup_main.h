// The setup layer's build system: the commands a binding package's setup
// program understands, and the user hooks through which a package replaces
// a step. It stands in for the Cabal library's setup interface with the
// little that binding packages use of it:
// - "configure [-O0|-O1|-O2] [--builddir=DIR]" reads the one *.cabal file
//   of the current directory, runs the configure hook and writes what it
//   returns to DIR/setup-config (DIR is "dist" by default). The *.cabal file
//   itself is never written; a hook's changes live in setup-config only.
// - "build [--builddir=DIR]" reads DIR/setup-config and runs the build hook;
//   the standard one checks that every module of the main library has its
//   source file, and compiles nothing.
// - "--help" prints the usage, with the hooks' word on the optimisation
//   level.
// Anything else ends the run with an error.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "setup/local_build_info.h"
#include "setup/package_description.h"

namespace corvane::setup {

struct ConfigFlags {
  OptimisationLevel configOptimization = OptimisationLevel::NormalOptimisation;
  std::string configDistPref = "dist";
  bool operator==(const ConfigFlags&) const = default;
};

struct BuildFlags {
  std::string buildDistPref = "dist";
  bool operator==(const BuildFlags&) const = default;
};

// Build information that a package's hooks add to its description; the
// setup layer reads none, so it is always empty.
struct HookedBuildInfo {
  bool operator==(const HookedBuildInfo&) const = default;
};

using ConfHook =
    std::function<LocalBuildInfo(std::pair<GenericPackageDescription, HookedBuildInfo>, const ConfigFlags&)>;
using BuildHook = std::function<void(const LocalBuildInfo&, const BuildFlags&)>;

struct UserHooks {
  ConfHook confHook;
  BuildHook buildHook;
  // What the configure hook does with the optimisation level, as the help
  // says it (lines after the first are indented under the first).
  std::string optimisationHelp = "the optimisation level (default: -O1)";
};

// The standard steps: configure and build below.
UserHooks simpleUserHooks();

// simpleUserHooks with the configure hook replaced.
UserHooks withConfHook(ConfHook confHook);

// The standard configure step: the description as given, the optimisation
// level and the build directory of the flags.
LocalBuildInfo configure(std::pair<GenericPackageDescription, HookedBuildInfo> package, const ConfigFlags& flags);

// The standard build step: every exposed, other and generated module of the
// main library must have its source file (.hs, .lhs or .hsc) in one of the
// library's source directories (the current directory when it lists none);
// a missing one ends the run. Says that it compiles nothing.
void build(const LocalBuildInfo& info, const BuildFlags& flags);

// Runs the command that `args` name (the program name not among them) with
// the given hooks.
void defaultMainWithHooksArgs(const UserHooks& hooks, const std::vector<std::string>& args);

// The arguments of the running process, without the program name.
std::vector<std::string> getArgs();

}  // namespace corvane::setup
