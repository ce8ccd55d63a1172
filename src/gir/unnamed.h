// Items that the GIR gives no usable name: no name attribute, or an empty
// one (GstVideo's methods, Cogl's flags members). Generated code declares
// every item under its name, so such an item is left out, and the generator
// writes a comment naming it by its C identifier or, without one, by its
// position.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gir/xml.h"

namespace corvane::gir {

struct Unnamed {
  std::string element;  // the local name: "member", "field", "method", "constructor", "function", "signal"
  std::optional<std::string> cIdentifier;  // the c:identifier attribute, when it is a plain name
  int64_t position;                        // among the owner's children of that local name, from 1
  bool nameAbsent;                         // no name attribute (otherwise an empty one)
  bool operator==(const Unnamed&) const = default;
};

// Whether the element's name attribute is absent or empty.
bool hasNoUsableName(const Element& e);

// The element, one without a usable name, described as an Unnamed item.
Unnamed unnamedItem(const Element& e, int64_t position);

// Whether the element carries moved-to: a function or method that the GIR
// keeps under an old name and declares again where it moved. One without a
// usable name (GstVideo's `<method name="" moved-to=...>`) is dropped
// without a comment, as nothing would generate it anyway. One with a name
// is still read: the namespace driver drops it (gen/moved_items.h), but the
// links of documentation texts resolve through it.
bool isMoved(const Element& e);

// How a comment names the item: "method foo_bar_get", "field 3".
std::string describeUnnamed(const Unnamed& u);

// Why the item is left out: "its name in the GIR is empty", "it has no name
// in the GIR".
std::string unnamedReason(const Unnamed& u);

}  // namespace corvane::gir
