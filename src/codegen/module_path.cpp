/*
 * Converts dotted text into ModulePath component lists and renders paths back as dotted,
 * qualified-alias and full "GI" names. operator/ parses its text with toModulePath before joining,
 * so "Gtk" / "objects.button" gives Gtk, Objects, Button.
 */
#include "codegen/module_path.h"

#include "util/text.h"

namespace corvane::codegen {

ModulePath toModulePath(std::string_view text) {
  ModulePath path;
  for (const auto& part : util::splitOn('.', text)) path.modulePathToList.push_back(util::ucFirst(part));
  return path;
}

ModulePath operator/(ModulePath path, std::string_view text) { return std::move(path) + toModulePath(text); }

ModulePath operator+(ModulePath left, const ModulePath& right) {
  left.modulePathToList.insert(left.modulePathToList.end(), right.modulePathToList.begin(),
                               right.modulePathToList.end());
  return left;
}

std::string dotModulePath(const ModulePath& path) { return util::joinWith(".", path.modulePathToList); }

std::string qualifiedModuleName(const ModulePath& path) {
  const auto& c = path.modulePathToList;
  // Only a path of exactly three components with one of these four in the middle is shortened:
  // Gtk, Objects, Button gives "Gtk.Button", while Gtk, Objects stays "Gtk.Objects".
  if (c.size() == 3 && (c[1] == "Objects" || c[1] == "Interfaces" || c[1] == "Structs" || c[1] == "Unions")) {
    return c[0] + "." + c[2];
  }
  return dotModulePath(path);
}

// The empty path gives just "GI".
std::string fullModuleName(const ModulePath& path) { return dotModulePath(toModulePath("GI") + path); }

util::Show toShow(const ModulePath& path) {
  return util::Show::record("ModulePath", {{"modulePathToList", util::toShow(path.modulePathToList)}});
}

}  // namespace corvane::codegen
