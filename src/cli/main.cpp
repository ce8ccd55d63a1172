// The corvane command.
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "util/errors.h"

namespace {

const char* const kUsage =
    "Usage: corvane COMMAND [OPTIONS]\n"
    "\n"
    "Generates Haskell bindings of a GObject-Introspection namespace.\n"
    "\n"
    "Options:\n"
    "  -h, --help       show this help and exit\n"
    "  --version        show the version and exit\n";

int run(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return argc < 2 ? 2 : 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("corvane %s\n", CORVANE_VERSION);
    return 0;
  }
  std::fprintf(stderr, "corvane: unknown command \"%s\"\n\n%s", argv[1], kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const corvane::util::FatalError& e) {
    std::fprintf(stderr, "%s\n", e.text().c_str());
    return 1;
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "corvane: %s\n", e.what());
    return 1;
  }
}
