/*
 * Validates package names and versions by splitting each on its separator; every piece must pass a
 * per-piece test, or the whole string is rejected.
 */
#include "setup/package_id.h"

#include <algorithm>

#include "util/text.h"

namespace corvane::setup {
namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// An empty component fails: any_of finds no letter in it.
bool isNameComponent(std::string_view c) {
  return std::all_of(c.begin(), c.end(), [](char x) { return isAsciiLetter(x) || isAsciiDigit(x); }) &&
         std::any_of(c.begin(), c.end(), isAsciiLetter);
}

bool isVersionNumber(std::string_view n) {
  // An empty piece fails the first test; "0" passes by the size-one case, "02" fails.
  return !n.empty() && n.size() <= 9 && std::all_of(n.begin(), n.end(), isAsciiDigit) &&
         (n.size() == 1 || n[0] != '0');
}

}  // namespace

bool isPackageName(std::string_view name) {
  const std::vector<std::string> components = util::splitOn('-', name);
  return std::all_of(components.begin(), components.end(), isNameComponent);
}

bool isPackageVersion(std::string_view version) {
  const std::vector<std::string> numbers = util::splitOn('.', version);
  return std::all_of(numbers.begin(), numbers.end(), isVersionNumber);
}

}  // namespace corvane::setup
