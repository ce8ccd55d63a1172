/*
 * Reads a callable signature element into a Callable and renders it for display. parseCallable
 * takes the optional single "parameters" list, gives each argument that lacks a C name a
 * positional one, then reads the required single "return-value" child through parseReturnValue. It
 * spreads that child's data into the return-side members of Callable. Documentation, the throws
 * flag and deprecation come from the callable element itself. toShow leaves out the C type fields.
 */
#include "gir/callable.h"

#include "gir/type_parsing.h"

namespace corvane::gir {

using util::Show;

namespace {

// The return-side data of one "return-value" element, held until parseCallable splits it into
// Callable's members.
struct ReturnValue {
  std::optional<Type> type;
  bool mayBeNull;
  Transfer transfer;
  bool skip;
  Documentation doc;
  std::optional<std::string> cType;
  std::optional<std::string> elementCType;
};

ReturnValue parseReturnValue(const ParseContext& ctx) {
  std::optional<Type> type = parseOptionalType(ctx);
  // Either attribute marks the result as possibly null. Both default to false, and the result is
  // nullable when either one is true.
  const bool allowNone = optionalAttr(ctx, "allow-none", false, parseBool);
  const bool nullable = optionalAttr(ctx, "nullable", false, parseBool);
  const Transfer transfer = parseTransfer(ctx);
  const bool skip = optionalAttr(ctx, "skip", false, parseBool);
  return ReturnValue{std::move(type), allowNone || nullable, transfer, skip, parseDocumentation(ctx),
                     queryElementCType(ctx), queryArrayElementCType(ctx)};
}

}  // namespace

Callable parseCallable(const ParseContext& ctx) {
  auto parameterLists = parseChildrenWithLocalName(ctx, "parameters", [](const ParseContext& ps) {
    return parseChildrenWithLocalName(ps, "parameter", parseArg);
  });
  // Several "parameters" children are reported, not merged.
  if (parameterLists.size() > 1) parseError(ctx, "Unexpected multiple \"parameters\" tag");
  std::vector<Arg> args = parameterLists.empty() ? std::vector<Arg>{} : std::move(parameterLists[0]);
  // Positions count from 1, so the first argument without a C name gets positionalArgName(1), even
  // when later arguments have names.
  for (size_t i = 0; i < args.size(); ++i)
    if (args[i].argCName.empty()) args[i].argCName = positionalArgName(i + 1);

  auto returns = parseChildrenWithLocalName(ctx, "return-value", parseReturnValue);
  // Exactly one "return-value" child is expected; none and several are each reported with their
  // own message.
  if (returns.empty()) parseError(ctx, "No return information found");
  if (returns.size() > 1) parseError(ctx, "Multiple return values found");
  ReturnValue& ret = returns[0];

  Documentation doc = parseDocumentation(ctx);
  const bool throws = optionalAttr(ctx, "throws", false, parseBool);
  std::optional<DeprecationInfo> deprecated = parseDeprecation(ctx);
  // Arguments follow Callable's member order. The std::nullopt fills callableResolvable, which
  // stays absent until the typelib completion sets it.
  return Callable{std::move(ret.type), ret.mayBeNull, ret.transfer, std::move(ret.doc),
                  std::move(args),     ret.skip,      throws,       std::move(deprecated),
                  std::move(doc),      std::nullopt,  std::move(ret.cType), std::move(ret.elementCType)};
}

Show toShow(const Callable& c) {
  return Show::record("Callable", {{"returnType", util::toShow(c.returnType)},
                                   {"returnMayBeNull", util::toShow(c.returnMayBeNull)},
                                   {"returnTransfer", toShow(c.returnTransfer)},
                                   {"returnDocumentation", toShow(c.returnDocumentation)},
                                   {"args", util::toShow(c.args)},
                                   {"skipReturn", util::toShow(c.skipReturn)},
                                   {"callableThrows", util::toShow(c.callableThrows)},
                                   {"callableDeprecated", util::toShow(c.callableDeprecated)},
                                   {"callableDocumentation", toShow(c.callableDocumentation)},
                                   {"callableResolvable", util::toShow(c.callableResolvable)}});
}

}  // namespace corvane::gir
