// The name and version of a package as Cabal reads them. They go into
// generated comments, string literals and the package description, so
// anything else is refused before anything is written.
#pragma once

#include <string_view>

namespace corvane::setup {

// Components of ASCII letters and digits joined by "-", each holding at
// least one letter: "gi-gtk", "gi-gtk4", not "gi-4", "gi_x" or "a--b".
bool isPackageName(std::string_view name);

// The rule of isPackageName, for messages.
inline constexpr std::string_view kPackageNameRule =
    "components of ASCII letters and digits joined by \"-\", each holding a letter";

// Numbers joined by ".", each of one to nine digits without a leading zero
// (Cabal's limits): "2.0.1", "0", not "1.02", "1..2" or "2.0-rc".
bool isPackageVersion(std::string_view version);

// The rule of isPackageVersion, for messages.
inline constexpr std::string_view kPackageVersionRule =
    "numbers of at most nine digits joined by \".\", without leading zeros";

}  // namespace corvane::setup
