/*
 * Parses the directives that store one key and value, or a single value, taken as words split at
 * white space. None of them reads or changes the parser state, so they work before any namespace
 * line. Each returns a one-entry record.
 */
#include "overrides/value_directives.h"

#include "overrides/words.h"
#include "util/unicode.h"

namespace corvane::overrides {

ParseResult parseDocsURL(std::string_view rest, const ParserState& state) {
  const std::vector<std::string> words = splitWords(rest);
  if (words.size() != 2)
    return syntaxError("C-docs-url syntax of of the form\n\t\"C-docs-url namespace url\"\n", "C-docs-url", rest);
  load::Overrides o;
  o.onlineDocsMap.emplace(words[0], words[1]);
  return yield(std::move(o), state);
}

ParseResult parseNsVersion(std::string_view rest, const ParserState& state) {
  const std::vector<std::string> words = splitWords(rest);
  if (words.size() != 2)
    return syntaxError("namespace-version syntax is of the form\n\t\"namespace-version namespace version\"\n",
                       "namespace-version", rest);
  load::Overrides o;
  o.nsChooseVersion.emplace(words[0], words[1]);
  return yield(std::move(o), state);
}

ParseResult parsePkgConfigName(std::string_view rest, const ParserState& state) {
  const std::vector<std::string> words = splitWords(rest);
  if (words.size() != 2)
    return syntaxError("pkg-config-name syntax is of the form\n\t\"pkg-config-name gi-namespace pk-name\"\n",
                       "pkg-config-name", rest);
  load::Overrides o;
  // The key is lower-cased because pkgConfigCandidates looks the map up by the lower-cased
  // namespace name. The package name keeps its case.
  o.pkgConfigMap.emplace(util::toLowerFull(words[0]), words[1]);
  return yield(std::move(o), state);
}

ParseResult parseCabalPkgVersion(std::string_view rest, const ParserState& state) {
  const std::vector<std::string> words = splitWords(rest);
  if (words.size() != 1)
    return syntaxError("cabal-pkg-version syntax is of the form\n\t\"cabal-pkg-version version\"\n",
                       "cabal-pkg-version", rest);
  load::Overrides o;
  // A record holds only one value; which line wins among several is left to the merge.
  o.cabalPkgVersion = words[0];
  return yield(std::move(o), state);
}

}  // namespace corvane::overrides
