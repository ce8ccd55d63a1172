#include "gir/arg.h"

#include <algorithm>

#include "gir/type_parsing.h"
#include "util/show.h"

namespace corvane::gir {

using util::Show;

Transfer parseTransferString(const ParseContext& ctx, std::string_view text) {
  if (text == "none") return Transfer::TransferNothing;
  if (text == "container") return Transfer::TransferContainer;
  if (text == "full") return Transfer::TransferEverything;
  parseError(ctx, "Unknown transfer type \"" + std::string(text) + "\"");
}

Transfer parseTransfer(const ParseContext& ctx) {
  return parseTransferString(ctx, getAttr(ctx, "transfer-ownership"));
}

namespace {

Scope parseScope(const ParseContext& ctx, std::string_view text) {
  if (text == "call") return Scope::ScopeTypeCall;
  if (text == "async") return Scope::ScopeTypeAsync;
  if (text == "notified") return Scope::ScopeTypeNotified;
  if (text == "forever") return Scope::ScopeTypeForever;
  parseError(ctx, "Unknown scope type \"" + std::string(text) + "\"");
}

Direction parseDirection(const ParseContext& ctx, std::string_view text) {
  if (text == "in") return Direction::DirectionIn;
  if (text == "out") return Direction::DirectionOut;
  if (text == "inout") return Direction::DirectionInout;
  parseError(ctx, "Unknown direction \"" + std::string(text) + "\"");
}

}  // namespace

Arg parseArg(const ParseContext& ctx) {
  // The variadic parameter is named "...". Other names become Haskell
  // variables, which cannot start with a digit.
  std::string name = queryAttr(ctx, "name").value_or("");
  if (name != "..." && !name.empty()) {
    checkDashedName(ctx, name);
    if (name[0] >= '0' && name[0] <= '9')
      parseError(ctx, "The parameter name " + util::quoteString(name) + " starts with a digit.");
    std::replace(name.begin(), name.end(), '-', '_');
  }
  const Transfer transfer = parseTransfer(ctx);
  const Scope scope = optionalAttr(ctx, "scope", Scope::ScopeTypeInvalid, parseScope);
  const Direction direction = optionalAttr(ctx, "direction", Direction::DirectionIn, parseDirection);
  const int64_t closure = optionalAttr(ctx, "closure", int64_t{-1}, parseIntegral);
  const int64_t destroy = optionalAttr(ctx, "destroy", int64_t{-1}, parseIntegral);
  const bool nullable = optionalAttr(ctx, "nullable", false, parseBool);
  const bool allowNone = optionalAttr(ctx, "allow-none", false, parseBool);
  const bool callerAllocates = optionalAttr(ctx, "caller-allocates", false, parseBool);
  Type type = parseType(ctx);
  std::optional<std::string> cType = queryElementCType(ctx);
  std::optional<std::string> elementCType = queryArrayElementCType(ctx);
  Documentation doc = parseDocumentation(ctx);
  // allow-none counts only for parameters passed in.
  const bool mayBeNull = nullable || (direction == Direction::DirectionIn && allowNone);
  return Arg{std::move(name), std::move(type),  std::move(cType), direction,
             mayBeNull,       std::move(doc),   scope,            closure,
             destroy,         callerAllocates,  false,            transfer,
             std::move(elementCType)};
}

std::string positionalArgName(size_t position) { return "arg'" + std::to_string(position); }

Show toShow(Direction d) {
  switch (d) {
    case Direction::DirectionIn:
      return Show::atom("DirectionIn");
    case Direction::DirectionOut:
      return Show::atom("DirectionOut");
    case Direction::DirectionInout:
      break;
  }
  return Show::atom("DirectionInout");
}

Show toShow(Scope s) {
  switch (s) {
    case Scope::ScopeTypeInvalid:
      return Show::atom("ScopeTypeInvalid");
    case Scope::ScopeTypeCall:
      return Show::atom("ScopeTypeCall");
    case Scope::ScopeTypeAsync:
      return Show::atom("ScopeTypeAsync");
    case Scope::ScopeTypeNotified:
      return Show::atom("ScopeTypeNotified");
    case Scope::ScopeTypeForever:
      break;
  }
  return Show::atom("ScopeTypeForever");
}

Show toShow(const Arg& a) {
  return Show::record("Arg", {{"argCName", util::toShow(a.argCName)},
                              {"argType", toShow(a.argType)},
                              {"argCType", util::toShow(a.argCType)},
                              {"direction", toShow(a.direction)},
                              {"mayBeNull", util::toShow(a.mayBeNull)},
                              {"argDoc", toShow(a.argDoc)},
                              {"argScope", toShow(a.argScope)},
                              {"argClosure", util::toShow(a.argClosure)},
                              {"argDestroy", util::toShow(a.argDestroy)},
                              {"argCallerAllocates", util::toShow(a.argCallerAllocates)},
                              {"argCallbackUserData", util::toShow(a.argCallbackUserData)},
                              {"transfer", toShow(a.transfer)}});
}

}  // namespace corvane::gir
