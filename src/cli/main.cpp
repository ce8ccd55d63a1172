// The corvane command.
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "setup/binding.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/unicode.h"

namespace {

const char* const kUsage =
    "Usage: corvane COMMAND [OPTIONS]\n"
    "\n"
    "Generates Haskell bindings of a GObject-Introspection namespace.\n"
    "\n"
    "Commands:\n"
    "  generate NAMESPACE VERSION   write the module tree of the namespace and its\n"
    "                               configuration module GI.<Namespace>.Config\n"
    "  modules NAMESPACE VERSION    print the names of the modules that generate\n"
    "                               would write, one a line\n"
    "\n"
    "Options of generate and modules:\n"
    "  -o, --output DIR             where to write (generate only; default: the\n"
    "                               current directory)\n"
    "  --overrides FILE             the package's own overrides file\n"
    "  --inherit FILE               an inherited overrides file; may be repeated,\n"
    "                               earlier files take precedence\n"
    "  --package NAME               the binding package (default: gi-<namespace\n"
    "                               in lower case>)\n"
    "  --package-version VERSION    its version (default: the namespace version)\n"
    "  -v, --verbose                report progress (generate only)\n"
    "\n"
    "Other options:\n"
    "  -h, --help                   show this help and exit\n"
    "  --version                    show the version and exit\n";

// A command-line mistake: the message, then the usage, exit status 2.
struct UsageError {
  std::string message;
};

struct Arguments {
  std::vector<const char*> positional;  // into argv, which outlives every failure
  std::vector<std::string> inheritFiles;
  corvane::setup::BindingRequest request;
  std::optional<std::string> packageName;
  std::optional<std::string> packageVersion;
};

Arguments parseArguments(int argc, char** argv, bool generate) {
  Arguments a;
  auto value = [&](int& i, const char* option) -> std::string {
    if (i + 1 >= argc) throw UsageError{std::string("option ") + option + " needs a value"};
    return argv[++i];
  };
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (generate && (arg == "-o" || arg == "--output")) {
      a.request.outputDir = value(i, argv[i]);
    } else if (arg == "--overrides") {
      a.request.overridesFile = value(i, argv[i]);
    } else if (arg == "--inherit") {
      a.inheritFiles.push_back(value(i, argv[i]));
    } else if (arg == "--package") {
      a.packageName = value(i, argv[i]);
    } else if (arg == "--package-version") {
      a.packageVersion = value(i, argv[i]);
    } else if (generate && (arg == "-v" || arg == "--verbose")) {
      a.request.verbose = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw UsageError{"unknown option \"" + arg + "\""};
    } else {
      a.positional.push_back(argv[i]);
    }
  }
  if (a.positional.size() != 2) throw UsageError{"expected NAMESPACE and VERSION"};
  a.request.namespace_ = a.positional[0];
  a.request.version = a.positional[1];
  a.request.packageName = a.packageName.value_or("gi-" + corvane::util::toLowerFull(a.request.namespace_));
  a.request.packageVersion = a.packageVersion.value_or(a.request.version);
  return a;
}

// What the command was doing, for the message of an allocation failure;
// plain C strings, so that the message needs no allocation.
struct Activity {
  const char* what = "reading the command line";
  const char* namespace_ = nullptr;  // with the version, once known
  const char* version = nullptr;
};

int run(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return argc < 2 ? 2 : 0;
  }
  const std::string command = argv[1];
  if (command == "--version") {
    std::printf("corvane %s\n", CORVANE_VERSION);
    return 0;
  }
  if (command != "generate" && command != "modules") {
    std::fprintf(stderr, "corvane: unknown command \"%s\"\n\n%s", argv[1], kUsage);
    return 2;
  }
  Activity activity;
  try {
    Arguments a = parseArguments(argc, argv, command == "generate");
    // The inherited files are read only once the whole command line is known
    // to be sound.
    activity.what = "reading the inherited overrides files";
    for (const std::string& path : a.inheritFiles)
      a.request.inherited.push_back({path, corvane::util::utf8ReadFile(path)});
    const auto& r = a.request;
    activity = {command == "generate" ? "generating" : "listing the modules of", a.positional[0], a.positional[1]};
    if (command == "generate") {
      corvane::setup::generateBinding(r);
    } else {
      const auto [modules, deps] = corvane::setup::configureDryRun(r.namespace_, r.version, r.packageName,
                                                                   r.packageVersion, r.overridesFile, r.inherited);
      for (const auto& m : modules) std::printf("%s\n", m.c_str());
    }
    return 0;
  } catch (const UsageError& e) {
    std::fprintf(stderr, "corvane %s: %s\n\n%s", command.c_str(), e.message.c_str(), kUsage);
    return 2;
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    if (activity.namespace_) {
      std::fprintf(stderr, "corvane: out of memory while %s %s %s\n", activity.what, activity.namespace_,
                   activity.version);
    } else {
      std::fprintf(stderr, "corvane: out of memory while %s\n", activity.what);
    }
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const corvane::util::FatalError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", e.text().c_str());
    return 1;
  } catch (const std::system_error& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "corvane: %s\n", e.what());
    return 1;
  }
}
