/*
 * Turns a GIR property element into a Property and renders properties and their flags as Show
 * values for the textual form. parseProperty reads the dashed name, the single type child and the
 * optional attributes with their defaults. It folds the four access attributes into a flag list
 * and takes setter, getter, documentation and deprecation from the same element. The record form
 * lists the members in declaration order.
 */
#include "gir/property.h"

#include "gir/arg.h"
#include "gir/type_parsing.h"

namespace corvane::gir {

using util::Show;

Property parseProperty(const ParseContext& ctx) {
  std::string name = getDashedNameAttr(ctx);
  Type type = parseType(ctx);
  const Transfer transfer = optionalAttr(ctx, "transfer-ownership", Transfer::TransferNothing, parseTransferString);
  // An absent attribute takes the default given here: readable true, the other three false. So a
  // bare element yields only PropertyReadable.
  const bool readable = optionalAttr(ctx, "readable", true, parseBool);
  const bool writable = optionalAttr(ctx, "writable", false, parseBool);
  const bool construct = optionalAttr(ctx, "construct", false, parseBool);
  const bool constructOnly = optionalAttr(ctx, "construct-only", false, parseBool);
  // Left absent rather than defaulted, so a missing nullable attribute stays distinct from an
  // explicit false.
  const std::optional<bool> nullable =
      optionalAttr(ctx, "nullable", std::optional<bool>{},
                   [](const ParseContext& c, std::string_view text) { return std::optional<bool>(parseBool(c, text)); });
  // Flags are pushed in PropertyFlag order whatever the attribute order. For example, writable and
  // construct-only with readable left at its default give Readable, Writable, ConstructOnly.
  std::vector<PropertyFlag> flags;
  if (readable) flags.push_back(PropertyFlag::PropertyReadable);
  if (writable) flags.push_back(PropertyFlag::PropertyWritable);
  if (construct) flags.push_back(PropertyFlag::PropertyConstruct);
  if (constructOnly) flags.push_back(PropertyFlag::PropertyConstructOnly);
  // The one nullable attribute fills both propReadNullable and propWriteNullable.
  return Property{std::move(name),
                  std::move(type),
                  std::move(flags),
                  nullable,
                  nullable,
                  queryAttr(ctx, "setter"),
                  queryAttr(ctx, "getter"),
                  transfer,
                  parseDocumentation(ctx),
                  parseDeprecation(ctx)};
}

Show toShow(PropertyFlag f) {
  switch (f) {
    case PropertyFlag::PropertyReadable:
      return Show::atom("PropertyReadable");
    case PropertyFlag::PropertyWritable:
      return Show::atom("PropertyWritable");
    case PropertyFlag::PropertyConstruct:
      return Show::atom("PropertyConstruct");
    case PropertyFlag::PropertyConstructOnly:
      break;
  }
  return Show::atom("PropertyConstructOnly");
}

Show toShow(const Property& p) {
  return Show::record("Property", {{"propName", util::toShow(p.propName)},
                                   {"propType", toShow(p.propType)},
                                   {"propFlags", util::toShow(p.propFlags)},
                                   {"propReadNullable", util::toShow(p.propReadNullable)},
                                   {"propWriteNullable", util::toShow(p.propWriteNullable)},
                                   {"propSetter", util::toShow(p.propSetter)},
                                   {"propGetter", util::toShow(p.propGetter)},
                                   {"propTransfer", toShow(p.propTransfer)},
                                   {"propDoc", toShow(p.propDoc)},
                                   {"propDeprecated", util::toShow(p.propDeprecated)}});
}

}  // namespace corvane::gir
