/*
 * Recognizes GIR elements without a usable name and turns them into Unnamed records that give a
 * comment a label and a reason. A C identifier is kept only when it is made of letters, digits and
 * underscores. Otherwise the label falls back to the element's position.
 */
#include "gir/unnamed.h"

#include <algorithm>

#include "gir/gir_xml.h"

namespace corvane::gir {

namespace {

// Letters, digits and "_": what may stand in a comment as it is.
bool isPlainIdentifier(const std::string& text) {
  // An empty text fails, so an empty c:identifier is dropped like one with punctuation in it.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

}  // namespace

bool hasNoUsableName(const Element& e) {
  const std::string* name = e.findAttribute(xmlLocalName("name"));
  return !name || name->empty();
}

Unnamed unnamedItem(const Element& e, int64_t position) {
  std::optional<std::string> cId = lookupAttrWithNamespace(GIRXMLNamespace::CGIRNS, xmlLocalName("identifier"), e);
  if (cId && !isPlainIdentifier(*cId)) cId.reset();
  // nameAbsent separates a missing name attribute from an empty one, and unnamedReason chooses its
  // wording from it.
  return Unnamed{localName(e), std::move(cId), position, e.findAttribute(xmlLocalName("name")) == nullptr};
}

bool isMoved(const Element& e) { return e.findAttribute(xmlLocalName("moved-to")) != nullptr; }

std::string describeUnnamed(const Unnamed& u) {
  // For example, a "field" at position 3 with no kept identifier gives "field 3".
  return u.element + " " + (u.cIdentifier ? *u.cIdentifier : std::to_string(u.position));
}

std::string unnamedReason(const Unnamed& u) {
  return u.nameAbsent ? "it has no name in the GIR" : "its name in the GIR is empty";
}

}  // namespace corvane::gir
