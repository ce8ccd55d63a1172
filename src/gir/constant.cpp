/*
 * Reads a "constant" element into its name and a Constant, and renders it for display.
 */
#include "gir/constant.h"

#include "gir/type_parsing.h"

namespace corvane::gir {

using util::Show;

std::pair<Name, Constant> parseConstant(const ParseContext& ctx) {
  Name name = parseName(ctx);
  // The value is kept as the attribute's text; nothing here checks it against the parsed type.
  std::string value = getAttr(ctx, "value");
  Type type = parseType(ctx);
  // The constant's own c:type, else its c:identifier.
  std::optional<std::string> cType = queryCType(ctx);
  // A present c:type is moved out and used as it is. The c:identifier is read only when c:type is
  // absent, so an element carrying both keeps its c:type.
  std::string cName = cType ? std::move(*cType) : getAttrWithNamespace(ctx, GIRXMLNamespace::CGIRNS, "identifier");
  return {std::move(name), Constant{std::move(type), std::move(value), std::move(cName), parseDocumentation(ctx),
                                    parseDeprecation(ctx)}};
}

Show toShow(const Constant& c) {
  return Show::record("Constant", {{"constantType", toShow(c.constantType)},
                                   {"constantValue", util::toShow(c.constantValue)},
                                   {"constantCType", util::toShow(c.constantCType)},
                                   {"constantDocumentation", toShow(c.constantDocumentation)},
                                   {"constantDeprecated", util::toShow(c.constantDeprecated)}});
}

}  // namespace corvane::gir
