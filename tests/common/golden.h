// Golden files: expected texts kept under tests/fixtures. With
// CORVANE_UPDATE_GOLDEN set in the environment, a test writes the text it
// produced over its golden file first, so regenerating every golden file is
// one test run followed by a review of the diff.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "util/files.h"

namespace corvane::test_common {

// Compares the text with the fixture file at the path relative to the
// fixtures folder, after writing it there when asked to update.
inline void expectGolden(const std::string& fixture, const std::string& text) {
  const std::string path = std::string(CORVANE_FIXTURES) + "/" + fixture;
  if (std::getenv("CORVANE_UPDATE_GOLDEN")) util::utf8WriteFile(path, text);
  EXPECT_EQ(text, util::utf8ReadFile(path)) << "golden file " << path;
}

}  // namespace corvane::test_common
