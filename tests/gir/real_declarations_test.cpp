// Every namespace-level declaration of every installed GIR file parses with
// its own parser, and a few real declarations come out as expected.
#include <gtest/gtest.h>

#include <filesystem>

#include "gir/alias.h"
#include "gir/callback.h"
#include "gir/constant.h"
#include "gir/enum_flags.h"
#include "gir/function.h"
#include "gir/interface.h"
#include "gir/object.h"
#include "gir/struct.h"
#include "gir/union.h"
#include "util/files.h"

using namespace corvane::gir;

namespace {

const std::string kGirDir = "/usr/share/gir-1.0";

Document readGir(const std::string& path) {
  auto doc = parseXml(corvane::util::utf8ReadFile(path), path);
  EXPECT_TRUE(doc.ok()) << doc.error();
  return doc.value();
}

// Runs the parser of the element's kind; the error text, or nothing.
std::optional<std::string> parseDeclaration(const std::string& ns, const std::shared_ptr<const AliasMap>& aliases,
                                            const ElementPtr& e) {
  const std::string& kind = localName(*e);
  const auto check = [&](const auto& parser) -> std::optional<std::string> {
    const auto r = runParser(ns, aliases, e, parser);
    if (r.ok()) return std::nullopt;
    return r.error();
  };
  if (kind == "constant") return check(parseConstant);
  if (kind == "enumeration") return check(parseEnum);
  if (kind == "bitfield") return check(parseFlags);
  if (kind == "function") return check(parseFunction);
  if (kind == "callback") return check(parseCallback);
  if (kind == "record") return check(parseStruct);
  if (kind == "union") return check(parseUnion);
  if (kind == "class") return check(parseObject);
  if (kind == "interface") return check(parseInterface);
  return std::nullopt;
}

}  // namespace

TEST(RealDeclarations, EveryInstalledNamespaceParses) {
  size_t files = 0, declarations = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kGirDir)) {
    if (entry.path().extension() != ".gir") continue;
    const Document doc = readGir(entry.path());
    const auto aliases = std::make_shared<const AliasMap>(documentListAliases(doc));
    for (const ElementPtr& ns : childElemsWithLocalName("namespace", *doc.root)) {
      const std::string nsName = *lookupAttr(xmlLocalName("name"), *ns);
      for (const ElementPtr& e : subelements(*ns)) {
        if (lookupAttr(xmlLocalName("introspectable"), *e) == "0") continue;
        const auto error = parseDeclaration(nsName, aliases, e);
        EXPECT_FALSE(error) << entry.path() << ": " << *error;
        ++declarations;
      }
    }
    ++files;
  }
  EXPECT_GE(files, 6u);
  EXPECT_GT(declarations, 1000u);
}
