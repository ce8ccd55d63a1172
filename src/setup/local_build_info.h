// The configuration that the setup layer's configure command records and
// its build command reads: the configured package description and the
// optimisation level, kept in the file setup-config of the build directory.
#pragma once

#include <string>
#include <string_view>

#include "setup/package_description.h"
#include "util/result.h"

namespace corvane::setup {

enum class OptimisationLevel { NoOptimisation, NormalOptimisation, MaximumOptimisation };

// "NoOptimisation", "NormalOptimisation" or "MaximumOptimisation".
std::string_view optimisationName(OptimisationLevel level);

struct LocalBuildInfo {
  // The description as configured, with the configure hook's changes.
  GenericPackageDescription localPkgDescr;
  OptimisationLevel withOptimization = OptimisationLevel::NormalOptimisation;
  // Where setup-config is kept.
  std::string buildDir;
  bool operator==(const LocalBuildInfo&) const = default;
};

// The version of the setup-config format; build refuses any other.
inline constexpr int setupConfigVersion = 1;

// The build directory's setup-config file.
std::string setupConfigFile(const std::string& buildDir);

// The text of setup-config: a header of fields (the format version first,
// "optimisation" and "description-file"), an empty line, then the
// description in the package-description format.
std::string showLocalBuildInfo(const LocalBuildInfo& info);

// Reads that text back; `buildDir` becomes the result's build directory. An
// error text names the file and the line.
util::Result<LocalBuildInfo> parseLocalBuildInfo(const std::string& buildDir, std::string_view text);

// Writes the configuration to its build directory, creating the directory.
void writeSetupConfig(const LocalBuildInfo& info);

// The configuration of a build directory; a missing or unreadable one ends
// the run.
LocalBuildInfo readSetupConfig(const std::string& buildDir);

}  // namespace corvane::setup
