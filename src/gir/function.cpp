/*
 * Reads "function" elements into their exposed name and a Function, which holds the C symbol, an
 * optional moved-to target and the callable signature.
 */
#include "gir/function.h"

namespace corvane::gir {

using util::Show;

Name parseExposedName(const ParseContext& ctx) {
  Name name = parseName(ctx);
  if (auto shadows = queryAttr(ctx, "shadows")) {
    // The "shadows" value must pass checkPlainName. It then replaces only the name part; the
    // namespace part of the parsed name stays as read.
    checkPlainName(ctx, *shadows);
    name.name = std::move(*shadows);
  }
  return name;
}

std::pair<Name, Function> parseFunction(const ParseContext& ctx) {
  Name name = parseExposedName(ctx);
  Callable callable = parseCallable(ctx);
  std::string symbol = getAttrWithNamespace(ctx, GIRXMLNamespace::CGIRNS, "identifier");
  std::optional<std::string> movedTo = queryAttr(ctx, "moved-to");
  return {std::move(name), Function{std::move(symbol), std::move(movedTo), std::move(callable)}};
}

Show toShow(const Function& f) {
  return Show::record("Function", {{"fnSymbol", util::toShow(f.fnSymbol)},
                                   {"fnMovedTo", util::toShow(f.fnMovedTo)},
                                   {"fnCallable", toShow(f.fnCallable)}});
}

}  // namespace corvane::gir
