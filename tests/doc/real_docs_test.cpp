// Every documentation text of the installed GIR files parses, and a few
// known texts give known documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "doc/doc_test_util.h"
#include "gir/gir_xml.h"
#include "gir/xml.h"
#include "util/files.h"

namespace corvane::doc {
namespace {

using namespace codegen;
using namespace test;

// The tests read the GIR files installed in this system directory.
const char* const kGirDir = "/usr/share/gir-1.0";

gir::Document readGir(const std::string& path) {
  auto doc = gir::parseXml(util::utf8ReadFile(path), path);
  EXPECT_TRUE(doc.ok()) << doc.error();
  return doc.value();
}

// Visits in pre-order, calling f on each element before its children.
void forEachElement(const gir::Element& e, const std::function<void(const gir::Element&)>& f) {
  f(e);
  for (const auto& child : gir::subelements(e)) forEachElement(*child, f);
}

// The documentation of the element of that kind and name.
std::string docOf(const std::string& file, const std::string& kind, const std::string& name) {
  // The file is read again on each call.
  const gir::Document doc = readGir(std::string(kGirDir) + "/" + file);
  std::optional<std::string> text;
  forEachElement(*doc.root, [&](const gir::Element& e) {
    // Once text is found, every later element is skipped, so the first element whose local name
    // and name attribute match wins.
    if (text || gir::localName(e) != kind || gir::lookupAttr(gir::xmlLocalName("name"), e) != name) return;
    if (auto d = gir::firstChildWithLocalName("doc", e)) text = gir::getElementContent(**d);
  });
  // A missing element or doc fails the test and yields an empty string.
  EXPECT_TRUE(text) << kind << " " << name;
  return text.value_or("");
}

TEST(RealDocs, EveryInstalledDocParses) {
  size_t docs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kGirDir)) {
    // Only .gir files are read, and other entries are skipped.
    if (entry.path().extension() != ".gir") continue;
    const gir::Document doc = readGir(entry.path());
    forEachElement(*doc.root, [&](const gir::Element& e) {
      const std::string& kind = gir::localName(e);
      if (kind != "doc" && kind != "doc-deprecated") return;
      // Both doc and doc-deprecated contents are parsed, and missing content counts as empty text.
      const std::string text = gir::getElementContent(e).value_or("");
      // ASSERT inside the lambda returns only from the lambda. That element is not counted, but
      // the traversal goes on and the test is marked failed.
      ASSERT_TRUE(wellFormed(parseGtkDoc(text))) << entry.path() << ": " << text;
      ++docs;
    });
  }
  // Requiring more than 10000 texts keeps an empty or sparse directory from passing with nothing
  // checked.
  EXPECT_GT(docs, 10000u);
}

TEST(RealDocs, TraverseTypeListOfImages) {
  const GtkDoc doc = parseGtkDoc(docOf("GLib-2.0.gir", "enumeration", "TraverseType"));
  ASSERT_FALSE(doc.tokens.empty());
  // The image list must be the last token of the document.
  const auto* list = doc.tokens.back().as<UnnumberedList>();
  ASSERT_TRUE(list);
  const auto item = [](std::string line, std::string image) {
    // Each item is one text line ending in a line feed, followed by an image with an empty name.
    return D({L(std::move(line) + "\n"), Image{Link{"", std::move(image)}}});
  };
  EXPECT_EQ(util::tshow(Token(*list)),
            util::tshow(UL({item("In order: A, B, C, D, E, F, G, H, I", "Sorted_binary_tree_inorder.svg"),
                            item("Pre order: F, B, A, D, C, E, G, I, H", "Sorted_binary_tree_preorder.svg"),
                            item("Post order: A, C, E, D, B, H, I, G, F", "Sorted_binary_tree_postorder.svg"),
                            item("Level order: F, B, G, A, D, I, C, E, H",
                                 "Sorted_binary_tree_breadth-first_traversal.svg")})));
  // Index 1 is the token right after the first literal.
  EXPECT_EQ(util::tshow(doc.tokens[1]), util::tshow(Fn("g_tree_traverse")));
}

TEST(RealDocs, MenuModelHeaders) {
  const GtkDoc doc = parseGtkDoc(docOf("Gio-2.0.gir", "class", "MenuModel"));
  std::vector<std::string> headers;
  for (const auto& t : doc.tokens)
    if (const auto* h = t.as<SectionHeader>()) headers.push_back(std::to_string(h->level) + " " + util::tshow(h->title));
  // Exactly these three level-2 headers come out, in document order.
  EXPECT_EQ(headers, (std::vector<std::string>{"2 GtkDoc [Literal \"Stateless\"]", "2 GtkDoc [Literal \"Boolean State\"]",
                                               "2 GtkDoc [Literal \"String Parameter and State\"]"}));
  bool exampleIsText = false;
  // A # after the title blocks the header, so this line stays inside a literal token.
  for (const auto& t : doc.tokens)
    if (const auto* l = t.as<Literal>(); l && l->text.find("\n## An example menu # {") != std::string::npos)
      exampleIsText = true;
  EXPECT_TRUE(exampleIsText);
}

TEST(RealDocs, KeyFileLinksAndCodeBlocks) {
  const GtkDoc doc = parseGtkDoc(docOf("GLib-2.0.gir", "docsection", "keyfile"));
  std::vector<std::string> links, languages;
  const CodeBlock* plain = nullptr;
  for (const auto& t : doc.tokens) {
    if (const auto* l = t.as<ExternalLink>()) links.push_back(l->link.linkName);
    if (const auto* c = t.as<CodeBlock>()) {
      languages.push_back(c->language ? c->language->name : "-");
      if (!c->language) plain = c;
    }
  }
  // Link names are kept in order, duplicates included.
  EXPECT_EQ(links, (std::vector<std::string>{"Desktop Entry Specification", "Icon Theme Specification",
                                             "Desktop Entry Specification", "Desktop Entry Specification"}));
  EXPECT_EQ(languages, (std::vector<std::string>{"-", "C", "C"}));
  ASSERT_TRUE(plain);
  // Escape sequences in the code are kept as written, as a backslash followed by a letter.
  EXPECT_NE(plain->code.find("Name=Key File Example\\tthis value shows\\nescaping\n"), std::string::npos);
  EXPECT_TRUE(plain->code.starts_with("\n# this is just an example\n"));
}

}  // namespace
}  // namespace corvane::doc
