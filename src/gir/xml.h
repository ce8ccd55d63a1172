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

#include "util/box.h"
#include "util/result.h"
#include "util/show.h"

namespace corvane::gir {

// An optional text kept once for the whole process, for the namespace
// addresses and prefixes that a document repeats on nearly every element and
// attribute: a copy is one pointer, and equal texts share it. Compares like
// std::optional<std::string> (absent first, then by text).
class XmlAtom {
 public:
  XmlAtom() = default;
  XmlAtom(std::nullopt_t) {}
  XmlAtom(std::string_view text);
  XmlAtom(const char* text) : XmlAtom(std::string_view(text)) {}
  XmlAtom(const std::string& text) : XmlAtom(std::string_view(text)) {}
  XmlAtom(const std::optional<std::string>& text) {
    if (text) *this = XmlAtom(std::string_view(*text));
  }

  bool has_value() const { return text_ != nullptr; }
  explicit operator bool() const { return text_ != nullptr; }
  const std::string& operator*() const { return *text_; }
  const std::string* operator->() const { return text_; }
  std::optional<std::string> toOptional() const {
    return text_ ? std::optional<std::string>(*text_) : std::nullopt;
  }

  friend bool operator==(const XmlAtom& a, const XmlAtom& b) { return a.text_ == b.text_; }
  friend std::strong_ordering operator<=>(const XmlAtom& a, const XmlAtom& b) {
    if (a.text_ == b.text_) return std::strong_ordering::equal;
    if (!a.text_ || !b.text_) return a.text_ ? std::strong_ordering::greater : std::strong_ordering::less;
    return *a.text_ <=> *b.text_;
  }
  friend bool operator==(const XmlAtom& a, std::nullopt_t) { return !a.text_; }
  friend bool operator==(const XmlAtom& a, const std::optional<std::string>& b) { return a.toOptional() == b; }

 private:
  const std::string* text_ = nullptr;
};

// Equality and ordering ignore the prefix.
struct XmlName {
  std::string localName;
  XmlAtom namespace_;
  XmlAtom prefix;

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
// Rare in GIR files, so its two texts are kept apart: every node is as large
// as the largest kind, and there are hundreds of thousands of nodes.
struct InstructionNode {
  struct Parts {
    std::string target;
    std::string data;
    bool operator==(const Parts&) const = default;
  };
  util::Box<Parts> parts;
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

util::Show toShow(const XmlAtom& a);
util::Show toShow(const XmlName& n);
util::Show toShow(const Element& e);
util::Show toShow(const Node& n);

}  // namespace corvane::gir
