// Helpers of the setup tests: fresh scratch directories under the test build
// directory, running in one of them, and the text of the fatal error an
// action raises.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/fatal_text.h"
#include "util/errors.h"

namespace corvane::setup_testing {

// An empty directory <build>/<group>/<name>, made afresh for one test.
inline std::filesystem::path scratch(const std::string& group, const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(CORVANE_TEST_BINARY_DIR) / group / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Makes the directory the current one for the scope (setup programs work in
// the package's directory); each test runs in a process of its own.
class InDirectory {
 public:
  explicit InDirectory(const std::filesystem::path& dir) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDirectory() { std::filesystem::current_path(previous_); }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

// The package description fixture of a binding package, copied into `dir`.
inline void copyDescription(const std::filesystem::path& dir) {
  std::filesystem::copy_file(std::filesystem::path(CORVANE_FIXTURES) / "setup/gi-gmodule.cabal",
                             dir / "gi-gmodule.cabal", std::filesystem::copy_options::overwrite_existing);
}

using corvane::test_common::fatalText;

}  // namespace corvane::setup_testing
