/*
 * Reads the "field" children of struct and union elements into Field values, and their "union" and
 * "record" children into NestedMember trees. parseField picks one of two shape readers. An
 * introspectable field reads its inline callback in full. A non-introspectable one takes only the
 * callback's name. Both fall back to reading the type when there is no callback. Offsets start
 * pending under a descriptive text until the typelib completion assigns them. Unnamed fields stay
 * in the list for the layout, and are reported to the caller's `unnamed` list when they would
 * otherwise be shown.
 */
#include "gir/field.h"

#include "gir/c_type.h"
#include "gir/gir_xml.h"
#include "gir/type_parsing.h"
#include "util/text.h"

namespace corvane::gir {

using util::Show;

namespace {

// The type-related part of a field, produced by each of the three shape readers.
struct FieldShape {
  Type type;
  std::optional<bool> isPointer;  // true for a field that names a callback
  std::optional<Callback> callback;
  std::optional<std::string> cType = std::nullopt;
  std::optional<std::string> elementCType = std::nullopt;
};

// The type and pointer flag read from the field's type child.
FieldShape typedShape(const ParseContext& ctx) {
  Type type = parseType(ctx);
  const std::optional<std::string> cType = queryElementCType(ctx);
  std::optional<bool> isPointer;
  // Without a c:type the pointer flag stays absent rather than becoming false.
  if (cType) isPointer = cTypeIsPointer(*cType);
  return FieldShape{std::move(type), isPointer, std::nullopt, cType, queryArrayElementCType(ctx)};
}

FieldShape introspectableShape(const ParseContext& ctx) {
  auto callbacks = parseChildrenWithLocalName(ctx, "callback", parseCallback);
  if (callbacks.empty()) return typedShape(ctx);
  if (callbacks.size() > 1) parseError(ctx, "Multiple callbacks in field");
  auto& [name, callback] = callbacks[0];
  // The type becomes an interface reference under the callback's name, and a callback field always
  // counts as a pointer. Its c:type slots stay empty.
  return FieldShape{TInterface{std::move(name)}, true, std::move(callback)};
}

// A field that is not introspectable names its callback without reading it.
FieldShape opaqueShape(const ParseContext& ctx) {
  auto names = parseAllChildrenWithLocalName(ctx, "callback", parseName);
  if (names.empty()) return typedShape(ctx);
  if (names.size() > 1) parseError(ctx, "Multiple callbacks in field");
  return FieldShape{TInterface{std::move(names[0])}, true, std::nullopt};
}

// Readable wins: a field that is both readable and writable gets only FieldIsReadable, and one
// that is neither gets no flag.
std::vector<FieldInfoFlag> fieldFlags(bool readable, bool writable) {
  if (readable) return {FieldInfoFlag::FieldIsReadable};
  if (writable) return {FieldInfoFlag::FieldIsWritable};
  return {};
}

// Whether the field gets accessors when it has a name: introspectable and not
// private.
bool isShownField(const ParseContext& ctx) {
  return optionalAttr(ctx, "introspectable", true, parseBool) && !optionalAttr(ctx, "private", false, parseBool);
}

// A field, or nothing for a non-introspectable field whose type cannot be
// read. A field without a usable name (an unnamed bit field pads a C struct)
// is kept, named "", for the C layout of its record, and is read as a
// non-introspectable one: no accessor is ever made for it.
std::optional<Field> parseField(const ParseContext& ctx) {
  const bool named = !hasNoUsableName(ctx.element());
  std::string name = named ? getNameAttr(ctx) : std::string();
  const bool readable = optionalAttr(ctx, "readable", true, parseBool);
  const bool writable = optionalAttr(ctx, "writable", false, parseBool);
  // An unnamed field is never introspectable, so it always takes the opaque path below.
  const bool introspectable = named && optionalAttr(ctx, "introspectable", true, parseBool);
  const bool isPrivate = optionalAttr(ctx, "private", false, parseBool);
  std::optional<int64_t> bits;
  if (const auto text = queryAttr(ctx, "bits")) bits = parseIntegral(ctx, *text);
  std::optional<FieldShape> shape;
  if (introspectable) {
    shape = introspectableShape(ctx);
  } else {
    // Only here does a ParseFailure drop the field silently; on the introspectable path the
    // failure propagates to the caller.
    try {
      shape = opaqueShape(ctx);
    } catch (const ParseFailure&) {
      return std::nullopt;
    }
  }
  // The name is quoted into the pending text, so an unnamed field's text quotes the empty string.
  std::string offsetText = "unfixed field offset " + util::quoteString(name);
  return Field{std::move(name),
               introspectable && !isPrivate,
               std::move(shape->type),
               shape->isPointer,
               std::move(shape->callback),
               util::Deferred<int64_t>::pending(std::move(offsetText)),
               fieldFlags(readable, writable),
               parseDocumentation(ctx),
               parseDeprecation(ctx),
               bits,
               false,
               std::move(shape->cType),
               std::nullopt,
               std::move(shape->elementCType)};
}

}  // namespace

std::vector<Field> parseFields(const ParseContext& ctx, std::vector<Unnamed>& unnamed) {
  std::vector<Field> fields;
  int64_t position = 0;
  for (const auto& child : childElemsWithLocalName("field", ctx.element())) {
    // Position counts every "field" child from 1, including any dropped below, so it matches
    // document order.
    ++position;
    const ParseContext fieldCtx = childContext(ctx, child);
    std::optional<Field> f = parseField(fieldCtx);
    // Reporting uses the field's own introspectable and private attributes, so an unnamed field
    // marked private or non-introspectable is not added.
    if (hasNoUsableName(*child) && isShownField(fieldCtx)) unnamed.push_back(unnamedItem(*child, position));
    if (f) fields.push_back(std::move(*f));
  }
  return fields;
}

std::optional<CTypeText> arrayFieldElementCType(const Field& field) {
  const auto* a = field.fieldType.as<TCArray>();
  if (!a) return std::nullopt;
  // A fixedSize above zero passes 0; any other C array, including one with size 0, passes 1.
  return arrayElementCType(field.fieldElementCType, field.fieldCType, a->fixedSize > 0 ? 0 : 1);
}

std::vector<NestedMember> parseNestedMembers(const ParseContext& ctx) {
  std::vector<NestedMember> members;
  int64_t fields = 0;
  for (const auto& child : subelements(ctx.element())) {
    const std::string& local = localName(*child);
    // Fields are counted before the union/record test, so a member's `at` is the number of "field"
    // siblings before it.
    if (local == "field") ++fields;
    if (local != "union" && local != "record") continue;
    const ParseContext member = childContext(ctx, child);
    NestedMember m{fields, local == "union", {}, {}, parseNestedMembers(member), true};
    for (const auto& f : subelements(*child)) {
      if (localName(*f) != "field") continue;
      const ParseContext fieldCtx = childContext(member, f);
      auto field = parseField(fieldCtx);
      // A field that cannot be read marks the member incomplete and is skipped, so the remaining
      // fields are still collected.
      if (!field) {
        m.complete = false;
        continue;
      }
      bool elementIsPointer = false;
      // When a field has several "array" children, the last one decides the flag.
      for (const auto& array : subelements(*f)) {
        if (localName(*array) != "array") continue;
        const auto cType = queryElementCType(childContext(fieldCtx, array));
        elementIsPointer = cType && cTypeIsPointer(*cType);
      }
      m.fields.push_back(std::move(*field));
      m.elementIsPointer.push_back(elementIsPointer);
    }
    members.push_back(std::move(m));
  }
  return members;
}

Show toShow(FieldInfoFlag f) {
  return Show::atom(f == FieldInfoFlag::FieldIsReadable ? "FieldIsReadable" : "FieldIsWritable");
}

Show toShow(const Field& f) {
  return Show::record("Field", {{"fieldName", util::toShow(f.fieldName)},
                                {"fieldVisible", util::toShow(f.fieldVisible)},
                                {"fieldType", toShow(f.fieldType)},
                                {"fieldIsPointer", util::toShow(f.fieldIsPointer)},
                                {"fieldCallback", util::toShow(f.fieldCallback)},
                                {"fieldOffset", util::toShow(f.fieldOffset)},
                                {"fieldFlags", util::toShow(f.fieldFlags)},
                                {"fieldDocumentation", toShow(f.fieldDocumentation)},
                                {"fieldDeprecated", util::toShow(f.fieldDeprecated)}});
}

}  // namespace corvane::gir
