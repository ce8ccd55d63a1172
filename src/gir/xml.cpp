#include "gir/xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdint>

namespace corvane::gir {

using util::Show;

const std::string* Element::findAttribute(const XmlName& n) const {
  for (const auto& a : attributes)
    if (a.name == n) return &a.value;
  return nullptr;
}

Element Element::withAttribute(const XmlName& n, std::string value) const {
  Element e = *this;
  auto it = std::lower_bound(e.attributes.begin(), e.attributes.end(), n,
                             [](const Attribute& a, const XmlName& k) { return a.name < k; });
  if (it != e.attributes.end() && it->name == n) {
    it->value = std::move(value);
  } else {
    e.attributes.insert(it, Attribute{n, std::move(value)});
  }
  return e;
}

Element Element::withoutAttribute(const XmlName& n) const {
  Element e = *this;
  std::erase_if(e.attributes, [&](const Attribute& a) { return a.name == n; });
  return e;
}

namespace {

bool nodeEqual(const Node& a, const Node& b) {
  if (a.index() != b.index()) return false;
  if (const auto* ea = std::get_if<ElementPtr>(&a)) return **ea == *std::get<ElementPtr>(b);
  return a == b;
}

}  // namespace

bool operator==(const Element& a, const Element& b) {
  if (!(a.name == b.name) || a.attributes.size() != b.attributes.size() ||
      a.nodes.size() != b.nodes.size())
    return false;
  for (size_t i = 0; i < a.attributes.size(); ++i)
    if (!(a.attributes[i].name == b.attributes[i].name) ||
        a.attributes[i].value != b.attributes[i].value)
      return false;
  for (size_t i = 0; i < a.nodes.size(); ++i)
    if (!nodeEqual(a.nodes[i], b.nodes[i])) return false;
  return true;
}

namespace {

std::string str(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : std::string(); }

XmlName nameOf(const xmlChar* local, const xmlNs* ns) {
  XmlName n{str(local), std::nullopt, std::nullopt};
  if (ns && ns->href) {
    n.namespace_ = str(ns->href);
    if (ns->prefix) n.prefix = str(ns->prefix);
  }
  return n;
}

ElementPtr convert(const xmlNode* node) {
  auto e = std::make_shared<Element>();
  e->name = nameOf(node->name, node->ns);
  for (const xmlAttr* a = node->properties; a; a = a->next) {
    xmlChar* v = xmlNodeListGetString(node->doc, a->children, 1);
    e->attributes.push_back(Attribute{nameOf(a->name, a->ns), str(v)});
    xmlFree(v);
  }
  std::stable_sort(e->attributes.begin(), e->attributes.end(),
                   [](const Attribute& x, const Attribute& y) { return x.name < y.name; });
  // A later duplicate (possible only across prefixes bound to one namespace)
  // would break the one-value-per-name rule; keep the first.
  e->attributes.erase(std::unique(e->attributes.begin(), e->attributes.end(),
                                  [](const Attribute& x, const Attribute& y) { return x.name == y.name; }),
                      e->attributes.end());
  for (const xmlNode* c = node->children; c; c = c->next) {
    switch (c->type) {
      case XML_ELEMENT_NODE:
        e->nodes.emplace_back(convert(c));
        break;
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE: {
        // Character data between two pieces of markup is one text node.
        std::string text = str(c->content);
        if (!e->nodes.empty())
          if (auto* prev = std::get_if<TextNode>(&e->nodes.back())) {
            prev->text += text;
            break;
          }
        e->nodes.emplace_back(TextNode{std::move(text)});
        break;
      }
      case XML_COMMENT_NODE:
        e->nodes.emplace_back(CommentNode{str(c->content)});
        break;
      case XML_PI_NODE:
        e->nodes.emplace_back(InstructionNode{str(c->name), str(c->content)});
        break;
      default:  // entity references are never expanded
        break;
    }
  }
  return e;
}

}  // namespace

util::Result<Document> parseXml(std::string_view bytes, const std::string& sourceName) {
  if (bytes.size() > static_cast<size_t>(INT32_MAX))
    return util::ErrorText{"XML document too large: " + sourceName};
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) return util::ErrorText{"Could not create an XML parser for " + sourceName};
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
  xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()),
                                    sourceName.c_str(), nullptr, options);
  if (!doc || !ctxt->wellFormed) {
    std::string msg = "Malformed XML in " + sourceName;
    const xmlError* err = xmlCtxtGetLastError(ctxt);
    if (err && err->message) {
      std::string m = err->message;
      while (!m.empty() && m.back() == '\n') m.pop_back();
      msg += " at line " + std::to_string(err->line) + ": " + m;
    }
    if (doc) xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctxt);
    return util::ErrorText{msg};
  }
  const xmlNode* root = xmlDocGetRootElement(doc);
  util::Result<Document> result =
      root ? util::Result<Document>(Document{convert(root)})
           : util::Result<Document>(util::ErrorText{"XML document without root element: " + sourceName});
  xmlFreeDoc(doc);
  xmlFreeParserCtxt(ctxt);
  return result;
}

Show toShow(const XmlName& n) {
  return Show::record("Name", {{"nameLocalName", util::toShow(n.localName)},
                               {"nameNamespace", util::toShow(n.namespace_)},
                               {"namePrefix", util::toShow(n.prefix)}});
}

Show toShow(const Element& e) {
  std::vector<Show> attrs;
  for (const auto& a : e.attributes) attrs.push_back(Show::tuple({toShow(a.name), util::toShow(a.value)}));
  std::vector<Show> nodes;
  for (const auto& n : e.nodes) nodes.push_back(toShow(n));
  return Show::record("Element", {{"elementName", toShow(e.name)},
                                  {"elementAttributes", Show::con("fromList", {Show::list(std::move(attrs))})},
                                  {"elementNodes", Show::list(std::move(nodes))}});
}

Show toShow(const Node& n) {
  struct V {
    Show operator()(const ElementPtr& e) const { return Show::con("NodeElement", {toShow(*e)}); }
    Show operator()(const TextNode& t) const { return Show::con("NodeContent", {util::toShow(t.text)}); }
    Show operator()(const CommentNode& c) const { return Show::con("NodeComment", {util::toShow(c.text)}); }
    Show operator()(const InstructionNode& i) const {
      return Show::con("NodeInstruction",
                       {Show::record("Instruction", {{"instructionTarget", util::toShow(i.target)},
                                                     {"instructionData", util::toShow(i.data)}})});
    }
  };
  return std::visit(V{}, n);
}

}  // namespace corvane::gir
