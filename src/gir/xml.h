// An immutable XML document tree with namespace-qualified names, read through
// libxml2. Children are shared between trees, so an edit copies only the path
// from the root to the changed element.
#pragma once

#include <compare>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "util/result.h"
#include "util/show.h"

namespace corvane::gir {

// Equality and ordering ignore the prefix.
struct XmlName {
  std::string localName;
  std::optional<std::string> namespace_;
  std::optional<std::string> prefix;

  bool operator==(const XmlName& o) const {
    return localName == o.localName && namespace_ == o.namespace_;
  }
  std::strong_ordering operator<=>(const XmlName& o) const {
    if (auto c = namespace_ <=> o.namespace_; c != 0) return c;
    return localName <=> o.localName;
  }
};

struct Element;
using ElementPtr = std::shared_ptr<const Element>;

struct TextNode {
  std::string text;
  bool operator==(const TextNode&) const = default;
};
struct CommentNode {
  std::string text;
  bool operator==(const CommentNode&) const = default;
};
struct InstructionNode {
  std::string target;
  std::string data;
  bool operator==(const InstructionNode&) const = default;
};
using Node = std::variant<ElementPtr, TextNode, CommentNode, InstructionNode>;

struct Attribute {
  XmlName name;
  std::string value;
};

struct Element {
  XmlName name;
  std::vector<Attribute> attributes;  // sorted by name, one value per name
  std::vector<Node> nodes;            // document order

  const std::string* findAttribute(const XmlName& n) const;
  // A copy with the attribute set (replaced or added) or removed.
  Element withAttribute(const XmlName& n, std::string value) const;
  Element withoutAttribute(const XmlName& n) const;
};

bool operator==(const Element& a, const Element& b);

struct Document {
  ElementPtr root;
};

// Called with each child element of the root as soon as it is read, while
// the rest of the document is still being parsed.
using RootChildHook = std::function<void(const Element&)>;

// Parses with the network off and without DTD loading or entity expansion.
// A malformed document gives an error text naming `sourceName`.
util::Result<Document> parseXml(std::string_view bytes, const std::string& sourceName,
                                const RootChildHook& onRootChild = {});

util::Show toShow(const XmlName& n);
util::Show toShow(const Element& e);
util::Show toShow(const Node& n);

}  // namespace corvane::gir
