#include "gir/xml.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <set>

namespace corvane::gir {

using util::Show;

XmlAtom::XmlAtom(std::string_view text) {
  // Kept for the whole run (reachable from here, so not a leak): a handful
  // of namespace addresses and prefixes, looked up once per document.
  static std::mutex mutex;
  static auto* texts = new std::set<std::string, std::less<>>;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = texts->find(text);
  if (it == texts->end()) it = texts->emplace(text).first;
  text_ = &*it;
}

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

// An attribute value as the SAX2 events give it. Without entity substitution
// the parser hands every "&" of a value (from "&amp;" or "&#38;") on as the
// reference "&#38;", leaving its decoding to the receiver; a literal "&"
// cannot occur, so each "&#38;" stands for one "&".
std::string attributeValue(const xmlChar* begin, const xmlChar* end) {
  const std::string_view raw(reinterpret_cast<const char*>(begin), static_cast<size_t>(end - begin));
  static constexpr std::string_view kAmpersand = "&#38;";
  std::string value;
  value.reserve(raw.size());
  size_t pos = 0;
  for (size_t amp; (amp = raw.find(kAmpersand, pos)) != std::string_view::npos; pos = amp + kAmpersand.size()) {
    value.append(raw.substr(pos, amp - pos));
    value += '&';
  }
  value.append(raw.substr(pos));
  return value;
}

// Builds the tree straight from the parser's SAX2 events: no intermediate
// libxml2 tree is built and freed.
class TreeBuilder {
 public:
  explicit TreeBuilder(const RootChildHook& onRootChild) : onRootChild_(&onRootChild) {}

  ElementPtr root;

  void start(const xmlChar* local, const xmlChar* prefix, const xmlChar* uri, int nAttributes,
             const xmlChar** attributes) {
    auto e = std::make_shared<Element>();
    e->name = makeName(local, prefix, uri);
    e->attributes.reserve(static_cast<size_t>(nAttributes));
    // Five pointers per attribute: local name, prefix, URI, value start and end.
    for (int i = 0; i < nAttributes; ++i) {
      const xmlChar** a = attributes + 5 * i;
      e->attributes.push_back(Attribute{makeName(a[0], a[1], a[2]), attributeValue(a[3], a[4])});
    }
    // Stable insertion sort: elements carry a few attributes, and
    // std::stable_sort would allocate a buffer for every element.
    for (auto it = e->attributes.begin(); it != e->attributes.end(); ++it) {
      for (auto j = it; j != e->attributes.begin() && j->name < (j - 1)->name; --j) std::iter_swap(j, j - 1);
    }
    // Two prefixes bound to one namespace could give one name twice; keep
    // the first, so that each name has one value.
    e->attributes.erase(std::unique(e->attributes.begin(), e->attributes.end(),
                                    [](const Attribute& x, const Attribute& y) { return x.name == y.name; }),
                        e->attributes.end());
    stack_.push_back(std::move(e));
    if (children_.size() < stack_.size()) children_.emplace_back();
  }

  void end() {
    // One allocation of the exact size instead of the growth steps of
    // appending child by child.
    std::vector<Node>& children = children_[stack_.size() - 1];
    stack_.back()->nodes.assign(std::make_move_iterator(children.begin()), std::make_move_iterator(children.end()));
    children.clear();
    ElementPtr done = std::move(stack_.back());
    stack_.pop_back();
    if (stack_.size() == 1 && *onRootChild_) (*onRootChild_)(*done);
    if (stack_.empty()) {
      root = std::move(done);
    } else {
      openChildren().emplace_back(std::move(done));
    }
  }

  // Character data between two pieces of markup is one text node, however
  // the parser splits it.
  void characters(const xmlChar* text, int length) {
    if (stack_.empty()) return;
    auto& nodes = openChildren();
    if (nodes.empty() || !std::holds_alternative<TextNode>(nodes.back())) nodes.emplace_back(TextNode{});
    std::get<TextNode>(nodes.back()).text.append(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
  }

  void comment(const xmlChar* text) {
    if (!stack_.empty()) openChildren().emplace_back(CommentNode{str(text)});
  }

  void instruction(const xmlChar* target, const xmlChar* data) {
    if (!stack_.empty()) openChildren().emplace_back(InstructionNode{InstructionNode::Parts{str(target), str(data)}});
  }

 private:
  XmlName makeName(const xmlChar* local, const xmlChar* prefix, const xmlChar* uri) {
    XmlName n{str(local), std::nullopt, std::nullopt};
    if (uri) {
      n.namespace_ = atom(uri);
      if (prefix) n.prefix = atom(prefix);
    }
    return n;
  }

  // The parser gives each distinct URI and prefix of a document one pointer,
  // so each is looked up in the process-wide table once per document.
  XmlAtom atom(const xmlChar* text) {
    for (const auto& [key, known] : atoms_)
      if (key == text) return known;
    atoms_.emplace_back(text, XmlAtom(str(text)));
    return atoms_.back().second;
  }

  // The children read so far of the innermost open element.
  std::vector<Node>& openChildren() { return children_[stack_.size() - 1]; }

  std::vector<std::shared_ptr<Element>> stack_;
  // The children of each open element by depth; the buffers are reused by
  // the next element at the same depth, so they stop growing early.
  std::vector<std::vector<Node>> children_;
  std::vector<std::pair<const xmlChar*, XmlAtom>> atoms_;
  const RootChildHook* onRootChild_;
};

// An error of the parser: its line and its message without the line break.
struct ErrorAt {
  int line;
  std::string message;
};

ErrorAt errorAt(const xmlError& e) {
  std::string m = str(reinterpret_cast<const xmlChar*>(e.message));
  while (!m.empty() && m.back() == '\n') m.pop_back();
  return ErrorAt{e.line, std::move(m)};
}

// What a parse collects: the tree, and the first errors that the parser
// reports. After an error that ends well-formedness the parser reports more
// on what follows ("Extra content at the end of the document"), each only a
// consequence of the first; the first fatal one names the cause.
struct Reading {
  TreeBuilder builder;
  std::optional<ErrorAt> firstFatal;
  std::optional<ErrorAt> firstError;  // of any level above a warning

  void error(const xmlError& e) {
    if (e.level == XML_ERR_FATAL && !firstFatal) firstFatal = errorAt(e);
    if (e.level >= XML_ERR_ERROR && !firstError) firstError = errorAt(e);
  }
};

Reading& readingOf(void* ctx) { return *static_cast<Reading*>(static_cast<xmlParserCtxtPtr>(ctx)->_private); }

TreeBuilder& builderOf(void* ctx) { return readingOf(ctx).builder; }

xmlSAXHandler saxHandler() {
  xmlSAXHandler sax{};
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = [](void* ctx, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri, int,
                          const xmlChar**, int nAttributes, int, const xmlChar** attributes) {
    builderOf(ctx).start(local, prefix, uri, nAttributes, attributes);
  };
  sax.endElementNs = [](void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) { builderOf(ctx).end(); };
  sax.characters = [](void* ctx, const xmlChar* text, int length) { builderOf(ctx).characters(text, length); };
  sax.cdataBlock = sax.characters;
  sax.comment = [](void* ctx, const xmlChar* text) { builderOf(ctx).comment(text); };
  sax.processingInstruction = [](void* ctx, const xmlChar* target, const xmlChar* data) {
    builderOf(ctx).instruction(target, data);
  };
  // The structured handler receives every error, instead of the parser
  // printing them; the parser's own record keeps only the last.
  sax.serror = [](void* ctx, xmlErrorPtr error) {
    if (error) readingOf(ctx).error(*error);
  };
  return sax;
}

}  // namespace

util::Result<Document> parseXml(std::string_view bytes, const std::string& sourceName,
                                const RootChildHook& onRootChild) {
  if (bytes.size() > static_cast<size_t>(INT32_MAX))
    return util::ErrorText{"XML document too large: " + sourceName};
  // Documents may be parsed on several threads at once, which libxml2
  // allows once its globals are set up.
  static const bool initialized = (xmlInitParser(), true);
  (void)initialized;
  xmlSAXHandler sax = saxHandler();
  Reading reading{TreeBuilder(onRootChild), std::nullopt, std::nullopt};
  // The handler is copied into the context; entity declarations and external
  // subsets have no handlers, so nothing is ever loaded or expanded.
  xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size()));
  if (!ctxt) return util::ErrorText{"Could not create an XML parser for " + sourceName};
  *ctxt->sax = sax;
  ctxt->_private = &reading;
  ctxt->userData = ctxt;
  xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  xmlParseDocument(ctxt);
  util::Result<Document> result = Document{reading.builder.root};
  if (!ctxt->wellFormed || !reading.builder.root) {
    std::string msg = "Malformed XML in " + sourceName;
    // The first fatal error, else the first error, else what the parser
    // recorded last.
    std::optional<ErrorAt> cause = reading.firstFatal ? reading.firstFatal : reading.firstError;
    const xmlError* last = xmlCtxtGetLastError(ctxt);
    if (!cause && last && last->message) cause = errorAt(*last);
    if (cause) msg += " at line " + std::to_string(cause->line) + ": " + cause->message;
    result = util::ErrorText{msg};
  }
  if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc);
  xmlFreeParserCtxt(ctxt);
  return result;
}

Show toShow(const XmlAtom& a) { return util::toShow(a.toOptional()); }

Show toShow(const XmlName& n) {
  return Show::record("Name", {{"nameLocalName", util::toShow(n.localName)},
                               {"nameNamespace", toShow(n.namespace_)},
                               {"namePrefix", toShow(n.prefix)}});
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
                       {Show::record("Instruction", {{"instructionTarget", util::toShow(i.parts->target)},
                                                     {"instructionData", util::toShow(i.parts->data)}})});
    }
  };
  return std::visit(V{}, n);
}

}  // namespace corvane::gir
