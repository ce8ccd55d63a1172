// Every namespace-level declaration of every installed GIR file parses with
// its own parser, and a few real declarations come out as expected.
#include <gtest/gtest.h>

#include <algorithm>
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

// The system directory that both installed-file tests read from.
const std::string kGirDir = "/usr/share/gir-1.0";

// Reads the file as UTF-8 text and parses it as XML, passing the path along. A parse failure is
// recorded without stopping the test.
Document readGir(const std::string& path) {
  auto doc = parseXml(corvane::util::utf8ReadFile(path), path);
  EXPECT_TRUE(doc.ok()) << doc.error();
  return doc.value();
}

// Runs the parser of the element's kind; the error text, or nothing.
std::optional<std::string> parseDeclaration(const std::string& ns, const std::shared_ptr<const AliasMap>& aliases,
                                            const ElementPtr& e) {
  // The element's local name chooses the parser, so a namespace-level element is checked with the
  // parser made for its kind.
  const std::string& kind = localName(*e);
  // check runs the parser on the element in the given namespace with the shared alias map, and
  // turns success into nullopt and failure into the error text.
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
  // Any other local name gives no error, so such elements count as parsed declarations.
  return std::nullopt;
}

}  // namespace

// Every .gir file in the directory is parsed. Top-level declarations with introspectable="0" are
// skipped, as the child walkers do.
TEST(InstalledDeclarations, EveryInstalledNamespaceParses) {
  size_t files = 0, declarations = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kGirDir)) {
    if (entry.path().extension() != ".gir") continue;
    const Document doc = readGir(entry.path());
    // The alias map is built once from the whole document and shared by every namespace in it.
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
  // The lower bounds keep an empty or missing directory from passing with nothing checked.
  EXPECT_GE(files, 6u);
  EXPECT_GT(declarations, 1000u);
}

TEST(InstalledDeclarations, GioListModel) {
  const Document doc = readGir(kGirDir + "/Gio-2.0.gir");
  const ElementPtr ns = *firstChildWithLocalName("namespace", *doc.root);
  std::optional<ElementPtr> listModel;
  for (const auto& e : childElemsWithLocalName("interface", *ns))
    if (lookupAttr(xmlLocalName("name"), *e) == "ListModel") listModel = e;
  ASSERT_TRUE(listModel);
  // Parsed with an empty alias map in the Gio namespace.
  const auto r = runParser("Gio", std::make_shared<const AliasMap>(), *listModel, parseInterface);
  ASSERT_TRUE(r.ok()) << r.error();
  const auto& [name, iface] = r.value();
  EXPECT_EQ(name, (Name{"Gio", "ListModel"}));
  EXPECT_EQ(iface.ifTypeInit, "g_list_model_get_type");
  EXPECT_EQ(iface.ifCType, "GListModel");

  std::vector<std::string> methods;
  for (const auto& m : iface.ifMethods) {
    methods.push_back(m.methodName.name);
    EXPECT_EQ(m.methodType, MethodType::OrdinaryMethod);
    // Each method's first argument has the interface type Gio.ListModel, as the next check
    // requires.
    ASSERT_FALSE(m.methodCallable.args.empty());
    EXPECT_EQ(m.methodCallable.args[0].argType, interfaceType("Gio", "ListModel"));
  }
  for (const std::string expected : {"get_item_type", "get_n_items", "get_item", "items_changed"})
    EXPECT_NE(std::find(methods.begin(), methods.end(), expected), methods.end()) << expected;

  // The interface has exactly one signal. All three of its arguments are guint, and its return
  // type is nullopt.
  ASSERT_EQ(iface.ifSignals.size(), 1u);
  const Signal& changed = iface.ifSignals[0];
  EXPECT_EQ(changed.sigName, "items-changed");
  EXPECT_FALSE(changed.sigDetailed);
  std::vector<std::string> args;
  for (const auto& a : changed.sigCallable.args) {
    args.push_back(a.argCName);
    EXPECT_EQ(a.argType, basic(BasicType::TUInt));
  }
  EXPECT_EQ(args, (std::vector<std::string>{"position", "removed", "added"}));
  EXPECT_EQ(changed.sigCallable.returnType, std::nullopt);
}
