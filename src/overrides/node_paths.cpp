/*
 * Turns directive words into XML names and node paths. nodePathFromText splits a path at "/" and
 * hands each component to nodeSpecFromText. That function splits at "@" and uses nameTagFromText
 * to decide between a plain name and a "~" regular expression.
 */
#include "overrides/node_paths.h"

#include "gir/gir_xml.h"
#include "util/text.h"

namespace corvane::overrides {

using gir::GIRXMLNamespace;

util::Result<gir::XmlName> xmlNameFromText(std::string_view word) {
  const std::vector<std::string> pieces = util::splitOn(':', word);
  // "type" gives a local name and "c:type" a name in the C namespace. "x:type" and "a:b:c" fall
  // through to the error.
  if (pieces.size() == 1) return gir::xmlLocalName(pieces[0]);
  if (pieces.size() == 2) {
    if (pieces[0] == "c") return gir::xmlNSName(GIRXMLNamespace::CGIRNS, pieces[1]);
    if (pieces[0] == "glib") return gir::xmlNSName(GIRXMLNamespace::GLibGIRNS, pieces[1]);
    if (pieces[0] == "core") return gir::xmlNSName(GIRXMLNamespace::CoreGIRNS, pieces[1]);
  }
  return util::ErrorText{"Could not understand xml name \"" + std::string(word) + "\"."};
}

load::GIRNameTag nameTagFromText(std::string_view text) {
  // Only the leading "~" is dropped, so "~^get_" gives the pattern "^get_" and a lone "~" gives an
  // empty pattern.
  if (util::startsWith(text, "~")) return load::GIRRegex{std::string(text.substr(1))};
  return load::GIRPlainName{std::string(text)};
}

util::Result<load::GIRNodeSpec> nodeSpecFromText(std::string_view component) {
  const std::vector<std::string> pieces = util::splitOn('@', component);
  if (pieces.size() == 1) return load::GIRNodeSpec(load::GIRNamed{nameTagFromText(pieces[0])});
  if (pieces.size() == 2) {
    // "@class" matches by type alone, while "Widget@class" gives GIRTypedName{"class", plain
    // "Widget"}. "a@b@c" is rejected.
    if (pieces[0].empty()) return load::GIRNodeSpec(load::GIRType{pieces[1]});
    return load::GIRNodeSpec(load::GIRTypedName{pieces[1], nameTagFromText(pieces[0])});
  }
  return util::ErrorText{"Could not understand node spec \"" + std::string(component) + "\"."};
}

util::Result<load::GIRPath> nodePathFromText(std::string_view word) {
  load::GIRPath path;
  // For example, "namespace/Widget@class/~^get_" yields three specs, in the order they were
  // written.
  for (const auto& component : util::splitOn('/', word)) {
    util::Result<load::GIRNodeSpec> spec = nodeSpecFromText(component);
    if (!spec) return util::ErrorText{spec.error()};
    path.push_back(std::move(spec).value());
  }
  return path;
}

}  // namespace corvane::overrides
