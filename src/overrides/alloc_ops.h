// The key=value words of the alloc-info directive.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "gir/documentation.h"
#include "util/result.h"

namespace corvane::overrides {

// A word with exactly one "=": the texts before and after it.
util::Result<std::pair<std::string, std::string>> splitKeyValue(std::string_view word);

// Sets the operation the key names ("calloc", "copy" or "free") to the value.
util::Result<gir::AllocationInfo> allocOpFromPair(const gir::AllocationInfo& info,
                                                  const std::pair<std::string, std::string>& pair);

}  // namespace corvane::overrides
