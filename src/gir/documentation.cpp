/*
 * Reads the documentation and deprecation notes of a GIR element, and renders them and the
 * allocation info as display records. The query functions work on a bare Element. The parse
 * functions only pass on the context's current element, so both paths give the same result.
 */
#include "gir/documentation.h"

#include "gir/gir_xml.h"

namespace corvane::gir {

using util::Show;

AllocationInfo unknownAllocationInfo() {
  return AllocationInfo{AllocationOpUnknown{}, AllocationOpUnknown{}, AllocationOpUnknown{}};
}

namespace {
std::optional<std::string> firstChildText(std::string_view local, const Element& element) {
  const auto child = firstChildWithLocalName(local, element);
  // No matching child gives no text, and a child without a text node also gives nothing through
  // getElementContent.
  if (!child) return std::nullopt;
  return getElementContent(**child);
}
}  // namespace

Documentation queryDocumentation(const Element& element) {
  return Documentation{firstChildText("doc", element), lookupAttr(xmlLocalName("version"), element)};
}

std::optional<DeprecationInfo> queryDeprecated(const Element& element) {
  // Only the attribute's presence is tested: deprecated="0" still yields a DeprecationInfo, and
  // both of its fields may be absent.
  if (!lookupAttr(xmlLocalName("deprecated"), element)) return std::nullopt;
  return DeprecationInfo{lookupAttr(xmlLocalName("deprecated-version"), element),
                         firstChildText("doc-deprecated", element)};
}

Documentation parseDocumentation(const ParseContext& ctx) { return queryDocumentation(ctx.element()); }

std::optional<DeprecationInfo> parseDeprecation(const ParseContext& ctx) { return queryDeprecated(ctx.element()); }

Show toShow(const Documentation& d) {
  return Show::record("Documentation",
                      {{"rawDocText", util::toShow(d.rawDocText)}, {"sinceVersion", util::toShow(d.sinceVersion)}});
}

Show toShow(const DeprecationInfo& d) {
  return Show::record("DeprecationInfo", {{"deprecatedSinceVersion", util::toShow(d.deprecatedSinceVersion)},
                                          {"deprecationMessage", util::toShow(d.deprecationMessage)}});
}

Show toShow(const AllocationOp& op) {
  // A named operation shows under the constructor name AllocationOp with its function name. The
  // only other alternative shows as AllocationOpUnknown.
  if (const auto* named = std::get_if<AllocationOpNamed>(&op))
    return Show::con("AllocationOp", {util::toShow(named->function)});
  return Show::con("AllocationOpUnknown");
}

Show toShow(const AllocationInfo& a) {
  return Show::record("AllocationInfo", {{"allocCalloc", toShow(a.allocCalloc)},
                                         {"allocCopy", toShow(a.allocCopy)},
                                         {"allocFree", toShow(a.allocFree)}});
}

}  // namespace corvane::gir
