/*
 * Reads a GIR record element into a pair of its name and a Struct, and renders the Struct for the
 * textual form. Parsing takes the name and documentation first, then the GLib type-struct target
 * and the two flags, then fields and methods. Fields and methods share one vector that collects
 * the items skipped for want of a name. Whether the struct is boxed and its size are not read from
 * the element; both stay pending.
 */
#include "gir/struct.h"

#include "gir/type_parsing.h"

namespace corvane::gir {

using util::Show;

std::pair<Name, Struct> parseStruct(const ParseContext& ctx) {
  Name name = parseName(ctx);
  Documentation doc = parseDocumentation(ctx);
  std::optional<Name> gtypeStructFor;
  // Set only when the glib-namespaced attribute is present; the target text goes through
  // qualifyName with this context before it is stored.
  if (const auto target = queryAttrWithNamespace(ctx, GIRXMLNamespace::GLibGIRNS, "is-gtype-struct-for"))
    gtypeStructFor = qualifyName(ctx, *target);
  const bool disguised = optionalAttr(ctx, "disguised", false, parseBool);
  // Both flags default to false when their attributes are absent.
  const bool forceVisible = optionalAttr(ctx, "corvane-force-visible", false, parseBool);
  // Receives entries from parseFields and then from parseConstructorsMethodsFunctions, and is
  // moved into the Struct last.
  std::vector<Unnamed> unnamed;
  std::vector<Field> fields = parseFields(ctx, unnamed);
  std::vector<Method> methods = parseConstructorsMethodsFunctions(ctx, unnamed);
  // Shown once for both pending labels, before name is moved out at the return.
  const std::string shownName = util::tshow(name);
  // A braced list is evaluated left to right, so parseDeprecation and parseNestedMembers run after
  // fields and methods were read. structCTypeIsPointer keeps its false default here.
  Struct s{util::Deferred<bool>::pending("[boxed] unfixed struct " + shownName),
           unknownAllocationInfo(),
           queryAttrWithNamespace(ctx, GIRXMLNamespace::GLibGIRNS, "get-type"),
           queryCType(ctx),
           util::Deferred<int64_t>::pending("[size] unfixed struct " + shownName),
           std::move(gtypeStructFor),
           disguised,
           forceVisible,
           std::move(fields),
           std::move(methods),
           parseDeprecation(ctx),
           std::move(doc),
           parseNestedMembers(ctx),
           std::move(unnamed)};
  return {std::move(name), std::move(s)};
}

Show toShow(const Struct& s) {
  return Show::record("Struct", {{"structIsBoxed", util::toShow(s.structIsBoxed)},
                                 {"structAllocationInfo", toShow(s.structAllocationInfo)},
                                 {"structTypeInit", util::toShow(s.structTypeInit)},
                                 {"structCType", util::toShow(s.structCType)},
                                 {"structSize", util::toShow(s.structSize)},
                                 {"gtypeStructFor", util::toShow(s.gtypeStructFor)},
                                 {"structIsDisguised", util::toShow(s.structIsDisguised)},
                                 {"structForceVisible", util::toShow(s.structForceVisible)},
                                 {"structFields", util::toShow(s.structFields)},
                                 {"structMethods", util::toShow(s.structMethods)},
                                 {"structDeprecated", util::toShow(s.structDeprecated)},
                                 {"structDocumentation", toShow(s.structDocumentation)}});
}

}  // namespace corvane::gir
