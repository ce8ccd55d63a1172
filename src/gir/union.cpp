/*
 * Reads a GIR union element into a Union paired with its name, and renders a Union as a Show
 * record. parseUnion gathers the name, documentation, fields and callables, and collects the
 * nameless fields and callables into one list. The size is left pending for a later stage to fill
 * in.
 */
#include "gir/union.h"

#include "gir/type_parsing.h"

namespace corvane::gir {

using util::Show;

std::pair<Name, Union> parseUnion(const ParseContext& ctx) {
  Name name = parseName(ctx);
  Documentation doc = parseDocumentation(ctx);
  // Passed to both parsers below, which add to it the items they leave out for want of a name.
  std::vector<Unnamed> unnamed;
  std::vector<Field> fields = parseFields(ctx, unnamed);
  std::vector<Method> methods = parseConstructorsMethodsFunctions(ctx, unnamed);
  std::optional<std::string> typeInit = queryAttrWithNamespace(ctx, GIRXMLNamespace::GLibGIRNS, "get-type");
  // Boxed exactly when a get-type attribute is present, whatever its value, even an empty one.
  const bool boxed = typeInit.has_value();
  Union u{boxed,
          unknownAllocationInfo(),
          std::move(doc),
          util::Deferred<int64_t>::pending("unfixed union size " + util::tshow(name)),
          std::move(typeInit),
          std::move(fields),
          std::move(methods),
          queryCType(ctx),
          parseDeprecation(ctx),
          parseNestedMembers(ctx),
          std::move(unnamed)};
  return {std::move(name), std::move(u)};
}

// Nested members and unnamed items are left out, so two unions that differ only in those show the
// same.
Show toShow(const Union& u) {
  return Show::record("Union", {{"unionIsBoxed", util::toShow(u.unionIsBoxed)},
                                {"unionAllocationInfo", toShow(u.unionAllocationInfo)},
                                {"unionDocumentation", toShow(u.unionDocumentation)},
                                {"unionSize", util::toShow(u.unionSize)},
                                {"unionTypeInit", util::toShow(u.unionTypeInit)},
                                {"unionFields", util::toShow(u.unionFields)},
                                {"unionMethods", util::toShow(u.unionMethods)},
                                {"unionCType", util::toShow(u.unionCType)},
                                {"unionDeprecated", util::toShow(u.unionDeprecated)}});
}

}  // namespace corvane::gir
