// Documentation, deprecation and allocation notes that travel with almost
// every declaration, and their readers.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <variant>

#include "gir/parser.h"
#include "gir/xml.h"
#include "util/show.h"

namespace corvane::gir {

// The raw documentation text of an entry and the version it exists since.
struct Documentation {
  std::optional<std::string> rawDocText;
  std::optional<std::string> sinceVersion;
  bool operator==(const Documentation&) const = default;
  std::strong_ordering operator<=>(const Documentation&) const = default;
};

// Present on an entry exactly when it is deprecated.
struct DeprecationInfo {
  std::optional<std::string> deprecatedSinceVersion;
  std::optional<std::string> deprecationMessage;
  bool operator==(const DeprecationInfo&) const = default;
  std::strong_ordering operator<=>(const DeprecationInfo&) const = default;
};

// An allocation operation that is not specified.
struct AllocationOpUnknown {
  bool operator==(const AllocationOpUnknown&) const = default;
  std::strong_ordering operator<=>(const AllocationOpUnknown&) const = default;
};
// An allocation operation given by the name of its C function; its textual
// form is that of the constructor `AllocationOp`.
struct AllocationOpNamed {
  std::string function;
  bool operator==(const AllocationOpNamed&) const = default;
  std::strong_ordering operator<=>(const AllocationOpNamed&) const = default;
};
using AllocationOp = std::variant<AllocationOpUnknown, AllocationOpNamed>;

// How to allocate (zero-filled), copy and free an instance.
struct AllocationInfo {
  AllocationOp allocCalloc;
  AllocationOp allocCopy;
  AllocationOp allocFree;
  bool operator==(const AllocationInfo&) const = default;
};

// All three operations unspecified.
AllocationInfo unknownAllocationInfo();

// The first text node of the first "doc" child (any XML namespace) and the
// unprefixed "version" attribute.
Documentation queryDocumentation(const Element& element);
// Present when the element has an unprefixed "deprecated" attribute, whatever
// its value.
std::optional<DeprecationInfo> queryDeprecated(const Element& element);

Documentation parseDocumentation(const ParseContext& ctx);
std::optional<DeprecationInfo> parseDeprecation(const ParseContext& ctx);

util::Show toShow(const Documentation& d);
util::Show toShow(const DeprecationInfo& d);
util::Show toShow(const AllocationOp& op);
util::Show toShow(const AllocationInfo& a);

}  // namespace corvane::gir
