// Golden files: expected texts kept under tests/fixtures. With
// CORVANE_UPDATE_GOLDEN set in the environment, a test writes the text it
// produced over its golden file first, so regenerating every golden file is
// one test run followed by a review of the diff.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "util/files.h"

namespace corvane::test_common {

// Compares the text with the fixture file at the path relative to the
// fixtures folder, after writing it there when asked to update.
inline void expectGolden(const std::string& fixture, const std::string& text) {
  const std::string path = std::string(CORVANE_FIXTURES) + "/" + fixture;
  if (std::getenv("CORVANE_UPDATE_GOLDEN")) util::utf8WriteFile(path, text);
  EXPECT_EQ(text, util::utf8ReadFile(path)) << "golden file " << path;
}

// The same for a list kept one entry a line, in sorted order. A mismatch
// names only the lines that one side has and the other has not, so that a
// long list stays readable.
inline void expectGoldenLines(const std::string& fixture, std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  const std::string path = std::string(CORVANE_FIXTURES) + "/" + fixture;
  if (std::getenv("CORVANE_UPDATE_GOLDEN")) util::utf8WriteFile(path, text);
  if (!std::filesystem::exists(path)) {
    ADD_FAILURE() << "no golden file " << path << " (CORVANE_UPDATE_GOLDEN=1 writes it)";
    return;
  }
  const std::string golden = util::utf8ReadFile(path);
  if (text == golden) return;
  std::vector<std::string> expected;
  std::istringstream in(golden);
  for (std::string l; std::getline(in, l);) expected.push_back(l);
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> added, removed;
  std::set_difference(lines.begin(), lines.end(), expected.begin(), expected.end(), std::back_inserter(added));
  std::set_difference(expected.begin(), expected.end(), lines.begin(), lines.end(), std::back_inserter(removed));
  std::string diff;
  for (const std::string& l : removed) diff += "  - " + l + "\n";
  for (const std::string& l : added) diff += "  + " + l + "\n";
  ADD_FAILURE() << "golden file " << path << " differs (- only in the file, + only in this run"
                << (diff.empty() ? "; the file is not in sorted order or lacks its last newline" : "") << "):\n"
                << diff;
}

}  // namespace corvane::test_common
