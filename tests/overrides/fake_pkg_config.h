// A stand-in "pkg-config" put first on PATH for one test: for each package it
// prints a prepared output and exits with a prepared status (1, with no
// output, for packages it does not know), and it logs every call's arguments.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "util/files.h"

namespace corvane::testing {

class FakePkgConfig {
 public:
  FakePkgConfig() {
    char dirTemplate[] = "/tmp/corvane-pkg-config-XXXXXX";
    dir_ = mkdtemp(dirTemplate);
    std::filesystem::create_directory(dir_ / "bin");
    std::filesystem::create_directory(dir_ / "pkgs");
    const std::string script = "#!/bin/sh\n"
                               "printf '%s|' \"$@\" >> '" + (dir_ / "calls").string() + "'\n"
                               "echo >> '" + (dir_ / "calls").string() + "'\n"
                               "f='" + (dir_ / "pkgs").string() + "'/\"$2\"\n"
                               "[ -f \"$f.out\" ] || exit 1\n"
                               "[ -f \"$f.err\" ] && cat \"$f.err\" >&2\n"
                               "cat \"$f.out\"\n"
                               "exit $(cat \"$f.status\")\n";
    const auto program = dir_ / "bin" / "pkg-config";
    util::utf8WriteFile(program.string(), script);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const char* path = getenv("PATH");
    savedPath_ = path ? path : "";
    setenv("PATH", ((dir_ / "bin").string() + ":" + savedPath_).c_str(), 1);
  }
  ~FakePkgConfig() {
    setenv("PATH", savedPath_.c_str(), 1);
    std::filesystem::remove_all(dir_);
  }
  FakePkgConfig(const FakePkgConfig&) = delete;
  FakePkgConfig& operator=(const FakePkgConfig&) = delete;

  void set(const std::string& package, const std::string& output, int status = 0) {
    util::utf8WriteFile((dir_ / "pkgs" / (package + ".out")).string(), output);
    util::utf8WriteFile((dir_ / "pkgs" / (package + ".status")).string(), std::to_string(status));
  }
  void setError(const std::string& package, const std::string& text) {
    util::utf8WriteFile((dir_ / "pkgs" / (package + ".err")).string(), text);
  }

  // One entry per call: its arguments, each followed by "|".
  std::vector<std::string> calls() const {
    std::vector<std::string> out;
    std::ifstream in(dir_ / "calls");
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

  // Leaves no pkg-config on PATH at all.
  void hideProgram() { setenv("PATH", (dir_ / "pkgs").string().c_str(), 1); }

 private:
  std::filesystem::path dir_;
  std::string savedPath_;
};

}  // namespace corvane::testing
