/*
 * Runs the setup program's commands: defaultMainWithHooksArgs answers help first, otherwise parses
 * the flags of configure or build and hands the matching hook of UserHooks its input. configure
 * finds and parses the one *.cabal file and passes what the configure hook returns to
 * writeSetupConfig; build reads the configuration back with readSetupConfig from its own
 * --builddir, so it depends on an earlier configure into the same directory. The standard build
 * hook only checks that each library module has a source file.
 */
#include "setup/setup_main.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "util/errors.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/show.h"
#include "util/text.h"

namespace corvane::setup {

namespace {

namespace fs = std::filesystem;

const char* const kSetupUsage =
    "Usage: setup COMMAND [OPTIONS]\n"
    "\n"
    "The setup program of a package.\n"
    "\n"
    "Commands:\n"
    "  configure          configure the package (a binding package generates its\n"
    "                     modules here) and record the configuration in\n"
    "                     DIR/setup-config\n"
    "  build              check that every module of the library has its source\n"
    "                     file; nothing is compiled\n"
    "  help               show this help\n"
    "\n"
    "Options:\n";

const char* const kSetupUsageEnd =
    "  --builddir=DIR     the build directory (default: dist)\n"
    "  -h, --help         show this help\n";

// Puts the first help line after the option column and indents each later line to that column, so
// a multi-line optimisationHelp lines up under it.
std::string setupUsage(const UserHooks& hooks) {
  std::string levels;
  for (const std::string& line : util::splitOn('\n', hooks.optimisationHelp))
    levels += (levels.empty() ? "  -O0, -O1, -O2      configure: " : "                     ") + line + "\n";
  return kSetupUsage + levels + kSetupUsageEnd;
}

[[noreturn]] void unknownOption(const std::string& command, const std::string& option) {
  util::fatal("Unknown option " + util::quoteString(option) + " of the " + command + " command (try --help).");
}

// The value of "--builddir=DIR", or nothing for another argument.
std::optional<std::string> buildDirOption(const std::string& command, const std::string& arg) {
  constexpr std::string_view prefix = "--builddir=";
  if (!arg.starts_with(prefix)) return std::nullopt;
  // A bare "--builddir=" is refused as an unknown option instead of naming an empty directory.
  if (arg.size() == prefix.size()) unknownOption(command, arg);
  return arg.substr(prefix.size());
}

ConfigFlags configureFlags(const std::vector<std::string>& args) {
  ConfigFlags flags;
  // Index 0 is the command name; later flags override earlier ones, so "-O0 -O2" gives
  // MaximumOptimisation.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-O0") {
      flags.configOptimization = OptimisationLevel::NoOptimisation;
    } else if (arg == "-O1") {
      flags.configOptimization = OptimisationLevel::NormalOptimisation;
    } else if (arg == "-O2") {
      flags.configOptimization = OptimisationLevel::MaximumOptimisation;
    } else if (std::optional<std::string> dir = buildDirOption("configure", arg)) {
      flags.configDistPref = *dir;
    } else {
      unknownOption("configure", arg);
    }
  }
  return flags;
}

BuildFlags buildFlags(const std::vector<std::string>& args) {
  BuildFlags flags;
  for (size_t i = 1; i < args.size(); ++i) {
    if (std::optional<std::string> dir = buildDirOption("build", args[i])) {
      flags.buildDistPref = *dir;
    } else {
      unknownOption("build", args[i]);
    }
  }
  return flags;
}

// Whether the module's source file is in one of the directories.
bool hasSource(const ModuleName& module, const std::vector<std::string>& dirs) {
  // A component rejected by isSafePathComponent makes the module count as missing rather than
  // being looked up.
  const std::vector<std::string> components = util::splitOn('.', module);
  for (const std::string& c : components)
    if (!util::isSafePathComponent(c)) return false;
  // "Data.Map" becomes "Data/Map", tried as Data/Map.hs, .lhs and .hsc in each directory in order.
  const std::string relative = util::joinWith("/", components);
  for (const std::string& dir : dirs) {
    for (const char* extension : {".hs", ".lhs", ".hsc"})
      if (fs::is_regular_file(fs::path(dir) / (relative + extension))) return true;
  }
  return false;
}

}  // namespace

UserHooks simpleUserHooks() { return UserHooks{configure, build}; }

UserHooks withConfHook(ConfHook confHook) {
  UserHooks hooks = simpleUserHooks();
  hooks.confHook = std::move(confHook);
  return hooks;
}

LocalBuildInfo configure(std::pair<GenericPackageDescription, HookedBuildInfo> package, const ConfigFlags& flags) {
  // The HookedBuildInfo half of the pair is ignored; the description is moved into the result.
  return LocalBuildInfo{std::move(package.first), flags.configOptimization, flags.configDistPref};
}

void build(const LocalBuildInfo& info, const BuildFlags&) {
  const GenericPackageDescription& d = info.localPkgDescr;
  // A missing name or version field leaves its side of the "-" empty.
  const std::string package = packageField(d, "name") + "-" + packageField(d, "version");
  std::vector<ModuleName> modules;
  // The current directory is searched when there is no main library or it lists no source
  // directories.
  std::vector<std::string> dirs{"."};
  if (d.condLibrary) {
    const Library& lib = d.condLibrary->condTreeData;
    const BuildInfo& bi = lib.libBuildInfo;
    // Modules are merged without repeats in first-seen order, so one listed both as exposed and
    // generated is checked once.
    for (const auto* list : {&lib.exposedModules, &bi.otherModules, &bi.autogenModules}) {
      for (const ModuleName& m : *list)
        if (std::find(modules.begin(), modules.end(), m) == modules.end()) modules.push_back(m);
    }
    if (!bi.hsSourceDirs.empty()) dirs = bi.hsSourceDirs;
  }
  // Every missing module is collected before the run ends, so the message names them all.
  std::vector<std::string> missing;
  for (const ModuleName& m : modules)
    if (!hasSource(m, dirs)) missing.push_back(m);
  if (!missing.empty()) {
    util::fatal("Missing source files of the library of " + package + " (looked in " + util::joinWith(", ", dirs) +
                "): " + util::joinWith(", ", missing) + ".");
  }
  std::printf("All %zu modules of %s have their source files. This setup program compiles nothing; build the "
              "package with a Haskell build tool.\n",
              modules.size(), package.c_str());
}

void defaultMainWithHooksArgs(const UserHooks& hooks, const std::vector<std::string>& args) {
  // A help flag anywhere wins over everything else, even an unknown command or option: "build
  // --bogus --help" prints the usage.
  const bool help =
      std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "-h" || a == "--help"; });
  if (help || (!args.empty() && args[0] == "help")) {
    std::fputs(setupUsage(hooks).c_str(), stdout);
    return;
  }
  if (args.empty()) util::fatal("No command given (try --help).");
  if (args[0] == "configure") {
    // Flags are parsed before the description is looked up, so a bad option fails first.
    const ConfigFlags flags = configureFlags(args);
    GenericPackageDescription description = readPackageDescription(findPackageDescriptionFile());
    writeSetupConfig(hooks.confHook({std::move(description), HookedBuildInfo{}}, flags));
  } else if (args[0] == "build") {
    const BuildFlags flags = buildFlags(args);
    hooks.buildHook(readSetupConfig(flags.buildDistPref), flags);
  } else {
    util::fatal("Unknown command " + util::quoteString(args[0]) + " (try --help).");
  }
}

std::vector<std::string> getArgs() {
  // The file holds the arguments separated by NULs, the program name first; readFileBytes reads it
  // although /proc reports no size.
  std::vector<std::string> args = util::splitOn('\0', util::readFileBytes("/proc/self/cmdline"));
  // Every argument ends with a NUL, so the last piece is empty.
  if (!args.empty() && args.back().empty()) args.pop_back();
  if (!args.empty()) args.erase(args.begin());
  return args;
}

}  // namespace corvane::setup
