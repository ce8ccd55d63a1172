/*
 * Parses the four GIR-editing directives. Each handler splits its rest into words and checks their
 * count, reporting syntaxError on a mismatch. It then parses the node path and XML name and wraps
 * them in one GIR rule. yieldRule turns that rule into an overrides record and hands back the
 * reader state unchanged.
 */
#include "overrides/gir_directives.h"

#include "overrides/node_paths.h"
#include "overrides/words.h"

namespace corvane::overrides {

namespace {

// The record holds nothing but this single fixup, so merging it only appends the rule.
ParseResult yieldRule(load::GIRRule rule, const ParserState& state) {
  load::Overrides o;
  o.girFixups.push_back(std::move(rule));
  return yield(std::move(o), state);
}

// The node path and XML name of words 1 and 2, the path parsed first so
// that its failure is the one reported.
util::Result<std::pair<load::GIRPath, gir::XmlName>> pathAndName(const std::vector<std::string>& words) {
  // words must hold at least two entries. Every caller checks the word count before calling.
  util::Result<load::GIRPath> path = nodePathFromText(words[0]);
  if (!path) return util::ErrorText{path.error()};
  util::Result<gir::XmlName> name = xmlNameFromText(words[1]);
  if (!name) return util::ErrorText{name.error()};
  return std::make_pair(std::move(path).value(), std::move(name).value());
}

}  // namespace

ParseResult parseSetAttr(std::string_view rest, const ParserState& state) {
  const std::vector<std::string> words = splitWords(rest);
  // For example, "set-attr a b" yields the head followed by: Got "set-attr a b" instead.
  if (words.size() != 3)
    return syntaxError("set-attr syntax is of the form\n\t\"set-attr nodePath attrName newValue\"\n", "set-attr", rest);
  auto target = pathAndName(words);
  if (!target) return failWith(target.error());
  // The third word becomes the new attribute value as it is, without any parsing.
  return yieldRule(load::GIRSetAttr{std::move(target).value(), words[2]}, state);
}

ParseResult parseDeleteAttr(std::string_view rest, const ParserState& state) {
  const std::vector<std::string> words = splitWords(rest);
  if (words.size() != 2)
    return syntaxError("delete-attr syntax is of the form\n\t\"delete-attr nodePath attrName\"\n", "delete-attr",
                       rest);
  auto target = pathAndName(words);
  if (!target) return failWith(target.error());
  auto [path, name] = std::move(target).value();
  return yieldRule(load::GIRDeleteAttr{std::move(path), std::move(name)}, state);
}

ParseResult parseAddNode(std::string_view rest, const ParserState& state) {
  const std::vector<std::string> words = splitWords(rest);
  if (words.size() != 2)
    return syntaxError("add-node syntax is of the form\n\t\"add-node nodePath newName\"\n", "add-node", rest);
  auto target = pathAndName(words);
  if (!target) return failWith(target.error());
  auto [path, name] = std::move(target).value();
  return yieldRule(load::GIRAddNode{std::move(path), std::move(name)}, state);
}

ParseResult parseDeleteNode(std::string_view rest, const ParserState& state) {
  const std::vector<std::string> words = splitWords(rest);
  // delete-node takes a node path alone: there is no XML name to parse, so pathAndName is not
  // used.
  if (words.size() != 1)
    return syntaxError("delete-node syntax is of the form\n\t\"delete-node nodePath\"\n", "delete-node", rest);
  util::Result<load::GIRPath> path = nodePathFromText(words[0]);
  if (!path) return failWith(path.error());
  return yieldRule(load::GIRDeleteNode{std::move(path).value()}, state);
}

}  // namespace corvane::overrides
