/*
 * Reads the key=value words of the alloc-info directive. splitKeyValue splits each word at "=",
 * then allocOpFromPair records the value as the named allocation operation on a copy of the record
 * built so far.
 */
#include "overrides/alloc_ops.h"

#include "util/text.h"

namespace corvane::overrides {

util::Result<std::pair<std::string, std::string>> splitKeyValue(std::string_view word) {
  // "copy=f" gives two pieces. "a", "a=b=c" and "=x=" fail. "=x" passes with an empty key and is
  // then rejected as an unknown op.
  const std::vector<std::string> pieces = util::splitOn('=', word);
  if (pieces.size() != 2)
    return util::ErrorText{"Could not parse \"" + std::string(word) + "\"as a \"key=value\" pair."};
  return std::make_pair(pieces[0], pieces[1]);
}

util::Result<gir::AllocationInfo> allocOpFromPair(const gir::AllocationInfo& info,
                                                  const std::pair<std::string, std::string>& pair) {
  const auto& [key, value] = pair;
  // Working on a copy keeps the operations set by earlier words. A repeated key overwrites the
  // earlier value.
  gir::AllocationInfo out = info;
  if (key == "calloc") {
    out.allocCalloc = gir::AllocationOpNamed{value};
  } else if (key == "copy") {
    out.allocCopy = gir::AllocationOpNamed{value};
  } else if (key == "free") {
    out.allocFree = gir::AllocationOpNamed{value};
  } else {
    return util::ErrorText{"Unknown alloc op \"" + key + "\"."};
  }
  return out;
}

}  // namespace corvane::overrides
