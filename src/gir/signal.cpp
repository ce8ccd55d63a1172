/*
 * Builds a Signal from a glib:signal element: the dashed name, the detailed flag (false when
 * absent), the callable signature, deprecation and documentation. It renders a Signal as a Show
 * record of all five members.
 */
#include "gir/signal.h"

namespace corvane::gir {

using util::Show;

Signal parseSignal(const ParseContext& ctx) {
  std::string name = getDashedNameAttr(ctx);
  const bool detailed = optionalAttr(ctx, "detailed", false, parseBool);
  Callable callable = parseCallable(ctx);
  // The detailed attribute is read before parseCallable, and deprecation before documentation.
  return Signal{std::move(name), std::move(callable), parseDeprecation(ctx), detailed, parseDocumentation(ctx)};
}

Show toShow(const Signal& s) {
  return Show::record("Signal", {{"sigName", util::toShow(s.sigName)},
                                 {"sigCallable", toShow(s.sigCallable)},
                                 {"sigDeprecated", util::toShow(s.sigDeprecated)},
                                 {"sigDetailed", util::toShow(s.sigDetailed)},
                                 {"sigDoc", toShow(s.sigDoc)}});
}

}  // namespace corvane::gir
