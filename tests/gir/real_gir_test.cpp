// Every GIR file installed on the system reads into the XML layer, and the
// parse context's queries work on real data.
#include <gtest/gtest.h>

#include <filesystem>

#include "gir/parser.h"
#include "util/files.h"

// A namespace of its own keeps the file's names apart from those of the other
// files of its unity batch.
namespace real_gir_test {

using namespace corvane::gir;

namespace {
const char* const kGirDir = "/usr/share/gir-1.0";

Document readGir(const std::string& path) {
  auto doc = parseXml(corvane::util::utf8ReadFile(path), path);
  EXPECT_TRUE(doc.ok()) << doc.error();
  return doc.value();
}
}  // namespace

TEST(InstalledGir, EveryInstalledFileReads) {
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kGirDir)) {
    if (entry.path().extension() != ".gir") continue;
    const Document doc = readGir(entry.path());
    EXPECT_EQ(localName(*doc.root), "repository") << entry.path();
    EXPECT_TRUE(firstChildWithLocalName("namespace", *doc.root)) << entry.path();
    ++files;
  }
  EXPECT_GE(files, 6u);
}

TEST(InstalledGir, ContextQueriesOnGObject) {
  const Document doc = readGir(std::string(kGirDir) + "/GObject-2.0.gir");
  const ElementPtr ns = *firstChildWithLocalName("namespace", *doc.root);
  std::optional<ElementPtr> object;
  for (const auto& c : childElemsWithLocalName("class", *ns))
    if (lookupAttr(xmlLocalName("name"), *c) == "Object") object = c;
  ASSERT_TRUE(object);
  const auto r = runParser("GObject", std::make_shared<const AliasMap>(), *object, [](const ParseContext& ctx) {
    return std::make_pair(parseName(ctx), getAttrWithNamespace(ctx, GIRXMLNamespace::CGIRNS, "type"));
  });
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().first, (Name{"GObject", "Object"}));
  EXPECT_EQ(r.value().second, "GObject");
}

}  // namespace real_gir_test
