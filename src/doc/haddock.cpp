#include "doc/haddock.h"

#include <string>
#include <vector>

#include "codegen/code.h"

namespace corvane::doc {

void writeHaddock(codegen::CodeGen& cg, RelativeDocPosition position, std::string_view text) {
  const std::vector<std::string> lines = codegen::textLines(text);
  const char* opening = position == RelativeDocPosition::DocBeforeSymbol ? "-- | " : "-- ^ ";
  for (size_t i = 0; i < lines.size(); ++i) cg.line((i == 0 ? opening : "-- ") + lines[i]);
}

}  // namespace corvane::doc
