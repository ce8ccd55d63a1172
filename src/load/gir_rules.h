// GIR rules: edits of GIR XML (set or delete an attribute, add or delete an
// element) addressed by a path of node specifications. The loader applies the
// overrides' rule list to every GIR document before reading anything from it.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "gir/xml.h"
#include "util/show.h"

namespace corvane::load {

// How a "name" attribute is matched.
struct GIRPlainName {
  std::string name;  // equal, code point by code point
  bool operator==(const GIRPlainName&) const = default;
  std::strong_ordering operator<=>(const GIRPlainName&) const = default;
};
struct GIRRegex {
  std::string pattern;  // POSIX extended regular expression, matched anywhere
  // The overrides file that the rule comes from, for the message of a pattern
  // that does not compile; empty when unknown. Not part of the textual form.
  std::string file = {};
  bool operator==(const GIRRegex&) const = default;
  std::strong_ordering operator<=>(const GIRRegex&) const = default;
};
using GIRNameTag = std::variant<GIRPlainName, GIRRegex>;

// One step of a path.
struct GIRNamed {  // any element whose "name" attribute matches
  GIRNameTag tag;
  bool operator==(const GIRNamed&) const = default;
  std::strong_ordering operator<=>(const GIRNamed&) const = default;
};
struct GIRType {  // any element with this local name
  std::string localName;
  bool operator==(const GIRType&) const = default;
  std::strong_ordering operator<=>(const GIRType&) const = default;
};
struct GIRTypedName {  // both
  std::string localName;
  GIRNameTag tag;
  bool operator==(const GIRTypedName&) const = default;
  std::strong_ordering operator<=>(const GIRTypedName&) const = default;
};
using GIRNodeSpec = std::variant<GIRNamed, GIRType, GIRTypedName>;

// Outermost step first.
using GIRPath = std::vector<GIRNodeSpec>;

struct GIRSetAttr {
  std::pair<GIRPath, gir::XmlName> target;  // path and attribute name
  std::string value;
  bool operator==(const GIRSetAttr&) const = default;
  std::strong_ordering operator<=>(const GIRSetAttr&) const = default;
};
struct GIRDeleteAttr {
  GIRPath path;
  gir::XmlName attribute;
  bool operator==(const GIRDeleteAttr&) const = default;
  std::strong_ordering operator<=>(const GIRDeleteAttr&) const = default;
};
struct GIRAddNode {
  GIRPath path;
  gir::XmlName element;
  bool operator==(const GIRAddNode&) const = default;
  std::strong_ordering operator<=>(const GIRAddNode&) const = default;
};
struct GIRDeleteNode {
  GIRPath path;
  bool operator==(const GIRDeleteNode&) const = default;
  std::strong_ordering operator<=>(const GIRDeleteNode&) const = default;
};
using GIRRule = std::variant<GIRSetAttr, GIRDeleteAttr, GIRAddNode, GIRDeleteNode>;

// Gives the regular expressions of the rules that name no file yet the file
// `file`: a text's own rules, after those of the files it includes.
void setRegexFile(std::vector<GIRRule>& rules, const std::string& file);

// Applies the rules, in order, to one node: the edited node, or nothing when
// a rule deleted it. Subtrees that no rule changes are shared with the input.
// A regular expression that does not compile ends the run, when it is first
// tested against a "name" attribute, with a text naming the pattern, its
// overrides file when known, and the engine's error text.
std::optional<gir::Node> applyGIRRules(const std::vector<GIRRule>& rules, const gir::Node& node);

// Applies the rules to every child of the root, each child on its own; the
// root keeps its name and attributes and is never tested against a path.
gir::Document applyGIRRules(const std::vector<GIRRule>& rules, const gir::Document& document);

util::Show toShow(const GIRNameTag& tag);
util::Show toShow(const GIRNodeSpec& spec);
util::Show toShow(const GIRRule& rule);

}  // namespace corvane::load
