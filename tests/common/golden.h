// Expected texts kept as files under tests/fixtures. Running the tests with
// CORVANE_UPDATE_GOLDEN set rewrites the files from the current output.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "util/files.h"

namespace corvane::test_common {

// `file` is relative to the fixtures directory.
inline void checkGolden(const std::string& file, const std::string& text) {
  const std::string path = std::string(CORVANE_FIXTURES) + "/" + file;
  if (std::getenv("CORVANE_UPDATE_GOLDEN")) util::utf8WriteFile(path, text);
  EXPECT_EQ(text, util::utf8ReadFile(path)) << "golden file " << path;
}

}  // namespace corvane::test_common
