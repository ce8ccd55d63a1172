// Conditional blocks of overrides texts: "if" pushes the value of its
// condition (an operating system, or a pkg-config version comparison) onto
// the reader's condition stack, "endif" pops it. Both run in every block,
// active or not.
#pragma once

#include <string_view>

#include "overrides/parser_state.h"

namespace corvane::overrides {

// linux | osx | windows | pkg-config-version <package> <op> <version>, with
// op one of == /= >= > <= <. A version comparison runs pkg-config once, or
// fails in its place when `external` is false.
ParseResult parseIf(std::string_view rest, const ParserState& state, bool external = true);

// The rest is what follows the five letters of "endif": it must hold no word.
ParseResult parseEndif(std::string_view rest, const ParserState& state);

}  // namespace corvane::overrides
