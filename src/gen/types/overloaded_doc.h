// The documentation text shared by accessors and signal connection functions:
// a first sentence, then a pointer to overloaded access with the equivalent
// overloaded call as a code block.
#pragma once

#include <string>
#include <string_view>

namespace corvane::gen {

// sentence, "\nWhen <address overloading> is enabled, this is equivalent
// to\n\n@\n", the example, "\n@\n".
std::string overloadedEquivalentDoc(std::string_view sentence, std::string_view example);

}  // namespace corvane::gen
