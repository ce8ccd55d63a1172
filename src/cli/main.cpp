// The corvane command.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <system_error>
#include <vector>

#include "codegen/project_info.h"
#include "setup/binding.h"
#include "setup/exchange.h"
#include "setup/package_id.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/show.h"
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
    "  license NAME                 print the licence text of the binding package\n"
    "                               of the library NAME\n"
    "\n"
    "Options of generate and modules (each long option that takes a value takes\n"
    "it after \"=\" as well: --output=DIR):\n"
    "  -o, --output DIR             where generate writes (default: the current\n"
    "                               directory)\n"
    "  --overrides FILE             the package's own overrides file (one)\n"
    "  --inherit FILE               an inherited overrides file; may be repeated.\n"
    "                               Read after the package's own file, in order:\n"
    "                               for alloc-info, C-docs-url, pkg-config-name\n"
    "                               and namespace-version the first file to name\n"
    "                               a type or namespace wins; ignore and seal\n"
    "                               lines all apply; GIR rules all run in file\n"
    "                               order (the last set-attr wins); the last\n"
    "                               cabal-pkg-version wins\n"
    "  --inherit-tagged FILE        inherited overrides texts with the tags their\n"
    "                               errors name, as netstrings (tag, text, ...);\n"
    "                               read in order with the --inherit files\n"
    "  --package NAME               the binding package (default: gi-<namespace\n"
    "                               in lower case>)\n"
    "  --package-version VERSION    its version (default: the namespace version)\n"
    "  --module-list FILE           also write the package's module list to FILE,\n"
    "                               each name followed by a NUL byte (modules:\n"
    "                               instead of printing it)\n"
    "  --dependency-list FILE       modules: write the namespaces the modules\n"
    "                               depend on to FILE, each followed by a NUL byte\n"
    "  --expect-modules FILE        generate: write no module unless the module\n"
    "                               list is FILE's (names each followed by a NUL\n"
    "                               byte); when it is not, end with status 3\n"
    "                               (the new list goes to --module-list)\n"
    "  -v, --verbose                report progress (generate)\n"
    "\n"
    "Other options:\n"
    "  -h, --help                   show this help and exit\n"
    "  --version                    show the version and exit\n";

// A command-line mistake: the message, then the usage, exit status 2.
struct UsageError {
  std::string message;
};

// An inherited overrides file: a text of its own, or tagged texts.
struct Inherited {
  std::string path;
  bool tagged = false;
};

struct Arguments {
  std::vector<std::string> positional;
  std::vector<Inherited> inherited;  // read once the command line is checked
  corvane::setup::BindingRequest request;
  std::optional<std::string> moduleList;
  std::optional<std::string> dependencyList;
  std::optional<std::string> expectModules;
};

// A package name or version as the command line gives it, checked: it goes
// into generated comments and string literals. `what` names it, `hint` says
// how to give another.
void checkPackageText(bool ok, const std::string& what, const std::string& text, const char* kind,
                      std::string_view rule, const std::string& hint = "") {
  if (!ok) {
    throw UsageError{what + " " + corvane::util::quoteString(text) + " is not a package " + kind + " (" +
                     std::string(rule) + ")" + hint};
  }
}

void checkPackageName(const std::string& name, const std::string& what, const std::string& hint = "") {
  checkPackageText(corvane::setup::isPackageName(name), what, name, "name", corvane::setup::kPackageNameRule, hint);
}

void checkPackageVersion(const std::string& version, const std::string& what, const std::string& hint = "") {
  checkPackageText(corvane::setup::isPackageVersion(version), what, version, "version",
                   corvane::setup::kPackageVersionRule, hint);
}

// The files that the run writes its lists to, each with its option.
std::vector<std::pair<std::string, std::string>> listFiles(const Arguments& a) {
  std::vector<std::pair<std::string, std::string>> lists;
  if (a.moduleList) lists.emplace_back("--module-list", *a.moduleList);
  if (a.dependencyList) lists.emplace_back("--dependency-list", *a.dependencyList);
  return lists;
}

// A list is written over whatever its file held, after everything else:
// its file must be none of the run's inputs, and the two lists need files of
// their own.
void checkListFiles(const Arguments& a) {
  std::vector<std::pair<std::string, std::string>> inputs;
  if (a.request.overridesFile) inputs.emplace_back("--overrides", *a.request.overridesFile);
  for (const Inherited& file : a.inherited)
    inputs.emplace_back(file.tagged ? "--inherit-tagged" : "--inherit", file.path);
  if (a.expectModules) inputs.emplace_back("--expect-modules", *a.expectModules);
  const auto lists = listFiles(a);
  for (const auto& [option, path] : lists) {
    for (const auto& [inputOption, input] : inputs) {
      if (corvane::util::sameFile(path, input)) {
        throw UsageError{"option " + option + " names " + corvane::util::quoteString(path) + ", the file of " +
                         inputOption + ", which the list would overwrite"};
      }
    }
  }
  if (lists.size() == 2 && corvane::util::sameFile(lists[0].second, lists[1].second)) {
    throw UsageError{"options --module-list and --dependency-list name the same file " +
                     corvane::util::quoteString(lists[0].second)};
  }
}

// The files of the lists must not be among those that generate writes;
// checked before anything is written.
void checkListsAgainst(const Arguments& a, const std::vector<std::pair<std::string, std::string>>& written) {
  for (const auto& [option, path] : listFiles(a)) {
    const std::string name = std::filesystem::path(path).filename().string();
    for (const auto& [module, file] : written) {
      if (std::filesystem::path(file).filename() == name && corvane::util::sameFile(path, file)) {
        corvane::util::fatal("The file of " + option + ", " + corvane::util::quoteString(path) +
                             ", is the file of the module " + module + ", which generate writes: the list would "
                             "overwrite it.");
      }
    }
  }
}

// The options and positional words of generate and modules; `generate`
// allows the options that only it takes. An option's value follows it as
// the next word or, for a long option, after "=" in the same word.
Arguments parseArguments(const std::vector<std::string>& words, bool generate) {
  Arguments a;
  corvane::setup::BindingRequest& r = a.request;
  std::optional<std::string> packageName;
  std::optional<std::string> packageVersion;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& arg = words[i];
    const size_t equals = arg.starts_with("--") ? arg.find('=') : std::string::npos;
    const std::string option = arg.substr(0, equals);
    auto value = [&]() -> std::string {
      if (equals != std::string::npos) return arg.substr(equals + 1);
      if (i + 1 >= words.size()) throw UsageError{"option " + arg + " needs a value"};
      return words[++i];
    };
    // No file has the empty name, which the message of a failed open would
    // not show.
    auto file = [&]() -> std::string {
      std::string path = value();
      if (path.empty()) throw UsageError{"option " + option + " needs a file name, not the empty text \"\""};
      return path;
    };
    // An option of one value given twice: the second would silently win.
    auto once = [&](std::optional<std::string>& slot, const std::string& given, const std::string& why = "") {
      if (slot) throw UsageError{"option " + option + " given twice" + why};
      slot = given;
    };
    if (generate && (option == "-o" || option == "--output")) {
      once(r.outputDir, value());
    } else if (option == "--overrides") {
      once(r.overridesFile, file(),
           " (a package has one overrides file of its own; --inherit is the one to repeat)");
    } else if (option == "--inherit" || option == "--inherit-tagged") {
      a.inherited.push_back(Inherited{file(), option == "--inherit-tagged"});
    } else if (option == "--package") {
      once(packageName, value());
    } else if (option == "--package-version") {
      once(packageVersion, value());
    } else if (option == "--module-list") {
      once(a.moduleList, file());
    } else if (!generate && option == "--dependency-list") {
      once(a.dependencyList, file());
    } else if (generate && option == "--expect-modules") {
      once(a.expectModules, file());
    } else if (generate && (arg == "-v" || arg == "--verbose")) {
      r.verbose = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw UsageError{"unknown option \"" + arg + "\""};
    } else {
      a.positional.push_back(arg);
    }
  }
  if (a.positional.size() != 2) throw UsageError{"expected NAMESPACE and VERSION"};
  r.namespace_ = a.positional[0];
  r.version = a.positional[1];
  if (packageName) {
    checkPackageName(*packageName, "--package");
    r.packageName = *packageName;
  } else {
    r.packageName = "gi-" + corvane::util::toLowerFull(r.namespace_);
    checkPackageName(r.packageName, "the name made from the namespace,", ": give one with --package");
  }
  if (packageVersion) {
    checkPackageVersion(*packageVersion, "--package-version");
    r.packageVersion = *packageVersion;
  } else {
    r.packageVersion = r.version;
    checkPackageVersion(r.packageVersion, "the namespace version", ": give one with --package-version");
  }
  checkListFiles(a);
  return a;
}

// The positional words of license; options are mistakes.
std::vector<std::string> positionalOnly(const std::vector<std::string>& words) {
  for (const std::string& w : words)
    if (w.size() > 1 && w[0] == '-') throw UsageError{"unknown option \"" + w + "\""};
  return words;
}

// What the command was doing, for the one line that reports an allocation
// failure.
struct Activity {
  const char* what = "reading the command line";
  std::string subject;  // what it was done to, when known
};

// The first allocation, made before any library's constructor runs. GLib's
// constructor allocates at once and aborts the process when that fails,
// and mimalloc takes address space 32 MiB at a time: under a limit on the
// address space that leaves room for the libraries but not for that
// reservation, the run ends here with the one line instead. The block is
// kept, and with it the reservation that the constructors then allocate
// from (volatile: a block that nothing reads could be left unallocated).
void* volatile firstBlock = nullptr;

void allocateFirst(int, char**, char**) {
  void* const block = std::malloc(1);
  firstBlock = block;
  if (block != nullptr) return;
  static const char message[] = "corvane: out of memory while starting\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
  _exit(1);
}

// The functions of .preinit_array run before the constructors of the shared
// libraries.
[[gnu::used, gnu::section(".preinit_array")]] void (*allocateFirstEntry)(int, char**, char**) = allocateFirst;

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
  const std::vector<std::string> commands = {"generate", "modules", "license"};
  if (std::find(commands.begin(), commands.end(), command) == commands.end()) {
    std::fprintf(stderr, "corvane: unknown command \"%s\"\n\n%s", argv[1], kUsage);
    return 2;
  }
  const std::vector<std::string> words(argv + 2, argv + argc);
  Activity activity;
  try {
    if (command == "license") {
      const std::vector<std::string> names = positionalOnly(words);
      if (names.size() != 1) throw UsageError{"expected NAME"};
      activity = {"writing the licence text of", names[0]};
      const std::string text = corvane::codegen::licenseText(names[0]);
      std::fwrite(text.data(), 1, text.size(), stdout);
      return 0;
    }
    Arguments a = parseArguments(words, command == "generate");
    activity.what = "reading the inherited overrides files";
    for (const Inherited& file : a.inherited) {
      if (file.tagged) {
        const std::vector<corvane::setup::TaggedOverride> texts = corvane::setup::readTaggedOverrides(file.path);
        a.request.inherited.insert(a.request.inherited.end(), texts.begin(), texts.end());
      } else {
        a.request.inherited.push_back({file.path, corvane::util::utf8ReadFile(file.path)});
      }
    }
    std::optional<std::vector<std::string>> expected;
    if (a.expectModules) expected = corvane::setup::readNameList(*a.expectModules);
    const auto& r = a.request;
    activity = {command == "generate" ? "generating" : "listing the modules of", r.namespace_ + " " + r.version};
    if (command == "generate") {
      const corvane::setup::GeneratedBinding binding = corvane::setup::genBinding(r);
      checkListsAgainst(a, corvane::setup::bindingFiles(r, binding));
      // A setup program that configured the package with one module list
      // cannot build another: it says so, with the new list.
      if (expected && *expected != binding.modules) {
        if (a.moduleList) corvane::setup::writeNameList(*a.moduleList, binding.modules);
        return 3;
      }
      corvane::setup::writeBinding(r, binding);
      if (a.moduleList) corvane::setup::writeNameList(*a.moduleList, binding.modules);
    } else {
      const auto [modules, deps] = corvane::setup::configureDryRun(r.namespace_, r.version, r.packageName,
                                                                   r.packageVersion, r.overridesFile, r.inherited);
      if (a.moduleList) {
        corvane::setup::writeNameList(*a.moduleList, modules);
      } else {
        for (const auto& m : modules) std::printf("%s\n", m.c_str());
      }
      if (a.dependencyList) corvane::setup::writeNameList(*a.dependencyList, deps);
    }
    return 0;
  } catch (const UsageError& e) {
    const std::string text = "corvane " + command + ": " + e.message + "\n\n" + kUsage;
    std::fwrite(text.data(), 1, text.size(), stderr);
    return 2;
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fprintf(stderr, "corvane: out of memory while %s%s%s\n", activity.what, activity.subject.empty() ? "" : " ",
                 activity.subject.c_str());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const corvane::util::FatalError& e) {
    std::fflush(stdout);
    // The whole text, NUL bytes too: a tag of an inherited text may hold one.
    const std::string text = e.text() + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    return 1;
  } catch (const std::system_error& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "corvane: %s\n", e.what());
    return 1;
  }
}
