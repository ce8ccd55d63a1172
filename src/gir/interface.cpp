/*
 * Turns an "interface" element into its qualified name and an Interface record, and renders that
 * record as text. Properties, signals and the three method groups are read from the element's
 * children, and every nameless signal or method goes into one Unnamed list. The prerequisites are
 * left pending for a later step to fill in.
 */
#include "gir/interface.h"

#include "gir/type_parsing.h"

namespace corvane::gir {

using util::Show;

std::pair<Name, Interface> parseInterface(const ParseContext& ctx) {
  Name name = parseName(ctx);
  std::vector<Property> properties = parseChildrenWithLocalName(ctx, "property", parseProperty);
  std::vector<Unnamed> unnamed;
  // Signals are read before any method, so their nameless entries come first in `unnamed`. The
  // nameless entries of ordinary methods, member functions and constructors follow, in that read
  // order.
  std::vector<Signal> signals =
      parseNamedChildrenWithNSName(ctx, GIRXMLNamespace::GLibGIRNS, "signal", parseSignal, unnamed);
  // Read as methods, functions, constructors; kept as constructors, methods,
  // functions.
  std::vector<Method> ordinary = parseMethodsOfType(ctx, MethodType::OrdinaryMethod, unnamed);
  std::vector<Method> functions = parseMethodsOfType(ctx, MethodType::MemberFunction, unnamed);
  std::vector<Method> constructors = parseMethodsOfType(ctx, MethodType::Constructor, unnamed);
  std::vector<Method> methods = joinMethodGroups(std::move(constructors), std::move(ordinary), std::move(functions));
  Documentation doc = parseDocumentation(ctx);
  // Unlike a class, an interface may lack glib:get-type, so the attribute is queried rather than
  // required and may stay empty.
  Interface iface{queryAttrWithNamespace(ctx, GIRXMLNamespace::GLibGIRNS, "get-type"),
                  queryCType(ctx),
                  std::move(doc),
                  util::Deferred<std::vector<Name>>::pending("unfixed interface " + util::tshow(name)),
                  std::move(properties),
                  std::move(signals),
                  std::move(methods),
                  unknownAllocationInfo(),
                  parseDeprecation(ctx),
                  std::move(unnamed)};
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
