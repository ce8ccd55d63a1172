/*
 * Stores and reloads the configuration in <buildDir>/setup-config. showLocalBuildInfo writes a
 * three-line header, a blank line, then the package description. parseLocalBuildInfo splits at the
 * first blank line, checks each header line, parses the rest with parsePackageDescription and puts
 * back the description-file name. writeSetupConfig and readSetupConfig wrap these with file I/O
 * and end the run on failure.
 */
#include "setup/local_build_info.h"

#include <array>
#include <filesystem>

#include "util/errors.h"
#include "util/files.h"
#include "util/text.h"

namespace corvane::setup {

namespace {

// The levels that the header may name; parsing matches each one's full "optimisation: " line.
constexpr std::array<OptimisationLevel, 3> kLevels = {
    OptimisationLevel::NoOptimisation, OptimisationLevel::NormalOptimisation, OptimisationLevel::MaximumOptimisation};

constexpr std::string_view kVersionField = "corvane-setup-config: ";

}  // namespace

std::string_view optimisationName(OptimisationLevel level) {
  switch (level) {
    case OptimisationLevel::NoOptimisation: return "NoOptimisation";
    case OptimisationLevel::NormalOptimisation: return "NormalOptimisation";
    case OptimisationLevel::MaximumOptimisation: return "MaximumOptimisation";
  }
  // Reached only for a value outside the three enumerators.
  return "";
}

std::string setupConfigFile(const std::string& buildDir) {
  return (std::filesystem::path(buildDir) / "setup-config").string();
}

std::string showLocalBuildInfo(const LocalBuildInfo& info) {
  std::string out(kVersionField);
  out += std::to_string(setupConfigVersion) + "\n";
  out += "optimisation: " + std::string(optimisationName(info.withOptimization)) + "\n";
  out += "description-file: " + info.localPkgDescr.descriptionFile + "\n";
  out += "\n";
  return out + showPackageDescription(info.localPkgDescr);
}

util::Result<LocalBuildInfo> parseLocalBuildInfo(const std::string& buildDir, std::string_view text) {
  const std::string file = setupConfigFile(buildDir);
  // The header ends at the first empty line. Without one, end is npos and the whole text is taken
  // as the header, which then fails below.
  const size_t end = text.find("\n\n");
  const std::vector<std::string> header = util::splitOn('\n', text.substr(0, end));
  auto fail = [&](int line, const std::string& message) {
    return util::ErrorText{file + ":" + std::to_string(line) + ": " + message};
  };
  if (end == std::string_view::npos || header.size() != 3 ||
      header[0] != std::string(kVersionField) + std::to_string(setupConfigVersion)) {
    return fail(1, "not a configuration of this version of the setup program; run configure again");
  }

  LocalBuildInfo info;
  // The build directory is not in the text; it comes from the caller.
  info.buildDir = buildDir;
  bool known = false;
  for (OptimisationLevel level : kLevels) {
    if (header[1] == "optimisation: " + std::string(optimisationName(level))) {
      info.withOptimization = level;
      known = true;
    }
  }
  if (!known) return fail(2, "expected the optimisation level");
  if (!header[2].starts_with("description-file: ")) return fail(3, "expected the description file");

  util::Result<GenericPackageDescription> description = parsePackageDescription(file, text.substr(end + 2), 5);
  if (!description) return util::ErrorText{description.error()};
  info.localPkgDescr = std::move(description).value();
  // The parser sets descriptionFile to the setup-config path, so the recorded name from the header
  // replaces it.
  info.localPkgDescr.descriptionFile = header[2].substr(std::string_view("description-file: ").size());
  return info;
}

void writeSetupConfig(const LocalBuildInfo& info) {
  std::filesystem::create_directories(info.buildDir);
  util::utf8WriteFile(setupConfigFile(info.buildDir), showLocalBuildInfo(info));
}

LocalBuildInfo readSetupConfig(const std::string& buildDir) {
  const std::string file = setupConfigFile(buildDir);
  // A missing file gets its own message before parsing; parse errors name the file and line.
  if (!std::filesystem::is_regular_file(file)) {
    util::fatal("There is no configuration in " + file + ": run the configure command first.");
  }
  util::Result<LocalBuildInfo> info = parseLocalBuildInfo(buildDir, util::utf8ReadFile(file));
  if (!info) util::fatal(info.error());
  return std::move(info).value();
}

}  // namespace corvane::setup
