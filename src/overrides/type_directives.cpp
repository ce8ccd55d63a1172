/*
 * Records directives about one entry of the current namespace, naming the entry as that namespace
 * plus the word given. Each handler first fails when no namespace has been set, then checks its
 * words, and returns a one-entry record with the state unchanged.
 */
#include "overrides/type_directives.h"

#include "overrides/alloc_ops.h"
#include "overrides/words.h"
#include "util/text.h"

namespace corvane::overrides {

namespace {

std::string namespaceRequired(std::string_view directive) {
  return "'" + std::string(directive) + "' requires a namespace to be defined first.";
}

}  // namespace

ParseResult parseAllocInfo(std::string_view rest, const ParserState& state) {
  if (!state.currentNS) return failWith(namespaceRequired("alloc-info"));
  // "alloc-info Foo" on its own is accepted and records Foo with the unknown allocation info.
  const std::vector<std::string> words = splitWords(rest);
  if (words.empty()) return failWith("alloc-info syntax is of the form \"alloc-info Type key=value...\".");
  // Every word is split before any key is looked at.
  std::vector<std::pair<std::string, std::string>> pairs;
  // Starts at 1 because the first word is the type name.
  for (size_t i = 1; i < words.size(); ++i) {
    auto pair = splitKeyValue(words[i]);
    if (!pair) return failWith(pair.error());
    pairs.push_back(std::move(pair).value());
  }
  gir::AllocationInfo info = gir::unknownAllocationInfo();
  // Each pair updates the info built by the pairs before it, starting from unknownAllocationInfo,
  // so later keys see the effect of earlier ones. The first rejected pair fails the whole line.
  for (const auto& pair : pairs) {
    auto next = allocOpFromPair(info, pair);
    if (!next) return failWith(next.error());
    info = std::move(next).value();
  }
  load::Overrides o;
  o.allocInfo.emplace(gir::Name{*state.currentNS, words[0]}, std::move(info));
  return yield(std::move(o), state);
}

ParseResult parseSeal(std::string_view rest, const ParserState& state) {
  if (!state.currentNS) return failWith(namespaceRequired("seal"));
  const std::vector<std::string> words = splitWords(rest);
  // "seal A B" fails here just as a malformed name would.
  if (words.size() != 1) return syntaxError("seal syntax is of the form \"seal name\".\n", "seal", rest);
  load::Overrides o;
  o.sealedStructs.insert(gir::Name{*state.currentNS, words[0]});
  return yield(std::move(o), state);
}

ParseResult parseIgnore(std::string_view rest, const ParserState& state) {
  if (!state.currentNS) return failWith(namespaceRequired("ignore"));
  const std::vector<std::string> words = splitWords(rest);
  const auto syntax = [&] {
    return syntaxError("Ignore syntax is of the form \"ignore API.elem\" with '.elem' optional.\n", "ignore", rest);
  };
  if (words.size() != 1) return syntax();
  // "Widget" gives one part and ignores the whole API, and "Widget.show" ignores element show of
  // Widget. "a.b.c" has three parts and fails.
  const std::vector<std::string> parts = util::splitOn('.', words[0]);
  load::Overrides o;
  if (parts.size() == 1) {
    o.ignoredAPIs.insert(gir::Name{*state.currentNS, parts[0]});
  } else if (parts.size() == 2) {
    // operator[] creates the element set for the name when the record has none yet.
    o.ignoredElems[gir::Name{*state.currentNS, parts[0]}].insert(parts[1]);
  } else {
    return syntax();
  }
  return yield(std::move(o), state);
}

}  // namespace corvane::overrides
