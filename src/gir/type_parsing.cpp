/*
 * Turns the type and array children of a GIR element into Type values and reads c:type attributes.
 * Each child becomes an entry: a basic type from a fixed table, a GLib or GObject container or
 * special type, a C array or named GLib array, or a name resolved through
 * resolveQualifiedTypeName. A child named none becomes an absent entry. parseType and
 * parseOptionalType demand exactly one entry, while list and hash element types accept zero
 * children and fall back to pointers. Recursion runs through parseType for array elements and
 * parseTypeName for closure types.
 */
#include "gir/type_parsing.h"

#include <array>
#include <utility>
#include <vector>

#include "util/text.h"

namespace corvane::gir {

namespace {

using TypeEntry = std::optional<Type>;  // absent for a type named "none"

// Searched by linear scan. Several C names share one BasicType, for example both gchar and gint8
// give TInt8.
constexpr std::array<std::pair<std::string_view, BasicType>, 34> kBasicTypes{{
    {"gpointer", BasicType::TPtr},     {"gboolean", BasicType::TBoolean},     {"gchar", BasicType::TInt8},
    {"gint", BasicType::TInt},         {"guint", BasicType::TUInt},           {"glong", BasicType::TLong},
    {"gulong", BasicType::TULong},     {"gint8", BasicType::TInt8},           {"guint8", BasicType::TUInt8},
    {"gint16", BasicType::TInt16},     {"guint16", BasicType::TUInt16},       {"gint32", BasicType::TInt32},
    {"guint32", BasicType::TUInt32},   {"gint64", BasicType::TInt64},         {"guint64", BasicType::TUInt64},
    {"gfloat", BasicType::TFloat},     {"gdouble", BasicType::TDouble},       {"gunichar", BasicType::TUniChar},
    {"GType", BasicType::TGType},      {"utf8", BasicType::TUTF8},            {"filename", BasicType::TFileName},
    {"gintptr", BasicType::TIntPtr},   {"guintptr", BasicType::TUIntPtr},     {"gshort", BasicType::TShort},
    {"gushort", BasicType::TUShort},   {"gssize", BasicType::TSSize},         {"gsize", BasicType::TSize},
    {"time_t", BasicType::Ttime_t},    {"off_t", BasicType::Toff_t},          {"dev_t", BasicType::Tdev_t},
    {"gid_t", BasicType::Tgid_t},      {"pid_t", BasicType::Tpid_t},          {"socklen_t", BasicType::Tsocklen_t},
    {"uid_t", BasicType::Tuid_t},
}};

std::optional<BasicType> lookupBasicType(std::string_view name) {
  for (const auto& [text, type] : kBasicTypes)
    if (text == name) return type;
  return std::nullopt;
}

// Declared ahead because parseNamedType calls parseTypeName and the list and hash helpers call
// parseTypeElements, both defined further down.
Type parseTypeName(const ParseContext& ctx, const std::string& typeName);
std::vector<TypeEntry> parseTypeElements(const ParseContext& ctx);

const char* const kNoType = "Did not find a type for the element.";
const char* const kMoreThanOne = "Found more than one type for the element.";
const char* const kUnexpectedNone = "Unexpected \"none\" type.";

// The single entry of a list of type children.
TypeEntry singleEntry(const ParseContext& ctx, const std::vector<TypeEntry>& entries) {
  // Zero or several children are errors; only a single child, possibly a none one, passes.
  if (entries.empty()) parseError(ctx, kNoType);
  if (entries.size() > 1) parseError(ctx, kMoreThanOne);
  return entries[0];
}

// The single present type of a list of type children.
Type singleType(const ParseContext& ctx, const std::vector<TypeEntry>& entries) {
  TypeEntry entry = singleEntry(ctx, entries);
  if (!entry) parseError(ctx, kUnexpectedNone);
  return std::move(*entry);
}

Type parseListElementType(const ParseContext& ctx) {
  const auto entries = parseTypeElements(ctx);
  // A list with no type child gets gpointer elements rather than an error.
  if (entries.empty()) return basic(BasicType::TPtr);
  return singleType(ctx, entries);
}

Type parseHashTableType(const ParseContext& ctx) {
  const auto entries = parseTypeElements(ctx);
  // With no children both key and value are gpointer. Otherwise exactly two present entries are
  // needed, so one child or a none child is rejected.
  if (entries.empty()) return TGHash{basic(BasicType::TPtr), basic(BasicType::TPtr)};
  if (entries.size() == 2 && entries[0] && entries[1]) return TGHash{*entries[0], *entries[1]};
  parseError(ctx, "Unsupported hash type: " + util::tshow(entries));
}

// Whether a closure-type text would resolve to GObject.Closure: an unqualified Closure does so
// only inside the GObject namespace, and a basic type name never does.
bool namesClosure(const ParseContext& ctx, const std::string& typeName) {
  if (lookupBasicType(typeName)) return false;
  const auto parts = util::splitOn('.', typeName);
  if (parts.size() == 1) return ctx.ctxNamespace == "GObject" && parts[0] == "Closure";
  return parts.size() == 2 && parts[0] == "GObject" && parts[1] == "Closure";
}

// Special GLib and GObject names are matched before the general lookup, so GLib.List or
// GObject.Value never reach resolveQualifiedTypeName.
Type parseNamedType(const ParseContext& ctx, const std::string& ns, const std::string& name) {
  if (ns == "GLib") {
    if (name == "List") return TGList{parseListElementType(ctx)};
    if (name == "SList") return TGSList{parseListElementType(ctx)};
    if (name == "HashTable") return parseHashTableType(ctx);
    if (name == "Error") return TError{};
    if (name == "Variant") return TVariant{};
  }
  if (ns == "GObject") {
    if (name == "ParamSpec") return TParamSpec{};
    if (name == "Value") return TGValue{};
  }
  // GLib.ObjectPath is read as a plain utf8 string.
  if (ns == "GLib" && name == "ObjectPath") return basic(BasicType::TUTF8);
  if (ns == "GObject" && name == "Closure") {
    const auto closureType = queryAttr(ctx, "closure-type");
    // A closure without a closure-type attribute gives a TGClosure with no argument type.
    if (!closureType) return TGClosure{std::nullopt};
    // The attribute is read again on the same element: a closure type that
    // is GObject.Closure itself would never end.
    if (namesClosure(ctx, *closureType))
      parseError(ctx, "Closure type refers to GObject.Closure itself: \"" + *closureType + "\"");
    return TGClosure{parseTypeName(ctx, *closureType)};
  }
  return resolveQualifiedTypeName(ctx, Name{ns, name});
}

Type parseTypeName(const ParseContext& ctx, const std::string& typeName) {
  checkNameText(ctx, typeName);
  // Basic names are matched before splitting, so "gint" is never qualified with a namespace.
  if (const auto b = lookupBasicType(typeName)) return basic(*b);
  const auto parts = util::splitOn('.', typeName);
  // A dotless name takes the context's namespace, for example "Widget" inside Gtk becomes Gtk and
  // Widget. Three or more dot-separated parts are an error.
  if (parts.size() == 1) return parseNamedType(ctx, ctx.ctxNamespace, parts[0]);
  if (parts.size() == 2) return parseNamedType(ctx, parts[0], parts[1]);
  parseError(ctx, "Unsupported type form: \"" + typeName + "\"");
}

TypeEntry parseTypeElement(const ParseContext& ctx) {
  const std::string name = getAttr(ctx, "name");
  // A none type becomes an absent entry, left for the caller to accept or reject.
  if (name == "none") return std::nullopt;
  return parseTypeName(ctx, name);
}

Type parseArrayElement(const ParseContext& ctx) {
  // A named array must be one of three GLib containers; any other name is an error, and the C
  // array attributes are not read.
  if (const auto name = queryAttr(ctx, "name")) {
    if (*name == "GLib.Array") return TGArray{parseType(ctx)};
    if (*name == "GLib.PtrArray") return TPtrArray{parseType(ctx)};
    if (*name == "GLib.ByteArray") return TByteArray{};
    parseError(ctx, "Unsupported array type: \"" + *name + "\"");
  }
  // A plain C array defaults to zero-terminated, with length and fixed-size -1 when their
  // attributes are absent. Its element is the array's own single type child.
  const bool zeroTerminated = optionalAttr(ctx, "zero-terminated", true, parseBool);
  const int64_t length = optionalAttr(ctx, "length", int64_t{-1}, parseIntegral);
  const int64_t fixedSize = optionalAttr(ctx, "fixed-size", int64_t{-1}, parseIntegral);
  Type element = parseType(ctx);
  return TCArray{zeroTerminated, fixedSize, length, std::move(element)};
}

// The "type" children in document order, then the "array" children.
std::vector<TypeEntry> parseTypeElements(const ParseContext& ctx) {
  // All type children come before all array children whatever their document order, so in a hash
  // table that mixes both kinds the key is the first type child.
  auto entries = parseChildrenWithLocalName(ctx, "type", parseTypeElement);
  auto arrays = parseChildrenWithLocalName(ctx, "array", parseArrayElement);
  for (auto& a : arrays) entries.emplace_back(std::move(a));
  return entries;
}

}  // namespace

Type parseType(const ParseContext& ctx) { return singleType(ctx, parseTypeElements(ctx)); }

// "none" counts as basic here although the table has no entry for it.
bool isBasicTypeName(std::string_view name) { return name == "none" || lookupBasicType(name).has_value(); }

// Unlike parseType, a single none child yields an absent type instead of an error.
std::optional<Type> parseOptionalType(const ParseContext& ctx) { return singleEntry(ctx, parseTypeElements(ctx)); }

std::string parseCType(const ParseContext& ctx) { return getAttrWithNamespace(ctx, GIRXMLNamespace::CGIRNS, "type"); }

std::optional<std::string> queryCType(const ParseContext& ctx) {
  return queryAttrWithNamespace(ctx, GIRXMLNamespace::CGIRNS, "type");
}

std::optional<std::string> queryElementCType(const ParseContext& ctx) {
  // c:type is read from each type and array child, and children without one are dropped before
  // counting. So a single c:type among several children is accepted.
  auto found = parseChildrenWithLocalName(ctx, "type", queryCType);
  auto arrays = parseChildrenWithLocalName(ctx, "array", queryCType);
  found.insert(found.end(), arrays.begin(), arrays.end());
  std::vector<std::string> present;
  for (auto& c : found)
    if (c) present.push_back(std::move(*c));
  if (present.empty()) return std::nullopt;
  if (present.size() > 1) parseError(ctx, kMoreThanOne);
  return present[0];
}

std::optional<std::string> queryArrayElementCType(const ParseContext& ctx) {
  // Each array child is asked for the c:type of its own type child; the first array child whose
  // element carries one gives the result.
  for (auto& cType : parseChildrenWithLocalName(ctx, "array", queryElementCType))
    if (cType) return cType;
  return std::nullopt;
}

}  // namespace corvane::gir
