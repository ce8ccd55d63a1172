/*
 * Turns a parsed GIR root into a GIRInfo. parseGIRDocument sorts the root's include, package and
 * namespace children, and toGIRInfo picks the single valid namespace. walkGIRNamespace then lists
 * its declarations by element kind, and each one is parsed by the matching gir parser into a named
 * API entry. Entries keep the declarations' order, and girCTypeMap relies on that order to pair
 * each c:type with its name. Nameless top-level functions are skipped in the walk and listed
 * separately by unnamedFunctions.
 */
#include "load/api.h"

#include <algorithm>
#include <array>

#include "gir/gir_xml.h"
#include "util/errors.h"
#include "util/unicode.h"

namespace corvane::load {

using gir::Element;
using gir::ElementPtr;
using gir::Name;
using gir::xmlLocalName;
using util::Show;

namespace {

std::optional<std::string> attr(const Element& e, std::string_view local) {
  return gir::lookupAttr(xmlLocalName(local), e);
}

// How each namespace child is handled, by local name, in lookup order.
struct ElementRule {
  std::string_view localName;
  std::optional<DeclarationKind> kind;  // absent: passed over
};

// walkGIRNamespace searches this table in order. A local name missing from it is fatal, while rows
// without a kind (alias, boxed, docsection) are accepted and skipped. A new kind needs a row here,
// a case in parseKind and a label in toShow(DeclarationKind).
constexpr std::array<ElementRule, 12> kElementTable{{
    {"alias", std::nullopt},
    {"constant", DeclarationKind::Constant},
    {"enumeration", DeclarationKind::Enumeration},
    {"bitfield", DeclarationKind::Bitfield},
    {"function", DeclarationKind::Function},
    {"callback", DeclarationKind::Callback},
    {"record", DeclarationKind::Record},
    {"union", DeclarationKind::Union},
    {"class", DeclarationKind::Class},
    {"interface", DeclarationKind::Interface},
    {"boxed", std::nullopt},
    {"docsection", std::nullopt},
}};

// Runs a parser that returns a name and value pair, and wraps the value in the API alternative A,
// so each case in parseKind is one line.
template <class A, class P>
std::pair<Name, API> wrap(const gir::ParseContext& ctx, const P& parser) {
  auto [name, record] = parser(ctx);
  return {std::move(name), API{A{std::move(record)}}};
}

std::pair<Name, API> parseKind(const gir::ParseContext& ctx, DeclarationKind kind) {
  switch (kind) {
    case DeclarationKind::Constant:
      return wrap<APIConst>(ctx, gir::parseConstant);
    case DeclarationKind::Enumeration:
      return wrap<APIEnum>(ctx, gir::parseEnum);
    case DeclarationKind::Bitfield:
      return wrap<APIFlags>(ctx, gir::parseFlags);
    case DeclarationKind::Function:
      return wrap<APIFunction>(ctx, gir::parseFunction);
    case DeclarationKind::Callback:
      return wrap<APICallback>(ctx, gir::parseCallback);
    case DeclarationKind::Record:
      return wrap<APIStruct>(ctx, gir::parseStruct);
    case DeclarationKind::Union:
      return wrap<APIUnion>(ctx, gir::parseUnion);
    case DeclarationKind::Class:
      return wrap<APIObject>(ctx, gir::parseObject);
    case DeclarationKind::Interface:
      break;
  }
  // Interface breaks out of the switch to reach this return, which also serves any kind value not
  // matched above.
  return wrap<APIInterface>(ctx, gir::parseInterface);
}

}  // namespace

// An include missing either attribute yields nullopt, which is still appended, so girIPIncludes
// keeps one entry per include element.
std::optional<IncludePair> readIncludePair(const Element& include) {
  auto name = attr(include, "name");
  auto version = attr(include, "version");
  if (!name || !version) return std::nullopt;
  return IncludePair{std::move(*name), std::move(*version)};
}

// Root children other than include, package and namespace are ignored. A package without a name
// adds an empty optional, which toGIRInfo drops later.
GIRInfoParse parseGIRDocument(gir::KnownAliases aliases, const Element& root) {
  GIRInfoParse parse{{}, {}, {}, std::move(aliases)};
  for (const ElementPtr& child : gir::subelements(root)) {
    const std::string& local = gir::localName(*child);
    if (local == "include") {
      parse.girIPIncludes.push_back(readIncludePair(*child));
    } else if (local == "package") {
      parse.girIPPackage.push_back(attr(*child, "name"));
    } else if (local == "namespace") {
      auto name = attr(*child, "name");
      auto version = attr(*child, "version");
      // A namespace lacking a name or a version is kept as nullopt, so only the valid ones count
      // toward the one-namespace rule.
      if (name && version)
        parse.girIPNamespaces.emplace_back(GIRNamespace{std::move(*name), std::move(*version), child});
      else
        parse.girIPNamespaces.emplace_back(std::nullopt);
    }
  }
  return parse;
}

// Exactly one valid namespace is accepted. For example, {nullopt, A} selects A, {A, B} fails as
// multiple, and {nullopt} fails as none.
util::Result<GIRNamespace> selectGIRNamespace(const GIRInfoParse& parse) {
  const GIRNamespace* found = nullptr;
  for (const auto& ns : parse.girIPNamespaces) {
    if (!ns) continue;
    if (found) return util::ErrorText{"Found multiple namespaces."};
    found = &*ns;
  }
  if (!found) return util::ErrorText{"Found no valid namespace."};
  return *found;
}

namespace {

// A function without a name to generate it under.
bool isPassedOverFunction(const Element& e) {
  return gir::localName(e) == "function" && gir::hasNoUsableName(e);
}

}  // namespace

std::vector<GIRDeclaration> walkGIRNamespace(const GIRNamespace& ns) {
  // The namespace's name qualifies every name of its declarations in the
  // generated code, as the declaration parsers' names do.
  if (util::hasControlOrLineBreak(ns.nsName))
    util::fatal("The namespace name " + util::quoteString(ns.nsName) +
                " holds a line break or another control character.");
  std::vector<GIRDeclaration> declarations;
  for (const ElementPtr& child : gir::subelements(*ns.nsElement)) {
    // These elements are skipped before the table lookup, so an unknown local name on a
    // non-introspectable element is never fatal.
    if (gir::isNotIntrospectable(*child) || isPassedOverFunction(*child)) continue;
    const std::string& local = gir::localName(*child);
    const auto rule = std::find_if(kElementTable.begin(), kElementTable.end(),
                                   [&](const ElementRule& r) { return r.localName == local; });
    if (rule == kElementTable.end())
      util::fatal("Unknown GIR element \"" + local + "\" when processing namespace \"" + ns.nsName +
                  "\", aborting.");
    // Known rows without a kind, such as alias, end here without a declaration.
    if (!rule->kind) continue;
    // The c:type is carried along when present, so that girCTypeMap can index the parsed entry by
    // it.
    declarations.push_back(GIRDeclaration{
        *rule->kind, child, gir::lookupAttrWithNamespace(gir::GIRXMLNamespace::CGIRNS, xmlLocalName("type"), *child)});
  }
  return declarations;
}

std::vector<gir::Unnamed> unnamedFunctions(const GIRNamespace& ns) {
  std::vector<gir::Unnamed> unnamed;
  int64_t position = 0;
  // position counts every function child, skipped ones included, so it is the item's place among
  // the namespace's function elements. For example, a nameless third function gets 3 even when the
  // first is not introspectable.
  for (const ElementPtr& child : gir::childElemsWithLocalName("function", *ns.nsElement)) {
    ++position;
    // A moved function without a name is dropped without a record; a named one is not listed here.
    if (gir::isNotIntrospectable(*child) || gir::isMoved(*child) || !gir::hasNoUsableName(*child)) continue;
    unnamed.push_back(gir::unnamedItem(*child, position));
  }
  return unnamed;
}

std::pair<Name, API> parseGIRDeclaration(const GIRInfoParse& parse, const GIRNamespace& ns,
                                         const GIRDeclaration& declaration) {
  // The parse context is built from the namespace name and the aliases, and a failure's text goes
  // to util::fatal.
  auto entry = gir::runParser(ns.nsName, parse.girIPAliases, declaration.element,
                              [&](const gir::ParseContext& ctx) { return parseKind(ctx, declaration.kind); });
  if (!entry) util::fatal("Parse error: " + entry.error());
  return std::move(entry).value();
}

std::map<std::string, Name> girCTypeMap(const std::vector<GIRDeclaration>& declarations,
                                        const std::vector<std::pair<Name, API>>& entries) {
  std::map<std::string, Name> cTypes;
  // Pairs the two lists by index, relying on entries being parsed in declaration order; the
  // shorter list bounds the loop. emplace keeps the first name when two declarations share a
  // c:type.
  for (size_t i = 0; i < declarations.size() && i < entries.size(); ++i)
    if (declarations[i].cType) cTypes.emplace(*declarations[i].cType, entries[i].first);
  return cTypes;
}

util::Result<GIRInfo> toGIRInfo(const GIRInfoParse& parse) {
  auto selected = selectGIRNamespace(parse);
  // Only the namespace selection is reported as an error result; later failures go through
  // util::fatal in the calls below.
  if (!selected) return util::ErrorText{selected.error()};
  const GIRNamespace& ns = selected.value();
  const std::vector<GIRDeclaration> declarations = walkGIRNamespace(ns);
  std::vector<std::pair<Name, API>> entries;
  entries.reserve(declarations.size());
  for (const auto& d : declarations) entries.push_back(parseGIRDeclaration(parse, ns, d));
  std::vector<std::string> packages;
  // Packages without a name are dropped here.
  for (const auto& p : parse.girIPPackage)
    if (p) packages.push_back(*p);
  auto cTypes = girCTypeMap(declarations, entries);
  return GIRInfo{std::move(packages), ns.nsName, ns.nsVersion, std::move(entries), std::move(cTypes),
                 unnamedFunctions(ns)};
}

Show toShow(const API& api) {
  return std::visit(
      [](const auto& alt) {
        using A = std::decay_t<decltype(alt)>;
        // Each alternative not named in the chain falls through to "APIUnion", so a new
        // alternative needs its own branch here.
        const char* name = std::is_same_v<A, APIConst>       ? "APIConst"
                           : std::is_same_v<A, APIFunction>  ? "APIFunction"
                           : std::is_same_v<A, APICallback>  ? "APICallback"
                           : std::is_same_v<A, APIEnum>      ? "APIEnum"
                           : std::is_same_v<A, APIFlags>     ? "APIFlags"
                           : std::is_same_v<A, APIInterface> ? "APIInterface"
                           : std::is_same_v<A, APIObject>    ? "APIObject"
                           : std::is_same_v<A, APIStruct>    ? "APIStruct"
                                                             : "APIUnion";
        return Show::con(name, {toShow(alt.value)});
      },
      api.v);
}

// The unnamed functions are left out of this record.
Show toShow(const GIRInfo& info) {
  return Show::record("GIRInfo", {{"girPCPackages", util::toShow(info.girPCPackages)},
                                  {"girNSName", util::toShow(info.girNSName)},
                                  {"girNSVersion", util::toShow(info.girNSVersion)},
                                  {"girAPIs", util::toShow(info.girAPIs)},
                                  {"girCTypes", util::toShow(info.girCTypes)}});
}

Show toShow(const GIRNamespace& ns) {
  return Show::record("GIRNamespace", {{"nsName", util::toShow(ns.nsName)},
                                       {"nsVersion", util::toShow(ns.nsVersion)},
                                       {"nsElement", gir::toShow(*ns.nsElement)}});
}

Show toShow(const GIRInfoParse& parse) {
  // Used when girIPAliases holds no map, so a parse without aliases shows an empty map.
  const gir::AliasMap none;
  const gir::AliasMap* aliases = parse.girIPAliases.get();
  return Show::record("GIRInfoParse", {{"girIPPackage", util::toShow(parse.girIPPackage)},
                                       {"girIPIncludes", util::toShow(parse.girIPIncludes)},
                                       {"girIPNamespaces", util::toShow(parse.girIPNamespaces)},
                                       {"girIPAliases", util::toShow(aliases ? *aliases : none)}});
}

Show toShow(DeclarationKind kind) {
  static const char* const names[] = {"Constant", "Enumeration", "Bitfield", "Function", "Callback",
                                      "Record",   "Union",       "Class",    "Interface"};
  // The array is indexed by the enum's underlying value, so it must follow the order of
  // DeclarationKind.
  return Show::atom(names[static_cast<int>(kind)]);
}

Show toShow(const GIRDeclaration& declaration) {
  return Show::record("GIRDeclaration", {{"kind", toShow(declaration.kind)},
                                         {"element", gir::toShow(*declaration.element)},
                                         {"cType", util::toShow(declaration.cType)}});
}

}  // namespace corvane::load
