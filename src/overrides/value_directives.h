// The directives that record one value per line, with no namespace needed:
// C-docs-url and namespace-version (keyed by the namespace as written),
// pkg-config-name (keyed by the lower-cased namespace) and cabal-pkg-version.
#pragma once

#include <string_view>

#include "overrides/parser_state.h"

namespace corvane::overrides {

ParseResult parseDocsURL(std::string_view rest, const ParserState& state);          // namespace url
ParseResult parseNsVersion(std::string_view rest, const ParserState& state);        // namespace version
ParseResult parsePkgConfigName(std::string_view rest, const ParserState& state);    // gi-namespace pk-name
ParseResult parseCabalPkgVersion(std::string_view rest, const ParserState& state);  // version

}  // namespace corvane::overrides
