/*
 * Reads "enumeration" and "bitfield" elements into Enumeration and Flags values and works out how
 * many bytes a value takes. Each "member" child gives a name, a 64-bit value and a C identifier.
 * Members without a usable name go to a side list. The smallest and largest member values feed the
 * exported storage-size function, and its result is stored with the enumeration. Flags reuse
 * parseEnum unchanged and only wrap its result.
 */
#include "gir/enum_flags.h"

#include <algorithm>
#include <cstdint>

extern "C" int32_t _gi_get_enum_storage_bytes(int64_t minimum, int64_t maximum) {
  // C gives an enumeration int, or unsigned int when no value is negative,
  // as long as its values fit; otherwise a 64-bit type.
  constexpr int64_t kIntMin = INT32_MIN, kIntMax = INT32_MAX, kUIntMax = UINT32_MAX;
  // Examples: -1 to 5 fits int, giving 4. 0 to 3000000000 fails int but fits unsigned, giving 4.
  // -1 to 3000000000 fits neither, giving 8.
  const bool fitsInt = minimum >= kIntMin && maximum <= kIntMax;
  const bool fitsUInt = minimum >= 0 && maximum <= kUIntMax;
  return fitsInt || fitsUInt ? 4 : 8;
}

namespace corvane::gir {

using util::Show;

namespace {

EnumerationMember parseMember(const ParseContext& ctx) {
  std::string name = getNameAttr(ctx);
  // The value is read as a 64-bit integer, so negative values and values above 32 bits reach the
  // storage calculation intact.
  const int64_t value = parseIntegral(ctx, getAttr(ctx, "value"));
  std::string cId = getAttrWithNamespace(ctx, GIRXMLNamespace::CGIRNS, "identifier");
  return EnumerationMember{std::move(name), value, std::move(cId), parseDocumentation(ctx)};
}

// The storage size from the smallest and largest member value. Without
// members there is no range; such a type gets 4 bytes, as in C.
int64_t storageBytes(const std::vector<EnumerationMember>& members) {
  if (members.empty()) return 4;
  // Ties are harmless, since only the values of the smallest and largest members are used.
  // Example: values 1, 2 and 4 give lo 1 and hi 4, hence 4 bytes.
  const auto [lo, hi] = std::minmax_element(
      members.begin(), members.end(),
      [](const EnumerationMember& a, const EnumerationMember& b) { return a.enumMemberValue < b.enumMemberValue; });
  return _gi_get_enum_storage_bytes(lo->enumMemberValue, hi->enumMemberValue);
}

}  // namespace

std::pair<Name, Enumeration> parseEnum(const ParseContext& ctx) {
  Name name = parseName(ctx);
  std::string cType = getAttrWithNamespace(ctx, GIRXMLNamespace::CGIRNS, "type");
  Documentation doc = parseDocumentation(ctx);
  std::vector<Unnamed> unnamed;
  // Members without a usable name go into `unnamed`, not the member list, and end up in
  // enumUnnamed.
  std::vector<EnumerationMember> members = parseNamedChildrenWithLocalName(ctx, "member", parseMember, unnamed);
  std::optional<std::string> errorDomain = queryAttrWithNamespace(ctx, GIRXMLNamespace::GLibGIRNS, "error-domain");
  std::optional<std::string> typeInit = queryAttrWithNamespace(ctx, GIRXMLNamespace::GLibGIRNS, "get-type");
  std::optional<DeprecationInfo> deprecated = parseDeprecation(ctx);
  const int64_t storage = storageBytes(members);
  return {std::move(name), Enumeration{std::move(members), std::move(errorDomain), std::move(typeInit),
                                       std::move(doc), std::move(cType), storage, std::move(deprecated),
                                       std::move(unnamed)}};
}

std::pair<Name, Flags> parseFlags(const ParseContext& ctx) {
  // The storage size and unnamed members are computed exactly as for an enumeration.
  auto [name, enumeration] = parseEnum(ctx);
  return {std::move(name), Flags{std::move(enumeration)}};
}

Show toShow(const EnumerationMember& m) {
  return Show::record("EnumerationMember", {{"enumMemberName", util::toShow(m.enumMemberName)},
                                            {"enumMemberValue", util::toShow(m.enumMemberValue)},
                                            {"enumMemberCId", util::toShow(m.enumMemberCId)},
                                            {"enumMemberDoc", toShow(m.enumMemberDoc)}});
}

Show toShow(const Enumeration& e) {
  return Show::record("Enumeration", {{"enumMembers", util::toShow(e.enumMembers)},
                                      {"enumErrorDomain", util::toShow(e.enumErrorDomain)},
                                      {"enumTypeInit", util::toShow(e.enumTypeInit)},
                                      {"enumDocumentation", toShow(e.enumDocumentation)},
                                      {"enumCType", util::toShow(e.enumCType)},
                                      {"enumStorageBytes", util::toShow(e.enumStorageBytes)},
                                      {"enumDeprecated", util::toShow(e.enumDeprecated)}});
}

Show toShow(const Flags& f) { return Show::con("Flags", {toShow(f.enumeration)}); }

}  // namespace corvane::gir
