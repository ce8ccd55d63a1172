/*
 * Implements the pure string helpers shared by the token renderer and the symbol-reference
 * renderer: escaping, documentation base and link resolution, hyperlink forms and qualified names.
 */
#include "doc/haddock_syntax.h"

#include "util/text.h"
#include "util/unicode.h"

namespace corvane::doc {

std::string escapeHaddock(std::string_view text) {
  std::string out;
  // Reserving the input size fits the usual case, because each escaped character adds exactly one
  // byte and no character is dropped.
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '\\':
      case '/':
      case '\'':
      case '`':
      case '"':
      case '@':
      case '<':
        out += '\\';
        break;
      default:
        break;
    }
    out += c;
  }
  return out;
}

std::string docBaseURL(const std::map<std::string, std::string>& onlineDocsMap, std::string_view ns) {
  if (const auto it = onlineDocsMap.find(std::string(ns)); it != onlineDocsMap.end()) return it->second;
  // For example, "Gtk" with no map entry gives kDefaultDocsPrefix followed by "gtk/stable".
  return std::string(kDefaultDocsPrefix) + util::toLowerFull(ns) + "/stable";
}

std::string resolveDocURL(std::string_view target, std::string_view base) {
  // Only these two prefixes count as absolute. Otherwise target "a.html" with base "b" and with
  // base "b/" both give "b/a.html".
  if (util::startsWith(target, "http://") || util::startsWith(target, "https://")) return std::string(target);
  std::string out(base);
  if (!util::endsWith(base, "/")) out += '/';
  out += target;
  return out;
}

std::string formatHyperlink(const codegen::Hyperlink& link) {
  struct Visitor {
    std::string operator()(const codegen::ValueIdentifier& v) const { return "'" + v.name + "'"; }
    std::string operator()(const codegen::TypeIdentifier& t) const { return "t'" + t.name + "'"; }
    std::string operator()(const codegen::ModuleLink& m) const { return "\"" + m.module + "\""; }
    std::string operator()(const codegen::ModuleLinkWithAnchor& m) const {
      const std::string target = "\"" + m.module + "#" + m.anchor + "\"";
      // With a label the quoted target is wrapped as "[label](...)", and without one the quoted
      // target stands alone.
      return m.label ? "[" + *m.label + "](" + target + ")" : target;
    }
  };
  return std::visit(Visitor{}, link);
}

std::string qualifiedDocName(const codegen::DocSymbolName& name, std::string_view currentNamespace) {
  if (const auto* absolute = std::get_if<codegen::AbsoluteName>(&name))
    return absolute->namespace_ + "." + absolute->name;
  // A name that is not absolute must be relative: "Widget" in "Gtk" gives "Gtk.Widget".
  return std::string(currentNamespace) + "." + std::get<codegen::RelativeName>(name).name;
}

}  // namespace corvane::doc
