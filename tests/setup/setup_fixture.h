// Helpers of the setup tests: fresh scratch directories under the test build
// directory, and the text of the fatal error an action raises.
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

using corvane::test_common::fatalText;

}  // namespace corvane::setup_testing
