// One input is the text of one overrides file, read as `corvane` reads one
// given with --overrides (the UTF-8 check, then the reader), except that
// include lines and pkg-config conditions fail instead of reading files or
// starting programs. Errors that end the run are expected (see fuzz_input.h).
#include <string_view>

#include "fuzz_input.h"
#include "overrides/reader.h"
#include "util/utf8.h"

namespace {

using namespace corvane;

void readOverrides(std::string_view text) {
  // The command ends the run on a file that is not UTF-8 before reading it.
  if (util::validateUtf8(text)) return;
  (void)overrides::parseOverridesSelfContained(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::runInput(data, size, readOverrides);
}
