// Checks on texts that become parts of file paths, and joining them.
#pragma once

#include <string>
#include <string_view>

namespace corvane::util {

// Whether the text can be one component of a path without leaving its
// directory: not empty, not "." or "..", without "/" or NUL.
inline bool isSafePathComponent(std::string_view text) {
  return !text.empty() && text != "." && text != ".." && text.find('/') == std::string_view::npos &&
         text.find('\0') == std::string_view::npos;
}

// A directory joined with a file name: an empty directory gives the name
// alone, and a directory ending in "/" gets no second one.
inline std::string joinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

}  // namespace corvane::util
