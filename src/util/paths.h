// Checks on texts that become parts of file paths.
#pragma once

#include <string_view>

namespace corvane::util {

// Whether the text can be one component of a path without leaving its
// directory: not empty, not "." or "..", without "/" or NUL.
inline bool isSafePathComponent(std::string_view text) {
  return !text.empty() && text != "." && text != ".." && text.find('/') == std::string_view::npos &&
         text.find('\0') == std::string_view::npos;
}

}  // namespace corvane::util
