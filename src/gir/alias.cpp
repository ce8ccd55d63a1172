#include "gir/alias.h"

#include "gir/c_type.h"
#include "gir/gir_xml.h"
#include "gir/type_parsing.h"
#include "util/errors.h"

namespace corvane::gir {

namespace {

std::pair<std::string, Type> parseAlias(const ParseContext& ctx) {
  std::string name = getNameAttr(ctx);
  std::optional<Type> target = parseOptionalType(ctx);
  return {std::move(name), target ? std::move(*target) : basic(BasicType::TPtr)};
}

}  // namespace

AliasMap documentListAliases(const Document& document) {
  AliasMap aliases;
  const auto noAliases = std::make_shared<const AliasMap>();
  for (const ElementPtr& ns : childElemsWithLocalName("namespace", *document.root)) {
    const auto nsName = lookupAttr(xmlLocalName("name"), *ns);
    if (!nsName) util::fatal("Namespace with no name!");
    const auto read = runParser(*nsName, noAliases, ns, [](const ParseContext& ctx) {
      return parseChildrenWithLocalName(ctx, "alias", parseAlias);
    });
    if (!read) util::fatal(read.error());
    // Within a namespace the later declaration wins; across namespace
    // elements the earlier one stays.
    AliasMap local;
    for (const auto& [name, target] : read.value()) local.insert_or_assign(Alias{Name{*nsName, name}}, target);
    aliases.merge(local);
  }
  return aliases;
}

std::map<std::string, std::string> documentAliasCTypes(const Document& document) {
  std::map<std::string, std::string> cTypes;
  for (const ElementPtr& ns : childElemsWithLocalName("namespace", *document.root)) {
    for (const ElementPtr& alias : childElemsWithLocalName("alias", *ns)) {
      const auto aliasCType = lookupAttrWithNamespace(GIRXMLNamespace::CGIRNS, xmlLocalName("type"), *alias);
      const auto types = childElemsWithLocalName("type", *alias);
      if (!aliasCType || types.size() != 1) continue;
      const ElementPtr& target = types.front();
      const auto name = lookupAttr(xmlLocalName("name"), *target);
      const auto targetCType = lookupAttrWithNamespace(GIRXMLNamespace::CGIRNS, xmlLocalName("type"), *target);
      if (!name || !targetCType || splitCType(*targetCType).stars == 0) continue;
      // A named type, not a basic one: those are written without a namespace
      // and in lower case (gpointer, utf8), names of types start in upper
      // case or carry their namespace.
      if (isBasicTypeName(*name)) continue;
      cTypes.emplace(*aliasCType, *targetCType);
    }
  }
  return cTypes;
}

}  // namespace corvane::gir
