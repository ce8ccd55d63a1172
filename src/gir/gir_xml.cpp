/*
 * Helpers over the parsed XML tree for the three GIR namespaces. They map each namespace to its
 * URI and display atom, and walk an element's child nodes to pick out elements, text and
 * attributes. Child searches keep document order. They match by local name alone unless the helper
 * takes a namespace, in which case the namespace URI must match as well.
 */
#include "gir/gir_xml.h"

namespace corvane::gir {

util::Show toShow(GIRXMLNamespace ns) {
  switch (ns) {
    case GIRXMLNamespace::GLibGIRNS:
      return util::Show::atom("GLibGIRNS");
    case GIRXMLNamespace::CGIRNS:
      return util::Show::atom("CGIRNS");
    case GIRXMLNamespace::CoreGIRNS:
      break;
  }
  // Returning after the switch also gives the core form to any enumeration value outside the named
  // cases.
  return util::Show::atom("CoreGIRNS");
}

const std::string& girNamespace(GIRXMLNamespace ns) {
  // Function-local statics are built once and give references that stay valid after the call
  // returns.
  static const std::string glib = "http://www.gtk.org/introspection/glib/1.0";
  static const std::string c = "http://www.gtk.org/introspection/c/1.0";
  static const std::string core = "http://www.gtk.org/introspection/core/1.0";
  switch (ns) {
    case GIRXMLNamespace::GLibGIRNS:
      return glib;
    case GIRXMLNamespace::CGIRNS:
      return c;
    case GIRXMLNamespace::CoreGIRNS:
      break;
  }
  return core;
}

std::optional<ElementPtr> nodeToElement(const Node& node) {
  if (const auto* e = std::get_if<ElementPtr>(&node)) return *e;
  return std::nullopt;
}

std::vector<ElementPtr> subelements(const Element& element) {
  std::vector<ElementPtr> out;
  for (const auto& n : element.nodes)
    if (const auto* e = std::get_if<ElementPtr>(&n)) out.push_back(*e);
  return out;
}

const std::string& localName(const Element& element) { return element.name.localName; }

std::vector<ElementPtr> childElemsWithLocalName(std::string_view local, const Element& element) {
  std::vector<ElementPtr> out;
  for (const auto& n : element.nodes)
    if (const auto* e = std::get_if<ElementPtr>(&n))
      if ((*e)->name.localName == local) out.push_back(*e);
  return out;
}

std::optional<ElementPtr> firstChildWithLocalName(std::string_view local, const Element& element) {
  for (const auto& n : element.nodes)
    if (const auto* e = std::get_if<ElementPtr>(&n))
      if ((*e)->name.localName == local) return *e;
  return std::nullopt;
}

std::optional<std::string> getElementContent(const Element& element) {
  for (const auto& n : element.nodes)
    if (const auto* t = std::get_if<TextNode>(&n)) return t->text;
  return std::nullopt;
}

// Both optional parts are left empty, giving a name with no namespace.
XmlName xmlLocalName(std::string_view local) { return XmlName{std::string(local), std::nullopt, std::nullopt}; }

std::optional<std::string> lookupAttr(const XmlName& name, const Element& element) {
  if (const std::string* v = element.findAttribute(name)) return *v;
  return std::nullopt;
}

XmlName xmlNSName(GIRXMLNamespace ns, std::string_view local) {
  // Made once each: an atom takes a lock to find its text.
  static const XmlAtom glib(girNamespace(GIRXMLNamespace::GLibGIRNS)), c(girNamespace(GIRXMLNamespace::CGIRNS)),
      core(girNamespace(GIRXMLNamespace::CoreGIRNS));
  // Any namespace other than GLib and C maps to the core atom.
  const XmlAtom& atom = ns == GIRXMLNamespace::GLibGIRNS ? glib : ns == GIRXMLNamespace::CGIRNS ? c : core;
  return XmlName{std::string(local), atom, std::nullopt};
}

// Compares in place: building the qualified name would copy the URI for
// every lookup.
std::optional<std::string> lookupAttrWithNamespace(GIRXMLNamespace ns, const XmlName& name,
                                                   const Element& element) {
  const std::string& uri = girNamespace(ns);
  for (const auto& a : element.attributes)
    if (a.name.namespace_ && *a.name.namespace_ == uri && a.name.localName == name.localName) return a.value;
  return std::nullopt;
}

std::vector<ElementPtr> childElemsWithNSName(GIRXMLNamespace ns, std::string_view local,
                                             const Element& element) {
  const std::string& uri = girNamespace(ns);
  std::vector<ElementPtr> out;
  for (const auto& n : element.nodes)
    if (const auto* e = std::get_if<ElementPtr>(&n)) {
      const XmlName& name = (*e)->name;
      // Elements without a namespace are skipped, and both the namespace URI and the local name
      // must match.
      if (name.namespace_ && *name.namespace_ == uri && name.localName == local) out.push_back(*e);
    }
  return out;
}

}  // namespace corvane::gir
