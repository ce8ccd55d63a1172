// The directives that edit GIR XML: set-attr, delete-attr, add-node and
// delete-node. Each contributes one GIR rule; none reads or changes the
// reader state.
#pragma once

#include <string_view>

#include "overrides/parser_state.h"

namespace corvane::overrides {

ParseResult parseSetAttr(std::string_view rest, const ParserState& state);     // nodePath attrName newValue
ParseResult parseDeleteAttr(std::string_view rest, const ParserState& state);  // nodePath attrName
ParseResult parseAddNode(std::string_view rest, const ParserState& state);     // nodePath newName
ParseResult parseDeleteNode(std::string_view rest, const ParserState& state);  // nodePath

}  // namespace corvane::overrides
