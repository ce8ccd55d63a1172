#include "gen/callable/caller_allocates.h"

#include <map>

#include "gen/callable/callable_signature.h"
#include "marshal/c_types.h"

namespace corvane::gen {

gir::Callable fixupCallerAllocates(const gir::Callable& callable) {
  // Length argument to the array it measures; arrayLengthsMap lists the last
  // array first, so the first array in argument order is assigned last.
  std::map<gir::Arg, gir::Arg> arrayOfLength;
  for (const auto& [array, length] : arrayLengthsMap(callable)) arrayOfLength.insert_or_assign(length, array);

  gir::Callable fixed = callable;
  for (gir::Arg& a : fixed.args) {
    const auto* array = a.argType.as<gir::TCArray>();
    if (array && array->lengthIndex > -1 && a.argCallerAllocates) {
      a.direction = gir::Direction::DirectionInout;
      a.transfer = gir::Transfer::TransferEverything;
    }
    // The length of an array the caller allocates is its capacity: passed in,
    // or, when C takes it through a pointer, passed in and read back as the
    // number of elements written.
    const auto it = arrayOfLength.find(a);
    if (it != arrayOfLength.end() && it->second.argCallerAllocates) {
      a.direction = marshal::cTypeIsPointer(a.argCType) ? gir::Direction::DirectionInout : gir::Direction::DirectionIn;
    }
  }
  return fixed;
}

}  // namespace corvane::gen
