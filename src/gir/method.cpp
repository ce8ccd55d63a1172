#include "gir/method.h"

#include "gir/function.h"

namespace corvane::gir {

using util::Show;

namespace {

// The instance parameter of an ordinary method.
Arg parseInstanceParameter(const ParseContext& ctx) {
  auto lists = parseChildrenWithLocalName(ctx, "parameters", [](const ParseContext& ps) {
    return parseChildrenWithLocalName(ps, "instance-parameter", parseArg);
  });
  if (lists.empty() || lists[0].empty()) parseError(ctx, "No instance-parameter found.");
  if (lists[0].size() > 1) parseError(ctx, "Too many instance parameters.");
  return std::move(lists[0][0]);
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
  std::string symbol = getAttrWithNamespace(ctx, GIRXMLNamespace::CGIRNS, "identifier");
  std::optional<std::string> movedTo = queryAttr(ctx, "moved-to");
  return Method{std::move(name), std::move(symbol), type, std::move(movedTo), std::move(callable)};
}

std::vector<Method> parseConstructorsMethodsFunctions(const ParseContext& ctx) {
  auto methods = parseChildrenWithLocalName(
      ctx, "constructor", [](const ParseContext& c) { return parseMethod(c, MethodType::Constructor); });
  auto ordinary = parseChildrenWithLocalName(
      ctx, "method", [](const ParseContext& c) { return parseMethod(c, MethodType::OrdinaryMethod); });
  auto functions = parseChildrenWithLocalName(
      ctx, "function", [](const ParseContext& c) { return parseMethod(c, MethodType::MemberFunction); });
  methods.insert(methods.end(), ordinary.begin(), ordinary.end());
  methods.insert(methods.end(), functions.begin(), functions.end());
  return methods;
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
