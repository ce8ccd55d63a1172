/*
 * Tests for reading a GIR document into GIRInfo. The helpers wrap declarations in a Foo 1.0
 * namespace and a repository root; info then runs parseGIRDocument with an optional alias map and
 * hands the result to toGIRInfo. The tests check which entries are kept and in what order, the C
 * type map, include and namespace parsing, each API kind, the listing of functions without names,
 * the fatal messages and every GIR file installed on the machine.
 */
#include "load/api.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../gir/gir_fixture.h"
#include "gir/alias.h"
#include "util/files.h"

using namespace corvane::load;
using corvane::gir::Name;
using namespace corvane::gir::testing;

namespace {

// The root's name can be changed; IncludesAndNamespaces passes "anything" to show the parse does
// not depend on it.
corvane::gir::ElementPtr root(const std::string& children, const std::string& rootName = "repository") {
  return element("<" + rootName + ">" + children + "</" + rootName + ">");
}

// The aliases are moved into a shared const map. toGIRInfo then chooses the single valid
// namespace, and on failure its Result holds the error text checked by the tests.
corvane::util::Result<GIRInfo> info(const std::string& children, corvane::gir::AliasMap aliases = {}) {
  return toGIRInfo(
      parseGIRDocument(std::make_shared<const corvane::gir::AliasMap>(std::move(aliases)), *root(children)));
}

std::string ns(const std::string& declarations) {
  return "<namespace name=\"Foo\" version=\"1.0\">" + declarations + "</namespace>";
}

std::string function(const std::string& name) {
  return "<function name=\"" + name + "\" c:identifier=\"foo_" + name + "\">" + kReturnNone + "</function>";
}

// Names come out in girAPIs order, so comparing them checks the document order as well.
std::vector<std::string> entryNames(const GIRInfo& i) {
  std::vector<std::string> names;
  for (const auto& [name, api] : i.girAPIs) names.push_back(name.name);
  return names;
}

}  // namespace

// Only f, R, K and U are expected. The nameless package, the function-macro marked
// introspectable="0", the boxed type, the alias, the docsection and the non-introspectable Hidden
// record are all left out of girAPIs.
TEST(GIRDocument, EntriesAndCTypes) {
  const auto r = info("<include name=\"GLib\" version=\"2.0\"/><c:include name=\"foo.h\"/><package name=\"a\"/>"
                      "<package/><package name=\"b\"/>" +
                      ns(function("f") + "<record name=\"R\" c:type=\"FooR\"/>" +
                         "<class name=\"K\" glib:get-type=\"k\" glib:type-name=\"K\"/>" +
                         "<function-macro name=\"M\" introspectable=\"0\"/><glib:boxed glib:name=\"B\" c:type=\"FooB\"/>"
                         "<alias name=\"A\" c:type=\"FooA\"><type name=\"gint\"/></alias><docsection name=\"d\"/>"
                         "<record name=\"Hidden\" c:type=\"FooH\" introspectable=\"0\"/>"
                         "<union name=\"U\" c:type=\"FooR\"/>"));
  ASSERT_TRUE(r.ok()) << r.error();
  const GIRInfo& i = r.value();
  EXPECT_EQ(i.girPCPackages, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(i.girNSName, "Foo");
  EXPECT_EQ(i.girNSVersion, "1.0");
  EXPECT_EQ(entryNames(i), (std::vector<std::string>{"f", "R", "K", "U"}));
  EXPECT_TRUE(i.girAPIs[0].second.is<APIFunction>());
  EXPECT_TRUE(i.girAPIs[1].second.is<APIStruct>());
  EXPECT_TRUE(i.girAPIs[2].second.is<APIObject>());
  EXPECT_TRUE(i.girAPIs[3].second.is<APIUnion>());
  // The C type declared twice maps to the first declaration.
  EXPECT_EQ(i.girCTypes, (std::map<std::string, Name>{{"FooR", Name{"Foo", "R"}}}));
}

// A c:include gives nullopt among the includes, and a namespace without a version gives nullopt
// among the namespaces. selectGIRNamespace then skips that entry and picks the valid one. Only the
// start and end of tshow's output are compared because its middle prints the namespace element.
TEST(GIRDocument, IncludesAndNamespaces) {
  const GIRInfoParse parse =
      parseGIRDocument(nullptr, *root("<include name=\"GLib\" version=\"2.0\"/><c:include name=\"foo.h\"/>"
                                      "<namespace name=\"Foo\"/>" + ns(""), "anything"));
  EXPECT_EQ(parse.girIPIncludes,
            (std::vector<std::optional<IncludePair>>{IncludePair{"GLib", "2.0"}, std::nullopt}));
  ASSERT_EQ(parse.girIPNamespaces.size(), 2u);
  EXPECT_FALSE(parse.girIPNamespaces[0]);
  EXPECT_EQ(selectGIRNamespace(parse).value().nsName, "Foo");
  EXPECT_TRUE(corvane::util::tshow(parse).starts_with(
      "GIRInfoParse {girIPPackage = [], girIPIncludes = [Just (\"GLib\",\"2.0\"),Nothing], girIPNamespaces = "
      "[Nothing,Just (GIRNamespace {nsName = \"Foo\", nsVersion = \"1.0\", nsElement = "))
      << corvane::util::tshow(parse);
  EXPECT_TRUE(corvane::util::tshow(parse).ends_with("})], girIPAliases = fromList []}"));

  // Two valid namespaces, none at all, and one without a name are each rejected with an error
  // result, not a fatal stop.
  EXPECT_EQ(info(ns("") + ns("")).error(), "Found multiple namespaces.");
  EXPECT_EQ(info("").error(), "Found no valid namespace.");
  EXPECT_EQ(info("<namespace version=\"1.0\"/>").error(), "Found no valid namespace.");
}

// The alias map sends Foo.Num to TInt, so the constant's type is expected to resolve to TBasicType
// TInt rather than stay an interface name. The five kinds are expected in document order.
TEST(GIRDocument, EveryKindAndAliases) {
  const auto r = info(ns("<constant name=\"C\" value=\"1\" c:type=\"FOO_C\"><type name=\"Num\"/></constant>"
                         "<enumeration name=\"E\" c:type=\"FooE\"/><bitfield name=\"F\" c:type=\"FooF\"/>"
                         "<callback name=\"Cb\">" + kReturnNone + "</callback><interface name=\"I\"/>"),
                      {{corvane::gir::Alias{Name{"Foo", "Num"}}, corvane::gir::basic(corvane::gir::BasicType::TInt)}});
  ASSERT_TRUE(r.ok()) << r.error();
  const auto& apis = r.value().girAPIs;
  ASSERT_EQ(apis.size(), 5u);
  ASSERT_TRUE(apis[0].second.is<APIConst>());
  EXPECT_EQ(apis[0].second.as<APIConst>()->value.constantType, corvane::gir::basic(corvane::gir::BasicType::TInt));
  EXPECT_TRUE(apis[1].second.is<APIEnum>());
  EXPECT_TRUE(apis[2].second.is<APIFlags>());
  EXPECT_TRUE(apis[3].second.is<APICallback>());
  EXPECT_TRUE(apis[4].second.is<APIInterface>());
  EXPECT_TRUE(corvane::util::tshow(apis[0].second)
                  .starts_with("APIConst (Constant {constantType = TBasicType TInt, constantValue = \"1\","));
  EXPECT_TRUE(corvane::util::tshow(apis[2].second).starts_with("APIFlags (Flags (Enumeration {enumMembers = [],"));
}

// A function without a usable name is passed over by the walk and listed
// for its comment (a moved one is not); a type without one still ends the
// run.
TEST(GIRDocument, FunctionsWithoutNamesAreListed) {
  // fn builds a function with arbitrary attributes. foo_b is listed with its identifier; the "foo
  // c" function is listed without an identifier and with the flag set. Their numbers, 2 and 3,
  // match their one-based places among the namespace's children. The non-introspectable foo_e is
  // not listed, and an empty record name is fatal.
  const auto fn = [](const std::string& attrs) { return "<function " + attrs + ">" + kReturnNone + "</function>"; };
  const auto r = info(ns(function("a") + fn("name=\"\" c:identifier=\"foo_b\"") + fn("c:identifier=\"foo c\"") +
                         fn("name=\"\" c:identifier=\"foo_d\" moved-to=\"R.d\"") +
                         fn("name=\"\" c:identifier=\"foo_e\" introspectable=\"0\"") + function("f")));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(entryNames(r.value()), (std::vector<std::string>{"a", "f"}));
  EXPECT_EQ(r.value().girUnnamedFunctions,
            (std::vector<corvane::gir::Unnamed>{{"function", "foo_b", 2, false}, {"function", std::nullopt, 3, true}}));
  EXPECT_TRUE(fatalText([] { (void)info(ns("<record name=\"\" c:type=\"FooR\"/>")); })
                  .starts_with("Parse error: Error when parsing \"record []\": The name is empty.\n"));
}

// A function-macro that lacks introspectable="0" is an unknown element, and a function without a
// return-value is a parse error. A line break in the namespace name is refused, with the message
// showing it escaped as \n.
TEST(GIRDocument, FatalFailures) {
  EXPECT_EQ(fatalText([] { (void)info(ns("<function-macro name=\"M\"/>")); }),
            "Unknown GIR element \"function-macro\" when processing namespace \"Foo\", aborting.");
  EXPECT_TRUE(fatalText([] { (void)info(ns(function("ok") + "<function name=\"f\"/>")); })
                  .starts_with("Parse error: Error when parsing \"function [f]\": No return information found\n"));
  EXPECT_EQ(fatalText([] { (void)info("<namespace name=\"Foo&#10;Bar\" version=\"1.0\"/>"); }),
            "The namespace name \"Foo\\nBar\" holds a line break or another control character.");
}

// Each installed .gir file must parse, and its file name must equal Name-Version.gir. The ASSERT
// stops the test at the first file that fails. Requiring at least six namespaces makes an empty or
// missing set of installed files fail.
TEST(InstalledGIRDocument, EveryNamespace) {
  size_t namespaces = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/share/gir-1.0")) {
    if (entry.path().extension() != ".gir") continue;
    const auto doc = corvane::gir::parseXml(corvane::util::utf8ReadFile(entry.path()), entry.path());
    ASSERT_TRUE(doc.ok()) << doc.error();
    const auto aliases = std::make_shared<const corvane::gir::AliasMap>(corvane::gir::documentListAliases(doc.value()));
    const auto r = toGIRInfo(parseGIRDocument(aliases, *doc.value().root));
    ASSERT_TRUE(r.ok()) << entry.path() << ": " << r.error();
    EXPECT_EQ(entry.path().filename().string(), r.value().girNSName + "-" + r.value().girNSVersion + ".gir");
    ++namespaces;
    if (r.value().girNSName != "GLib") continue;
    EXPECT_EQ(r.value().girPCPackages, (std::vector<std::string>{"glib-2.0"}));
    EXPECT_EQ(r.value().girCTypes.at("GDate"), (Name{"GLib", "Date"}));
  }
  EXPECT_GE(namespaces, 6u);
}
