// The three XML namespaces of GIR files and the queries over elements,
// children and attributes that all GIR reading goes through. "Child" always
// means a direct child.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gir/xml.h"
#include "util/show.h"

namespace corvane::gir {

enum class GIRXMLNamespace { GLibGIRNS, CGIRNS, CoreGIRNS };

util::Show toShow(GIRXMLNamespace ns);

// The namespace's URI.
const std::string& girNamespace(GIRXMLNamespace ns);

std::optional<ElementPtr> nodeToElement(const Node& node);
std::vector<ElementPtr> subelements(const Element& element);
const std::string& localName(const Element& element);
std::vector<ElementPtr> childElemsWithLocalName(std::string_view local, const Element& element);
std::optional<ElementPtr> firstChildWithLocalName(std::string_view local, const Element& element);
// The first text node among the element's children.
std::optional<std::string> getElementContent(const Element& element);
XmlName xmlLocalName(std::string_view local);
std::optional<std::string> lookupAttr(const XmlName& name, const Element& element);
XmlName xmlNSName(GIRXMLNamespace ns, std::string_view local);
// Uses only the local name of `name`.
std::optional<std::string> lookupAttrWithNamespace(GIRXMLNamespace ns, const XmlName& name,
                                                   const Element& element);
std::vector<ElementPtr> childElemsWithNSName(GIRXMLNamespace ns, std::string_view local,
                                             const Element& element);

}  // namespace corvane::gir
