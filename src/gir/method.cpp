/*
 * Reads constructor, function and method elements into Method records and merges the three groups
 * into one list. parseMethodsOfType picks the element name for a MethodType and hands each named
 * child to parseMethod. For an ordinary method, parseMethod also pulls the instance parameter out
 * of the parameters element and puts it first among the arguments. joinMethodGroups fixes the
 * stored order no matter in which order callers read the groups.
 */
#include "gir/method.h"

#include <algorithm>
#include <iterator>

#include "gir/function.h"

namespace corvane::gir {

using util::Show;

namespace {

// The instance parameter of an ordinary method.
Arg parseInstanceParameter(const ParseContext& ctx) {
  // Each parameters child yields its own list of instance parameters. Parameters elements marked
  // introspectable="0" or carrying shadowed-by are passed over, which leaves no list and leads to
  // the "No instance-parameter found." error.
  auto lists = parseChildrenWithLocalName(ctx, "parameters", [](const ParseContext& ps) {
    return parseChildrenWithLocalName(ps, "instance-parameter", parseArg);
  });
  if (lists.empty() || lists[0].empty()) parseError(ctx, "No instance-parameter found.");
  if (lists[0].size() > 1) parseError(ctx, "Too many instance parameters.");
  Arg& instance = lists[0][0];
  // A nameless instance parameter gets the positional name for index 0, the slot it takes in the
  // argument list.
  if (instance.argCName.empty()) instance.argCName = positionalArgName(0);
  return std::move(instance);
}

// The element that declares a method of the type.
const char* methodElementName(MethodType type) {
  switch (type) {
    case MethodType::Constructor:
      return "constructor";
    case MethodType::MemberFunction:
      return "function";
    case MethodType::OrdinaryMethod:
      break;
  }
  // OrdinaryMethod breaks out of the switch to reach this, as does any value the switch does not
  // list.
  return "method";
}

}  // namespace

Method parseMethod(const ParseContext& ctx, MethodType type) {
  Name name = parseExposedName(ctx);
  Callable callable = parseCallable(ctx);
  if (type == MethodType::OrdinaryMethod) {
    // parseCallable has already rejected more than one parameters element.
    Arg instance = parseInstanceParameter(ctx);
    callable.args.insert(callable.args.begin(), std::move(instance));
  }
  // c:identifier is required, so a method without it fails the whole parse.
  std::string symbol = getAttrWithNamespace(ctx, GIRXMLNamespace::CGIRNS, "identifier");
  std::optional<std::string> movedTo = queryAttr(ctx, "moved-to");
  return Method{std::move(name), std::move(symbol), type, std::move(movedTo), std::move(callable)};
}

std::vector<Method> parseMethodsOfType(const ParseContext& ctx, MethodType type, std::vector<Unnamed>& unnamed) {
  return parseNamedChildrenWithLocalName(
      ctx, methodElementName(type), [type](const ParseContext& c) { return parseMethod(c, type); }, unnamed);
}

std::vector<Method> joinMethodGroups(std::vector<Method> constructors, std::vector<Method> ordinary,
                                     std::vector<Method> functions) {
  std::vector<Method> methods = std::move(constructors);
  // Example: two constructors, three methods and one function give six entries, with constructors
  // at 0–1, methods at 2–4 and the function at 5.
  methods.reserve(methods.size() + ordinary.size() + functions.size());
  std::move(ordinary.begin(), ordinary.end(), std::back_inserter(methods));
  std::move(functions.begin(), functions.end(), std::back_inserter(methods));
  return methods;
}

std::vector<Method> parseConstructorsMethodsFunctions(const ParseContext& ctx, std::vector<Unnamed>& unnamed) {
  std::vector<Method> constructors = parseMethodsOfType(ctx, MethodType::Constructor, unnamed);
  std::vector<Method> ordinary = parseMethodsOfType(ctx, MethodType::OrdinaryMethod, unnamed);
  std::vector<Method> functions = parseMethodsOfType(ctx, MethodType::MemberFunction, unnamed);
  return joinMethodGroups(std::move(constructors), std::move(ordinary), std::move(functions));
}

Show toShow(MethodType t) {
  switch (t) {
    case MethodType::Constructor:
      return Show::atom("Constructor");
    case MethodType::MemberFunction:
      return Show::atom("MemberFunction");
    case MethodType::OrdinaryMethod:
      break;
  }
  return Show::atom("OrdinaryMethod");
}

Show toShow(const Method& m) {
  return Show::record("Method", {{"methodName", toShow(m.methodName)},
                                 {"methodSymbol", util::toShow(m.methodSymbol)},
                                 {"methodType", toShow(m.methodType)},
                                 {"methodMovedTo", util::toShow(m.methodMovedTo)},
                                 {"methodCallable", toShow(m.methodCallable)}});
}

}  // namespace corvane::gir
