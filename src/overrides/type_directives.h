// The directives about one API entry of the current namespace: alloc-info,
// seal and ignore. Each needs a namespace directive before it.
#pragma once

#include <string_view>

#include "overrides/parser_state.h"

namespace corvane::overrides {

ParseResult parseAllocInfo(std::string_view rest, const ParserState& state);  // Type key=value...
ParseResult parseSeal(std::string_view rest, const ParserState& state);       // Struct
ParseResult parseIgnore(std::string_view rest, const ParserState& state);     // API or API.elem

}  // namespace corvane::overrides
