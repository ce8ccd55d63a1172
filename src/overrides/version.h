// Version texts of the overrides conditions: dot-separated numbers followed by
// dash-separated tags, such as 2.78.0 or 4.0-rc1. Numbers may have any number
// of digits; they are compared as numbers, never through a fixed-size integer.
#pragma once

#include <compare>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"
#include "util/show.h"

namespace corvane::overrides {

struct Version {
  // Each number in decimal without leading zeros ("0" for zero).
  std::vector<std::string> numbers;
  std::vector<std::string> tags;
};

// The whole text must be digits ("." digits)* ("-" (letter | number)+)*;
// otherwise "Could not parse version \"<text>\".".
util::Result<Version> versionFromText(std::string_view text);

// Equal numbers and equal tags, the order of the tags aside.
bool operator==(const Version& a, const Version& b);

// Orders by the numbers alone, position by position; a list that runs out
// first is the smaller one. Versions differing only in tags rank the same.
std::weak_ordering compareVersions(const Version& a, const Version& b);

util::Show toShow(const Version& v);

}  // namespace corvane::overrides
