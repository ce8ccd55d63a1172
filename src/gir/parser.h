// The parse context and the building blocks of every GIR declaration parser.
// A parser is a callable taking a `const ParseContext&` and returning its
// value; it fails by calling parseError, which throws a ParseFailure that
// runParser (or the loader) turns into an error text. The first failure ends
// the whole parse.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "gir/basic_types.h"
#include "gir/gir_xml.h"
#include "gir/unnamed.h"
#include "gir/xml.h"
#include "util/lazy.h"
#include "util/result.h"

namespace corvane::gir {

using AliasMap = std::map<Alias, Type>;

// The alias map that type names resolve through, read when a parse first
// consults it: a load reads the aliases of its documents only when some
// declaration first resolves a type name, so that a declaration that fails
// before that reports its own fault rather than a bad alias. Copies share
// the one map, which is read at most once.
class KnownAliases {
 public:
  KnownAliases() = default;  // no alias map at all
  KnownAliases(std::nullptr_t) {}
  KnownAliases(std::shared_ptr<const AliasMap> map);  // already read
  // Reads the map with `read` on the first consultation; its failures end
  // the run then. Copies share the map, and may consult it from several
  // threads.
  static KnownAliases readOnDemand(std::function<AliasMap()> read);

  // The map, read now when it has not been yet; null when there is none.
  const AliasMap* get() const;

 private:
  struct Source {
    std::function<AliasMap()> read;
    util::Lazy<std::shared_ptr<const AliasMap>> map;
  };
  std::shared_ptr<Source> source_;
};

struct ParseContext {
  std::string ctxNamespace;
  // Descriptions of the current element and its ancestors, current first.
  std::vector<std::string> treePosition;
  ElementPtr currentElement;
  KnownAliases knownAliases;

  const Element& element() const { return *currentElement; }
};

// Carries a finished parse error text out of a parser to runParser.
struct ParseFailure {
  std::string text;
};

std::string elementDescription(const Element& element);

ParseContext makeContext(std::string ns, KnownAliases aliases, ElementPtr element);
ParseContext childContext(const ParseContext& parent, ElementPtr child);

// The parse error text: the element path, the message and a dump of the
// current element.
std::string parseErrorText(const ParseContext& ctx, std::string_view message);
[[noreturn]] void parseError(const ParseContext& ctx, std::string_view message);

template <class P>
using ParserResult = std::invoke_result_t<P, const ParseContext&>;

template <class P>
util::Result<ParserResult<P>> runParserIn(const ParseContext& ctx, const P& parser) {
  try {
    return parser(ctx);
  } catch (const ParseFailure& f) {
    return util::ErrorText{f.text};
  }
}

template <class P>
util::Result<ParserResult<P>> runParser(std::string ns, KnownAliases aliases, ElementPtr element, const P& parser) {
  return runParserIn(makeContext(std::move(ns), std::move(aliases), std::move(element)), parser);
}

bool isNotIntrospectable(const Element& e);
bool hasShadowedBy(const Element& e);

namespace detail {
template <class P>
std::vector<ParserResult<P>> parseEach(const ParseContext& ctx, const std::vector<ElementPtr>& children,
                                       bool skipNonIntrospectable, bool skipShadowed, const P& parser) {
  std::vector<ParserResult<P>> out;
  for (const auto& child : children) {
    if (skipNonIntrospectable && isNotIntrospectable(*child)) continue;
    if (skipShadowed && hasShadowedBy(*child)) continue;
    out.push_back(parser(childContext(ctx, child)));
  }
  return out;
}

// The same for children that the GIR may leave without a usable name: each
// child with a name is parsed, each without one (see hasNoUsableName) is
// added to `unnamed` instead, its position counting every child of the list,
// or dropped when it carries moved-to (isMoved), as nothing generates it.
template <class P>
std::vector<ParserResult<P>> parseEachNamed(const ParseContext& ctx, const std::vector<ElementPtr>& children,
                                            bool skipNonIntrospectable, bool skipShadowed, const P& parser,
                                            std::vector<Unnamed>& unnamed) {
  std::vector<ParserResult<P>> out;
  int64_t position = 0;
  for (const auto& child : children) {
    ++position;
    if (skipNonIntrospectable && isNotIntrospectable(*child)) continue;
    if (skipShadowed && hasShadowedBy(*child)) continue;
    if (hasNoUsableName(*child)) {
      if (!isMoved(*child)) unnamed.push_back(unnamedItem(*child, position));
      continue;
    }
    out.push_back(parser(childContext(ctx, child)));
  }
  return out;
}
}  // namespace detail

// Runs the parser on each child with that local name, passing over children
// marked introspectable="0" and children carrying shadowed-by.
template <class P>
std::vector<ParserResult<P>> parseChildrenWithLocalName(const ParseContext& ctx, std::string_view local,
                                                        const P& parser) {
  return detail::parseEach(ctx, childElemsWithLocalName(local, ctx.element()), true, true, parser);
}

// The same over every child with that local name.
template <class P>
std::vector<ParserResult<P>> parseAllChildrenWithLocalName(const ParseContext& ctx, std::string_view local,
                                                           const P& parser) {
  return detail::parseEach(ctx, childElemsWithLocalName(local, ctx.element()), false, false, parser);
}

// As parseChildrenWithLocalName, for functions, methods, constructors and
// enumeration members: those without a usable name are described in
// `unnamed` instead of parsed, or dropped when they carry moved-to.
template <class P>
std::vector<ParserResult<P>> parseNamedChildrenWithLocalName(const ParseContext& ctx, std::string_view local,
                                                             const P& parser, std::vector<Unnamed>& unnamed) {
  return detail::parseEachNamed(ctx, childElemsWithLocalName(local, ctx.element()), true, true, parser, unnamed);
}

// Children in a GIR XML namespace; only introspectable="0" excludes.
template <class P>
std::vector<ParserResult<P>> parseChildrenWithNSName(const ParseContext& ctx, GIRXMLNamespace ns,
                                                     std::string_view local, const P& parser) {
  return detail::parseEach(ctx, childElemsWithNSName(ns, local, ctx.element()), true, false, parser);
}

// As parseChildrenWithNSName, for signals, with the unnamed children
// described in `unnamed` (see parseNamedChildrenWithLocalName).
template <class P>
std::vector<ParserResult<P>> parseNamedChildrenWithNSName(const ParseContext& ctx, GIRXMLNamespace ns,
                                                          std::string_view local, const P& parser,
                                                          std::vector<Unnamed>& unnamed) {
  return detail::parseEachNamed(ctx, childElemsWithNSName(ns, local, ctx.element()), true, false, parser, unnamed);
}

std::string getAttr(const ParseContext& ctx, const XmlName& name);
std::string getAttr(const ParseContext& ctx, std::string_view local);
std::string getAttrWithNamespace(const ParseContext& ctx, GIRXMLNamespace ns, const XmlName& name);
std::string getAttrWithNamespace(const ParseContext& ctx, GIRXMLNamespace ns, std::string_view local);
std::optional<std::string> queryAttr(const ParseContext& ctx, const XmlName& name);
std::optional<std::string> queryAttr(const ParseContext& ctx, std::string_view local);
std::optional<std::string> queryAttrWithNamespace(const ParseContext& ctx, GIRXMLNamespace ns,
                                                  const XmlName& name);
std::optional<std::string> queryAttrWithNamespace(const ParseContext& ctx, GIRXMLNamespace ns,
                                                  std::string_view local);

// The default when absent; otherwise the conversion of the attribute's text,
// whose failure is the result.
template <class T, class Conv>
T optionalAttr(const ParseContext& ctx, std::string_view local, T defaultValue, const Conv& conversion) {
  auto text = queryAttr(ctx, local);
  if (!text) return defaultValue;
  return conversion(ctx, *text);
}

int64_t parseIntegral(const ParseContext& ctx, std::string_view text);
bool parseBool(const ParseContext& ctx, std::string_view text);

// The element's "name" attribute (required), checked by checkPlainName. Names
// go into generated code as they are.
std::string getNameAttr(const ParseContext& ctx);
// The same for a property or a signal, checked by checkDashedName.
std::string getDashedNameAttr(const ParseContext& ctx);

// A parse error when the name holds a line break or another control character.
void checkNameText(const ParseContext& ctx, std::string_view name);

// A parse error, naming the element, when the name of a declaration or of a
// member of one is empty or holds anything but ASCII letters, digits and "_":
// such a name would reach generated code (identifiers, comments, export
// lists) where any other character could end or change it.
void checkPlainName(const ParseContext& ctx, std::string_view name);

// As checkPlainName, but "-" is allowed too: property and signal names
// ("can-focus", "size-allocate") are written as words joined by "-", which
// the generated code turns into camel case or keeps inside strings.
void checkDashedName(const ParseContext& ctx, std::string_view name);

// The name as qualified by the context's namespace; checked as checkNameText
// checks.
Name qualifyName(const ParseContext& ctx, std::string_view text);
// The name of the element's declaration: its "name" attribute, checked by
// checkPlainName, in the context's namespace.
Name parseName(const ParseContext& ctx);
// The "name" attribute of an element referring to a declaration, which may be
// qualified ("GObject.Object"): read as qualifyName reads it.
Name parseReferenceName(const ParseContext& ctx);
// Follows aliases to their target; a cycle stops at the first repeated name.
Type resolveQualifiedTypeName(const ParseContext& ctx, const Name& name);

}  // namespace corvane::gir
