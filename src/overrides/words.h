// Splitting directive lines: white space is util::isWhiteSpace throughout.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane::overrides {

// The text without leading and trailing white space.
std::string_view stripWhiteSpace(std::string_view text);

// The maximal runs of characters that are not white space; no empty words,
// no quoting.
std::vector<std::string> splitWords(std::string_view text);

}  // namespace corvane::overrides
