/*
 * Compiles POSIX regular expressions and applies GIR rules to immutable XML trees, copying only
 * what they change. applyGIRRules makes one Matcher, whose pattern cache lives for that call, and
 * applyAll runs the rules in order, each on the previous result. A rule walks its path through
 * applyAt, and at the last step applyEffect edits or deletes the matched element. A parent is
 * rebuilt only when a child changed; an unchanged child keeps its pointer, so sameNode lets
 * ancestors be shared. Deleting the top node ends the remaining rules.
 */
#include "load/gir_rules.h"

#include <locale.h>
#include <regex.h>

#include <map>
#include <memory>
#include <utility>

#include "gir/gir_xml.h"
#include "util/errors.h"

namespace corvane::load {

using gir::Element;
using gir::ElementPtr;
using gir::Node;
using gir::XmlName;
using util::Show;

namespace {

// Runs `f` with the UTF-8 character type in force on this thread, so that
// patterns and names are taken as sequences of characters, not bytes. When
// the locale is not installed the process's own locale stays in force.
template <class F>
auto withUtf8Ctype(F&& f) {
  // Made once per process and kept; a null result means the locale is missing. uselocale changes
  // only this thread, and Restore puts the previous locale back even when f leaves by an
  // exception.
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (!utf8) return f();
  const locale_t previous = uselocale(utf8);
  struct Restore {
    locale_t previous;
    ~Restore() { uselocale(previous); }
  } restore{previous};
  return f();
}

class CompiledRegex {
 public:
  explicit CompiledRegex(const GIRRegex& regex) {
    const std::string& pattern = regex.pattern;
    // The rules are applied long after the files are read: the text names
    // the file the rule is in.
    const std::string which = "The regular expression " + util::tshow(pattern) + " of a GIR rule" +
                              (regex.file.empty() ? "" : " in the overrides file " + util::quoteString(regex.file));
    // regcomp reads a C string, so a NUL would silently cut the pattern short; REG_NOSUB asks only
    // whether there is a match.
    if (pattern.find('\0') != std::string::npos) util::fatal(which + " contains a NUL character.");
    const int rc = withUtf8Ctype([&] { return regcomp(&re_, pattern.c_str(), REG_EXTENDED | REG_NOSUB); });
    if (rc != 0) {
      char buffer[512];
      regerror(rc, &re_, buffer, sizeof buffer);
      regfree(&re_);
      util::fatal(which + " does not compile: " + buffer);
    }
  }
  // The regex_t is freed in the destructor, so a copy would free it twice; the Matcher holds each
  // one through a unique_ptr.
  CompiledRegex(const CompiledRegex&) = delete;
  CompiledRegex& operator=(const CompiledRegex&) = delete;
  ~CompiledRegex() { regfree(&re_); }

  // A match anywhere in the value; REG_STARTEND bounds it by the value's length.
  bool matches(const std::string& value) const {
    // With REG_STARTEND the range in bounds[0] delimits the text, so a NUL byte inside the value
    // does not end it.
    regmatch_t bounds[1];
    bounds[0].rm_so = 0;
    bounds[0].rm_eo = static_cast<regoff_t>(value.size());
    return withUtf8Ctype([&] { return regexec(&re_, value.c_str(), 1, bounds, REG_STARTEND); }) == 0;
  }

 private:
  regex_t re_;
};

// Patterns compiled on their first test, once per application of a rule list.
class Matcher {
 public:
  // Plain names compare byte for byte. The cache is keyed by pattern text alone, so regexes with
  // the same pattern but different files share the first one compiled. A pattern is compiled, and
  // can end the run, only when first tested.
  bool matches(const GIRNameTag& tag, const std::string& value) {
    if (const auto* plain = std::get_if<GIRPlainName>(&tag)) return plain->name == value;
    const GIRRegex& regex = std::get<GIRRegex>(tag);
    auto it = compiled_.find(regex.pattern);
    if (it == compiled_.end())
      it = compiled_.emplace(regex.pattern, std::make_unique<CompiledRegex>(regex)).first;
    return it->second->matches(value);
  }

  // Only the unqualified "name" attribute counts; an element without it never matches GIRNamed or
  // GIRTypedName, while GIRType ignores it.
  bool matches(const GIRNodeSpec& spec, const Element& element) {
    static const XmlName nameAttr = gir::xmlLocalName("name");
    if (const auto* type = std::get_if<GIRType>(&spec)) return element.name.localName == type->localName;
    const std::string* name = element.findAttribute(nameAttr);
    if (const auto* named = std::get_if<GIRNamed>(&spec)) return name && matches(named->tag, *name);
    const auto& typed = std::get<GIRTypedName>(spec);
    return element.name.localName == typed.localName && name && matches(typed.tag, *name);
  }

 private:
  std::map<std::string, std::unique_ptr<CompiledRegex>> compiled_;
};

const GIRPath& pathOf(const GIRRule& rule) {
  struct V {
    const GIRPath& operator()(const GIRSetAttr& r) const { return r.target.first; }
    const GIRPath& operator()(const GIRDeleteAttr& r) const { return r.path; }
    const GIRPath& operator()(const GIRAddNode& r) const { return r.path; }
    const GIRPath& operator()(const GIRDeleteNode& r) const { return r.path; }
  };
  return std::visit(V{}, rule);
}

// The rule's effect on a selected element: the new element, the same pointer
// when nothing changes, or nothing when it is deleted.
std::optional<ElementPtr> applyEffect(const GIRRule& rule, const ElementPtr& element) {
  struct V {
    const ElementPtr& e;
    // Always a new element, even when the value is unchanged, so the matched element's ancestors
    // are rebuilt too.
    std::optional<ElementPtr> operator()(const GIRSetAttr& r) const {
      return std::make_shared<const Element>(e->withAttribute(r.target.second, r.value));
    }
    std::optional<ElementPtr> operator()(const GIRDeleteAttr& r) const {
      // A missing attribute leaves the same pointer, so no ancestor is copied.
      if (!e->findAttribute(r.attribute)) return e;
      return std::make_shared<const Element>(e->withoutAttribute(r.attribute));
    }
    std::optional<ElementPtr> operator()(const GIRAddNode& r) const {
      // Adding is skipped when a child with that local name exists, so applying the rule twice
      // adds one element. The new child is empty and goes last, and the copy shares its other
      // children.
      if (gir::firstChildWithLocalName(r.element.localName, *e)) return e;
      auto copy = std::make_shared<Element>(*e);
      copy->nodes.emplace_back(std::make_shared<const Element>(Element{r.element, {}, {}}));
      return ElementPtr(std::move(copy));
    }
    std::optional<ElementPtr> operator()(const GIRDeleteNode&) const { return std::nullopt; }
  };
  return std::visit(V{element}, rule);
}

// Only elements are ever edited, so other nodes are the same when their kind is.
bool sameNode(const Node& a, const Node& b) {
  // Pointer identity, not deep equality: an edit that yields an equal but new element still counts
  // as a change.
  const auto* ea = std::get_if<ElementPtr>(&a);
  const auto* eb = std::get_if<ElementPtr>(&b);
  if (ea || eb) return ea && eb && *ea == *eb;
  return a.index() == b.index();
}

// Follows the path from `step` on. Unmatched nodes come back unchanged.
std::optional<Node> applyAt(const GIRRule& rule, const GIRPath& path, size_t step, const Node& node,
                            Matcher& matcher) {
  // Step 0 tests the given node itself, then each later step tests every child of a matched
  // element. So [GIRType "class", GIRNamed "foo"] edits every child named foo of a top node that
  // is a class element.
  const auto* ep = std::get_if<ElementPtr>(&node);
  if (!ep || !matcher.matches(path[step], **ep)) return node;
  const ElementPtr& element = *ep;
  if (step + 1 == path.size()) {
    std::optional<ElementPtr> edited = applyEffect(rule, element);
    if (!edited) return std::nullopt;
    return Node(std::move(*edited));
  }
  // A deleted child is dropped and marks a change. When none changed, the original node is
  // returned, keeping its pointer for the parent's sameNode test; a rebuilt element keeps its name
  // and attributes.
  std::vector<Node> nodes;
  bool changed = false;
  nodes.reserve(element->nodes.size());
  for (const auto& child : element->nodes) {
    std::optional<Node> result = applyAt(rule, path, step + 1, child, matcher);
    if (!result) {
      changed = true;
      continue;
    }
    if (!sameNode(*result, child)) changed = true;
    nodes.push_back(std::move(*result));
  }
  if (!changed) return node;
  return Node(std::make_shared<const Element>(Element{element->name, element->attributes, std::move(nodes)}));
}

// A rule with an empty path is skipped, since applyAt would index past it; one Matcher serves
// every rule, so a pattern is compiled once per call.
std::optional<Node> applyAll(const std::vector<GIRRule>& rules, const Node& node, Matcher& matcher) {
  std::optional<Node> current = node;
  for (const auto& rule : rules) {
    const GIRPath& path = pathOf(rule);
    if (path.empty()) continue;
    current = applyAt(rule, path, 0, *current, matcher);
    if (!current) break;
  }
  return current;
}

// A mutable view of the path, so setRegexFile can edit the rules' tags in place.
GIRPath& pathOf(GIRRule& rule) { return const_cast<GIRPath&>(pathOf(std::as_const(rule))); }

}  // namespace

void setRegexFile(std::vector<GIRRule>& rules, const std::string& file) {
  const auto set = [&](GIRNameTag& tag) {
    // Only a regex with no file yet takes this one, so the first call to name a file keeps it.
    if (auto* regex = std::get_if<GIRRegex>(&tag); regex && regex->file.empty()) regex->file = file;
  };
  for (GIRRule& rule : rules) {
    for (GIRNodeSpec& spec : pathOf(rule)) {
      if (auto* named = std::get_if<GIRNamed>(&spec)) set(named->tag);
      if (auto* typed = std::get_if<GIRTypedName>(&spec)) set(typed->tag);
    }
  }
}

std::optional<Node> applyGIRRules(const std::vector<GIRRule>& rules, const Node& node) {
  Matcher matcher;
  return applyAll(rules, node, matcher);
}

gir::Document applyGIRRules(const std::vector<GIRRule>& rules, const gir::Document& document) {
  // With no rules the same document comes back. Otherwise a new root is always built, even when
  // every child is shared unchanged, and children a rule deletes are left out.
  if (rules.empty()) return document;
  Matcher matcher;
  const Element& root = *document.root;
  std::vector<Node> nodes;
  nodes.reserve(root.nodes.size());
  for (const auto& child : root.nodes)
    if (std::optional<Node> result = applyAll(rules, child, matcher)) nodes.push_back(std::move(*result));
  return gir::Document{std::make_shared<const Element>(Element{root.name, root.attributes, std::move(nodes)})};
}

Show toShow(const GIRNameTag& tag) {
  if (const auto* p = std::get_if<GIRPlainName>(&tag)) return Show::con("GIRPlainName", {util::toShow(p->name)});
  return Show::con("GIRRegex", {util::toShow(std::get<GIRRegex>(tag).pattern)});
}

Show toShow(const GIRNodeSpec& spec) {
  struct V {
    Show operator()(const GIRNamed& s) const { return Show::con("GIRNamed", {toShow(s.tag)}); }
    Show operator()(const GIRType& s) const { return Show::con("GIRType", {util::toShow(s.localName)}); }
    Show operator()(const GIRTypedName& s) const {
      return Show::con("GIRTypedName", {util::toShow(s.localName), toShow(s.tag)});
    }
  };
  return std::visit(V{}, spec);
}

Show toShow(const GIRRule& rule) {
  struct V {
    Show operator()(const GIRSetAttr& r) const {
      return Show::con("GIRSetAttr", {util::toShow(r.target), util::toShow(r.value)});
    }
    Show operator()(const GIRDeleteAttr& r) const {
      return Show::con("GIRDeleteAttr", {util::toShow(r.path), gir::toShow(r.attribute)});
    }
    Show operator()(const GIRAddNode& r) const {
      return Show::con("GIRAddNode", {util::toShow(r.path), gir::toShow(r.element)});
    }
    Show operator()(const GIRDeleteNode& r) const { return Show::con("GIRDeleteNode", {util::toShow(r.path)}); }
  };
  return std::visit(V{}, rule);
}

}  // namespace corvane::load
