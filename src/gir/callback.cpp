/*
 * Reads a "callback" element into its name and a Callback. The shared callable signature is paired
 * with the element's own c:type and documentation, and toShow renders those three fields as a
 * record.
 */
#include "gir/callback.h"

#include "gir/type_parsing.h"

namespace corvane::gir {

using util::Show;

std::pair<Name, Callback> parseCallback(const ParseContext& ctx) {
  Name name = parseName(ctx);
  Callable callable = parseCallable(ctx);
  Documentation doc = parseDocumentation(ctx);
  std::optional<std::string> cType = queryCType(ctx);
  return {std::move(name), Callback{std::move(callable), std::move(cType), std::move(doc)}};
}

Show toShow(const Callback& c) {
  return Show::record("Callback", {{"cbCallable", toShow(c.cbCallable)},
                                   {"cbCType", util::toShow(c.cbCType)},
                                   {"cbDocumentation", toShow(c.cbDocumentation)}});
}

}  // namespace corvane::gir
