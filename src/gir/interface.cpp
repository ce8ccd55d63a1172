#include "gir/interface.h"

#include "gir/type_parsing.h"

namespace corvane::gir {

using util::Show;

std::pair<Name, Interface> parseInterface(const ParseContext& ctx) {
  Name name = parseName(ctx);
  std::vector<Property> properties = parseChildrenWithLocalName(ctx, "property", parseProperty);
  std::vector<Signal> signals = parseChildrenWithNSName(ctx, GIRXMLNamespace::GLibGIRNS, "signal", parseSignal);
  // Read as methods, functions, constructors; kept as constructors, methods,
  // functions.
  auto ordinary = parseChildrenWithLocalName(
      ctx, "method", [](const ParseContext& c) { return parseMethod(c, MethodType::OrdinaryMethod); });
  auto functions = parseChildrenWithLocalName(
      ctx, "function", [](const ParseContext& c) { return parseMethod(c, MethodType::MemberFunction); });
  std::vector<Method> methods = parseChildrenWithLocalName(
      ctx, "constructor", [](const ParseContext& c) { return parseMethod(c, MethodType::Constructor); });
  methods.insert(methods.end(), ordinary.begin(), ordinary.end());
  methods.insert(methods.end(), functions.begin(), functions.end());
  Documentation doc = parseDocumentation(ctx);
  Interface iface{queryAttrWithNamespace(ctx, GIRXMLNamespace::GLibGIRNS, "get-type"),
                  queryCType(ctx),
                  std::move(doc),
                  util::Deferred<std::vector<Name>>::pending("unfixed interface " + util::tshow(name)),
                  std::move(properties),
                  std::move(signals),
                  std::move(methods),
                  unknownAllocationInfo(),
                  parseDeprecation(ctx)};
  return {std::move(name), std::move(iface)};
}

Show toShow(const Interface& i) {
  return Show::record("Interface", {{"ifTypeInit", util::toShow(i.ifTypeInit)},
                                    {"ifCType", util::toShow(i.ifCType)},
                                    {"ifDocumentation", toShow(i.ifDocumentation)},
                                    {"ifPrerequisites", util::toShow(i.ifPrerequisites)},
                                    {"ifProperties", util::toShow(i.ifProperties)},
                                    {"ifSignals", util::toShow(i.ifSignals)},
                                    {"ifMethods", util::toShow(i.ifMethods)},
                                    {"ifAllocationInfo", toShow(i.ifAllocationInfo)},
                                    {"ifDeprecated", util::toShow(i.ifDeprecated)}});
}

}  // namespace corvane::gir
