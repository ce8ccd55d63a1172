/*
 * Implements the parse context, error reporting, attribute access and name checks that GIR
 * declaration parsers build on. Each child context copies its parent's namespace and alias source
 * and puts its own element description in front of the path. Because of that, an error raised deep
 * inside names the full chain of elements. Attribute getters fail through parseError, while
 * queries return an empty optional.
 */
#include "gir/parser.h"

#include <algorithm>
#include <limits>
#include <set>

#include "util/text.h"
#include "util/unicode.h"

namespace corvane::gir {

std::string elementDescription(const Element& element) {
  // Example: a method element with name="show" is described as "method [show]". An element without
  // a name attribute is described by its local name alone.
  const std::string* name = element.findAttribute(xmlLocalName("name"));
  if (!name) return element.name.localName;
  return element.name.localName + " [" + *name + "]";
}

KnownAliases::KnownAliases(std::shared_ptr<const AliasMap> map) {
  // A null map leaves source_ empty, so get returns null, as it does for a default-constructed
  // object.
  if (!map) return;
  source_ = std::make_shared<Source>();
  // The lazy slot is filled here with the given map, so get returns it without calling read, which
  // this constructor leaves unset.
  source_->map.get([&] { return std::move(map); });
}

KnownAliases KnownAliases::readOnDemand(std::function<AliasMap()> read) {
  KnownAliases aliases;
  aliases.source_ = std::make_shared<Source>();
  aliases.source_->read = std::move(read);
  return aliases;
}

const AliasMap* KnownAliases::get() const {
  if (!source_) return nullptr;
  return source_->map.get([&] { return std::make_shared<const AliasMap>(source_->read()); }).get();
}

ParseContext makeContext(std::string ns, KnownAliases aliases, ElementPtr element) {
  std::string description = elementDescription(*element);
  return ParseContext{std::move(ns), {std::move(description)}, std::move(element), std::move(aliases)};
}

ParseContext childContext(const ParseContext& parent, ElementPtr child) {
  // treePosition starts empty so that the child's own description can go first, followed by every
  // entry of the parent. The result is one entry longer than the parent's.
  ParseContext ctx{parent.ctxNamespace, {}, std::move(child), parent.knownAliases};
  ctx.treePosition.reserve(parent.treePosition.size() + 1);
  ctx.treePosition.push_back(elementDescription(*ctx.currentElement));
  ctx.treePosition.insert(ctx.treePosition.end(), parent.treePosition.begin(), parent.treePosition.end());
  return ctx;
}

std::string parseErrorText(const ParseContext& ctx, std::string_view message) {
  std::string text = "Error when parsing \"";
  // treePosition keeps the current element first, so walking it backwards prints the outermost
  // element first. Example: "Error when parsing \"class [Widget] / method [show]\": ...".
  for (auto it = ctx.treePosition.rbegin(); it != ctx.treePosition.rend(); ++it) {
    if (it != ctx.treePosition.rbegin()) text += " / ";
    text += *it;
  }
  text += "\": ";
  text += message;
  text += "\n";
  text += util::ppShow(*ctx.currentElement);
  return text;
}

void parseError(const ParseContext& ctx, std::string_view message) {
  throw ParseFailure{parseErrorText(ctx, message)};
}

bool isNotIntrospectable(const Element& e) {
  const std::string* v = e.findAttribute(xmlLocalName("introspectable"));
  // Only the exact text "0" marks an element as not introspectable; an absent attribute or any
  // other value does not.
  return v && *v == "0";
}

bool hasShadowedBy(const Element& e) { return e.findAttribute(xmlLocalName("shadowed-by")) != nullptr; }

std::string getAttr(const ParseContext& ctx, const XmlName& name) {
  if (const std::string* v = ctx.element().findAttribute(name)) return *v;
  parseError(ctx, "Expected attribute \"" + util::tshow(name) + "\" not present.");
}

std::string getAttr(const ParseContext& ctx, std::string_view local) { return getAttr(ctx, xmlLocalName(local)); }

std::string getAttrWithNamespace(const ParseContext& ctx, GIRXMLNamespace ns, const XmlName& name) {
  if (auto v = lookupAttrWithNamespace(ns, name, ctx.element())) return *v;
  parseError(ctx, "Expected attribute \"" + util::tshow(name) + "\" in namespace \"" + util::tshow(ns) +
                      "\" not present.");
}

std::string getAttrWithNamespace(const ParseContext& ctx, GIRXMLNamespace ns, std::string_view local) {
  return getAttrWithNamespace(ctx, ns, xmlLocalName(local));
}

std::optional<std::string> queryAttr(const ParseContext& ctx, const XmlName& name) {
  return lookupAttr(name, ctx.element());
}

std::optional<std::string> queryAttr(const ParseContext& ctx, std::string_view local) {
  return lookupAttr(xmlLocalName(local), ctx.element());
}

std::optional<std::string> queryAttrWithNamespace(const ParseContext& ctx, GIRXMLNamespace ns,
                                                  const XmlName& name) {
  return lookupAttrWithNamespace(ns, name, ctx.element());
}

std::optional<std::string> queryAttrWithNamespace(const ParseContext& ctx, GIRXMLNamespace ns,
                                                  std::string_view local) {
  return lookupAttrWithNamespace(ns, xmlLocalName(local), ctx.element());
}

int64_t parseIntegral(const ParseContext& ctx, std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  const auto fail = [&] { parseError(ctx, "Could not parse integral value: \"" + std::string(text) + "\"."); };
  // An empty string, or a sign alone, is rejected before the digit loop.
  if (digits.empty()) fail();
  // Accumulate as a negative number so that the most negative value fits;
  // anything outside the 64-bit signed range is rejected.
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') fail();
    const int d = c - '0';
    // Rejects a digit when value * 10 - d would fall below kMin. Since C++ division truncates
    // toward zero, the bound is the smallest value that still fits.
    if (value < (kMin + d) / 10) fail();
    value = value * 10 - d;
  }
  if (!negative) {
    // Example: "9223372036854775808" accumulates to kMin, whose negation does not fit, so it
    // fails. "-9223372036854775808" returns kMin, and "+42" goes 0, -4, -42 and returns 42.
    if (value == kMin) fail();
    value = -value;
  }
  return value;
}

bool parseBool(const ParseContext& ctx, std::string_view text) {
  if (text == "0") return false;
  if (text == "1") return true;
  parseError(ctx, "Unsupported boolean value: " + util::quoteString(text));
}

void checkNameText(const ParseContext& ctx, std::string_view name) {
  if (util::hasControlOrLineBreak(name))
    parseError(ctx, "The name " + util::quoteString(name) + " holds a line break or another control character.");
}

namespace {

// Non-empty and only ASCII letters, digits, "_" and the characters of
// `others`.
void checkNameCharacters(const ParseContext& ctx, std::string_view name, std::string_view others,
                         std::string_view allowed) {
  checkNameText(ctx, name);
  // Control characters are checked first so that they get their own message. `allowed` is only the
  // wording of the error below.
  if (name.empty()) parseError(ctx, "The name is empty.");
  const auto plain = [&](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           others.find(c) != std::string_view::npos;
  };
  if (!std::all_of(name.begin(), name.end(), plain))
    parseError(ctx, "The name " + util::quoteString(name) + " holds a character other than " + std::string(allowed) +
                        ".");
}

}  // namespace

void checkPlainName(const ParseContext& ctx, std::string_view name) {
  checkNameCharacters(ctx, name, "", "an ASCII letter, a digit and \"_\"");
}

void checkDashedName(const ParseContext& ctx, std::string_view name) {
  checkNameCharacters(ctx, name, "-", "an ASCII letter, a digit, \"_\" and \"-\"");
}

std::string getNameAttr(const ParseContext& ctx) {
  std::string name = getAttr(ctx, "name");
  checkPlainName(ctx, name);
  return name;
}

std::string getDashedNameAttr(const ParseContext& ctx) {
  std::string name = getAttr(ctx, "name");
  checkDashedName(ctx, name);
  return name;
}

Name qualifyName(const ParseContext& ctx, std::string_view text) {
  checkNameText(ctx, text);
  const auto parts = util::splitOn('.', text);
  // Example: "Widget" in a context for Gtk becomes Gtk.Widget, and "GObject.Object" keeps GObject.
  // "a.b.c", with three parts, is an error.
  if (parts.size() == 1) return Name{ctx.ctxNamespace, parts[0]};
  if (parts.size() == 2) return Name{parts[0], parts[1]};
  parseError(ctx, "Could not understand name");
}

Name parseName(const ParseContext& ctx) { return Name{ctx.ctxNamespace, getNameAttr(ctx)}; }

Name parseReferenceName(const ParseContext& ctx) { return qualifyName(ctx, getAttr(ctx, "name")); }

Type resolveQualifiedTypeName(const ParseContext& ctx, const Name& name) {
  const AliasMap* aliases = ctx.knownAliases.get();
  if (!aliases) return TInterface{name};
  std::set<Name> seen;
  Name current = name;
  for (;;) {
    auto it = aliases->find(Alias{current});
    // A name that is not an alias, or one already visited, ends the walk as an interface type.
    // Example: with A aliasing B and B aliasing A, A and B are recorded, A comes back, and
    // TInterface{A} is returned.
    if (it == aliases->end() || !seen.insert(current).second) return TInterface{current};
    const auto* next = it->second.as<TInterface>();
    // An alias whose target is not an interface name, such as a basic type, is returned as that
    // type.
    if (!next) return it->second;
    current = next->name;
  }
}

}  // namespace corvane::gir
