// Small XML fixtures for the declaration parsers: elements are written in the
// GIR XML namespaces and parsed in a chosen GIR namespace.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "common/fatal_text.h"
#include "gir/method.h"
#include "gir/parser.h"
#include "util/errors.h"

namespace corvane::gir::testing {

// The core, c and glib namespace declarations of GIR files.
inline const std::string kNs = "xmlns=\"http://www.gtk.org/introspection/core/1.0\" "
                               "xmlns:glib=\"http://www.gtk.org/introspection/glib/1.0\" "
                               "xmlns:c=\"http://www.gtk.org/introspection/c/1.0\"";

// Parses `xml`, whose root element's opening tag "<name" is followed by the
// namespace declarations.
inline ElementPtr element(const std::string& xml) {
  const auto space = xml.find_first_of(" />");
  const std::string withNs = xml.substr(0, space) + " " + kNs + xml.substr(space);
  auto doc = parseXml(withNs, "fixture");
  EXPECT_TRUE(doc.ok()) << doc.error();
  return doc.value().root;
}

template <class P>
util::Result<ParserResult<P>> run(const std::string& xml, const P& parser, const std::string& ns = "Gtk",
                                  AliasMap aliases = {}) {
  return runParser(ns, std::make_shared<const AliasMap>(std::move(aliases)), element(xml), parser);
}

// The value of a parse that must succeed.
template <class P>
ParserResult<P> parsed(const std::string& xml, const P& parser, const std::string& ns = "Gtk") {
  auto r = run(xml, parser, ns);
  if (!r.ok()) {
    ADD_FAILURE() << r.error();
    std::abort();
  }
  return std::move(r).value();
}

// The head of a parse error up to its line break: the element path and the
// message, as "path\": message".
template <class P>
std::string errorHead(const std::string& xml, const P& parser, const std::string& ns = "Gtk") {
  const auto r = run(xml, parser, ns);
  if (r.ok()) {
    ADD_FAILURE() << "parse succeeded: " << xml;
    return {};
  }
  const std::string& text = r.error();
  const std::string prefix = "Error when parsing \"";
  EXPECT_TRUE(text.starts_with(prefix)) << text;
  return text.substr(prefix.size(), text.find('\n') - prefix.size());
}

using corvane::test_common::fatalText;

// The missing-attribute messages of getAttr and getAttrWithNamespace.
inline std::string missingAttr(const std::string& local) {
  return "Expected attribute \"Name {nameLocalName = \"" + local +
         "\", nameNamespace = Nothing, namePrefix = Nothing}\" not present.";
}
inline std::string missingNsAttr(const std::string& local, const std::string& ns) {
  return missingAttr(local).substr(0, missingAttr(local).size() - std::string(" not present.").size()) +
         " in namespace \"" + ns + "\" not present.";
}

// A return value of type "none".
inline const std::string kReturnNone =
    "<return-value transfer-ownership=\"none\"><type name=\"none\"/></return-value>";
// A parameters element holding only an instance parameter.
inline const std::string kSelf =
    "<parameters><instance-parameter name=\"self\" transfer-ownership=\"none\"><type name=\"gpointer\"/>"
    "</instance-parameter></parameters>";

// A "constructor", "function" or "method" element whose symbol is its name.
inline std::string methodElement(const std::string& kind, const std::string& name, const std::string& extra = "") {
  return "<" + kind + " name=\"" + name + "\" c:identifier=\"" + name + "\" " + extra + ">" + kReturnNone +
         (kind == "method" ? kSelf : "") + "</" + kind + ">";
}

// The names and kinds of methods, in order.
inline std::vector<std::pair<std::string, MethodType>> methodKinds(const std::vector<Method>& methods) {
  std::vector<std::pair<std::string, MethodType>> out;
  for (const auto& m : methods) out.emplace_back(m.methodName.name, m.methodType);
  return out;
}

}  // namespace corvane::gir::testing
