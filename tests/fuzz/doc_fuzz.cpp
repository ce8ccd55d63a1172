// One input is one documentation text of a GIR file, parsed as the
// documentation writers parse it. Errors that end the run are expected (see
// fuzz_input.h).
#include <string_view>

#include "doc/gtk_doc_parser.h"
#include "fuzz_input.h"
#include "util/utf8.h"

namespace {

using namespace corvane;

void parseDoc(std::string_view text) {
  // GIR files are valid UTF-8 once read.
  if (util::validateUtf8(text)) return;
  // Nesting deeper than the parser's limit ends the run by design; every
  // level needs two bytes at least, so shorter texts cannot reach it.
  if (text.size() > 2 * doc::maxDocumentNesting) return;
  (void)doc::parseGtkDoc(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::runInput(data, size, parseDoc);
}
