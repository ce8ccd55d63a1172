// Dotted module names as lists of components. Paths of the generated module
// tree are relative to the fixed top component "GI" and never contain it;
// whoever prints a full module name or a file path puts "GI" in front.
#pragma once

#include <compare>
#include <string>
#include <string_view>
#include <vector>

#include "util/show.h"

namespace corvane::codegen {

struct ModulePath {
  std::vector<std::string> modulePathToList;

  bool empty() const { return modulePathToList.empty(); }
  size_t size() const { return modulePathToList.size(); }

  // Ordered component by component; a proper prefix sorts first.
  bool operator==(const ModulePath&) const = default;
  std::strong_ordering operator<=>(const ModulePath&) const = default;
};

// Splits at every "." and upper-cases the first character of each part; empty
// parts are kept, so the empty text gives one empty component.
ModulePath toModulePath(std::string_view text);

// Appends the components of toModulePath(text).
ModulePath operator/(ModulePath path, std::string_view text);

// Concatenation, left operand first.
ModulePath operator+(ModulePath left, const ModulePath& right);

std::string dotModulePath(const ModulePath& path);

// The alias under which the module is imported qualified: the components
// "Ns", "Objects" | "Interfaces" | "Structs" | "Unions", "Name" shorten to
// "Ns.Name"; every other path gives its dotted form.
std::string qualifiedModuleName(const ModulePath& path);

// The full module name: "GI" and the components, joined with ".".
std::string fullModuleName(const ModulePath& path);

util::Show toShow(const ModulePath& path);

}  // namespace corvane::codegen
