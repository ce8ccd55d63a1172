// Which failure a load with several faults reports, which alias and which
// declaration of a C type it keeps, the dependency loop and the raw
// one-document load.
#include <gtest/gtest.h>

#include "load_fixture.h"
#include "load/loading.h"
#include "load/typelib.h"
#include "util/show.h"
#include "util/text.h"

using namespace corvane::load;
using namespace corvane::load::testing;

namespace {

// One file for a test directory, written as fileStem + ".gir".
struct GirFile {
  std::string fileStem;  // "<ns>-<version>"
  std::string text;
};

// A well-formed file of namespace ns at version 1.0, with optional include pairs.
GirFile gir(const std::string& ns, const std::string& body,
            const std::vector<std::pair<std::string, std::string>>& includes = {}) {
  return {ns + "-1.0", GirDir::girText(ns, "1.0", body, includes)};
}

// A file of one name declaring another namespace.
GirFile misnamed(const std::string& fileNs, const std::string& declaredNs, const std::string& body) {
  // The file is found under fileNs, but its text declares declaredNs.
  return {fileNs + "-1.0", GirDir::girText(declaredNs, "1.0", body)};
}

GirFile raw(const std::string& ns, const std::string& inner,
            const std::vector<std::pair<std::string, std::string>>& includes = {}) {
  // Only the repository element and its includes are added. The inner text goes in as given, so it
  // can hold unknown elements, several namespaces or none.
  std::string text = GirDir::repositoryOpen();
  for (const auto& [n, v] : includes) text += "<include name=\"" + n + "\" version=\"" + v + "\"/>\n";
  return {ns + "-1.0", text + inner + "</repository>\n"};
}

// Loads the namespace from a directory holding the files, with the fixture
// typelibs on the search path.
std::pair<GIRInfo, std::vector<GIRInfo>> loadFrom(const std::vector<GirFile>& files, const std::string& requested) {
  setupTypelibSearchPath({CORVANE_FIXTURE_TYPELIB_DIR});
  // The directory is deleted when the helper returns, after loadGIRInfo has finished with it.
  const GirDir dir;
  for (const auto& f : files) dir.writeFile(f.fileStem + ".gir", f.text);
  // Loads the requested namespace at version 1.0 from the one directory, with no GIR rules.
  return loadGIRInfo(false, requested, std::string("1.0"), {dir.path()}, {});
}

// Corvaneprereq-1.0 has a fixture typelib; Main, Dep and Other have none.
const std::string kMain = "Corvaneprereq";
// This function has no c:identifier and no transfer-ownership. The cases expect its parse to fail
// with a "Parse error" text.
const std::string kBrokenFunction = "<function name=\"broken\"><return-value><type name=\"none\"/></return-value></function>";
// Its return type names Thing, so parsing it resolves a type name; in the order cases, this is
// when the broken alias is first consulted.
const std::string kTypedFunction =
    "<function name=\"typed\" c:identifier=\"typed\"><return-value><type name=\"Thing\"/></return-value></function>";
// An alias with no inner type, which fails with "Did not find a type for the element."
const std::string kBadAlias = "<alias name=\"Bad\" c:type=\"CorvaneBad\"/>";
// An interface with a get-type function; its prerequisite GObject is expected to be missing in
// these loads.
const std::string kModel =
    "<interface name=\"Model\" c:type=\"CorvaneprereqModel\" glib:type-name=\"GListModel\" "
    "glib:get-type=\"g_list_model_get_type\"/>";
// A record that parses, yet its lookup fails in the second pass with "Could not find
// Corvaneprereq::Ghost".
const std::string kGhost = "<record name=\"Ghost\" c:type=\"CorvaneprereqGhost\"/>";

struct OrderCase {
  const char* name;
  std::vector<GirFile> files;
  std::string requested;
  // Only a prefix is compared, because the full texts go on with directory paths or library
  // messages.
  std::string expectedHead;  // the reported text begins with this
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class LoadFailureOrder : public ::testing::TestWithParam<OrderCase> {};

}  // namespace

TEST_P(LoadFailureOrder, ReportsTheFirstFault) {
  const OrderCase& c = GetParam();
  // Each case is built so that several faults are present, and the prefix shows which one the load
  // reports first.
  const std::string text = fatalText([&] { loadFrom(c.files, c.requested); });
  EXPECT_EQ(text.substr(0, c.expectedHead.size()), c.expectedHead) << text;
}

// Read together, the cases fix this order of checks. Dependency files are found and read in
// reading order. Then come the dependencies' namespace counts, the main namespace's walk and the
// name check. After that, the main typelib, the dependency walks and the dependency typelibs.
// Aliases are checked only when a declaration first resolves a type name. Declarations are handled
// in a first pass in entry order, and the second pass runs last.
INSTANTIATE_TEST_SUITE_P(
    Loading, LoadFailureOrder,
    ::testing::Values(
        OrderCase{"DependencyFileBeforeParsing",
                  {raw("Main", "<frob/>", {{"Nowhere", "1.0"}})},
                  "Main",
                  "Did not find a GI repository for Nowhere-1.0 in [\""},
        // Dependencies are read ahead side by side; their faults still come
        // in reading order.
        OrderCase{"DependencyReadFaultsInReadingOrderMalformedFirst",
                  {raw("Main", "<frob/>", {{"A", "1.0"}, {"B", "1.0"}}), GirFile{"A-1.0", "<broken"}},
                  "Main",
                  "Malformed XML in "},
        OrderCase{"DependencyReadFaultsInReadingOrderMissingFirst",
                  {raw("Main", "<frob/>", {{"A", "1.0"}, {"B", "1.0"}}), GirFile{"B-1.0", "<broken"}},
                  "Main",
                  "Did not find a GI repository for A-1.0 in [\""},
        OrderCase{"DependencyNamespaceBeforeMainWalk",
                  {gir("Main", "<frob/>", {{"Dep", "1.0"}}),
                   raw("Dep", "<namespace name=\"Dep\" version=\"1.0\"/><namespace name=\"Dep2\" version=\"1.0\"/>")},
                  "Main",
                  "Error when parsing \"Main\": Found multiple namespaces."},
        OrderCase{"MainWalkBeforeNameCheck",
                  {misnamed("Main", "Other", "<frob/>")},
                  "Main",
                  "Unknown GIR element \"frob\" when processing namespace \"Other\", aborting."},
        OrderCase{"NameCheckBeforeTypelib",
                  {misnamed("Main", "Other", "")},
                  "Main",
                  "Got unexpected namespace \"Other\" when parsing \"Main\"."},
        OrderCase{"MainTypelibBeforeDependencyWalk",
                  {gir("Main", "", {{"Dep", "1.0"}}), gir("Dep", "<frob/>")},
                  "Main",
                  "Could not load typelib for \"Main\" version \"1.0\".\nError was: "},
        OrderCase{"DependencyWalkBeforeItsTypelib",
                  {gir(kMain, "", {{"Dep", "1.0"}}), gir("Dep", "<frob/>")},
                  kMain,
                  "Unknown GIR element \"frob\" when processing namespace \"Dep\", aborting."},
        OrderCase{"TypelibsBeforeAliasesAndDeclarations",
                  {gir(kMain, kBadAlias + kBrokenFunction, {{"Dep", "1.0"}}), gir("Dep", kBrokenFunction)},
                  kMain,
                  "Could not load typelib for \"Dep\" version \"1.0\".\nError was: "},
        OrderCase{"AliasesWhenADeclarationFirstResolvesATypeName",
                  {gir(kMain, kBadAlias + kTypedFunction + kBrokenFunction)},
                  kMain,
                  "Error when parsing \"namespace [Corvaneprereq] / alias [Bad]\": Did not find a type for the element."},
        OrderCase{"DeclarationBeforeAnAliasNotYetConsulted",
                  {gir(kMain, kBadAlias + "<enumeration name=\"NoCType\"/>" + kTypedFunction)},
                  kMain,
                  "Parse error: Error when parsing \"enumeration [NoCType]\": Expected attribute"},
        OrderCase{"FirstPassInEntryOrderInterfaceFirst",
                  {gir(kMain, kModel + kBrokenFunction)},
                  kMain,
                  "Could not find prerequisite type \"GObject\" for interface"},
        OrderCase{"FirstPassInEntryOrderDeclarationFirst",
                  {gir(kMain, kBrokenFunction + kModel)},
                  kMain,
                  "Parse error: Error when parsing \""},
        OrderCase{"EveryDeclarationParsedBeforeTheSecondPass",
                  {gir(kMain, kGhost + kBrokenFunction)},
                  kMain,
                  "Parse error: Error when parsing \""},
        OrderCase{"SecondPass",
                  {gir(kMain, kGhost)},
                  kMain,
                  "Could not find Corvaneprereq::Ghost"}));

namespace {

// Several loaded documents declaring the main namespace, so that their
// aliases and C types meet: which of them the load keeps.
GirFile alsoMain(const std::string& fileStem, const std::string& body) {
  // Any file stem can be used, and the text always declares the main namespace, so its aliases and
  // C types meet the main document's.
  return {fileStem, GirDir::girText(kMain, "1.0", body)};
}

// The return type names Thing, so the printed return type shows which alias of Thing the load
// kept.
const std::string kReturnsThing =
    "<function name=\"returnsThing\" c:identifier=\"returns_thing\"><return-value transfer-ownership=\"none\">"
    "<type name=\"Thing\"/></return-value></function>";

// An alias named Thing with C type CorvaneThing, whose target is the given type.
std::string alias(const std::string& type) {
  return "<alias name=\"Thing\" c:type=\"CorvaneThing\"><type name=\"" + type + "\"/></alias>";
}

// Prints returnsThing's return type; an alias to gint shows as Just (TBasicType TInt).
std::string returnTypeOfReturnsThing(const GIRInfo& main) {
  return corvane::util::tshow(entryAs<APIFunction>(main, "returnsThing").fnCallable.returnType);
}

// Prints Model's resolved prerequisites, which show which declaration of the C type GObject was
// kept.
std::string prerequisitesOfModel(const GIRInfo& main) {
  return corvane::util::tshow(entryAs<APIInterface>(main, "Model").ifPrerequisites.get());
}

struct PrecedenceCase {
  const char* name;
  // observe reads the value under test from the loaded main namespace, and expected is its printed
  // form.
  std::vector<GirFile> files;  // the main document first
  std::string (*observe)(const GIRInfo& main);
  std::string expected;
};

void PrintTo(const PrecedenceCase& c, std::ostream* os) { *os << c.name; }

class LoadPrecedence : public ::testing::TestWithParam<PrecedenceCase> {};

}  // namespace

TEST_P(LoadPrecedence, KeepsTheFirstInLoadingOrder) {
  const PrecedenceCase& c = GetParam();
  const auto [main, deps] = loadFrom(c.files, kMain);
  EXPECT_EQ(c.observe(main), c.expected);
}

// The main document's gint beats Dep-1.0's utf8. Between Dep 2.0 and Dep 1.0, Dep-1.0's gint wins
// whatever the include order. Of the two interfaces with C type GObject, First is kept over
// Second.
INSTANTIATE_TEST_SUITE_P(
    Loading, LoadPrecedence,
    ::testing::Values(
        PrecedenceCase{"TheMainDocumentsAliasWins",
                       {gir(kMain, alias("gint") + kReturnsThing, {{"Dep", "1.0"}}),
                        alsoMain("Dep-1.0", alias("utf8"))},
                       returnTypeOfReturnsThing,
                       "Just (TBasicType TInt)"},
        // Two versions of one namespace: the lower include pair's alias wins.
        PrecedenceCase{"TheLowerIncludePairsAliasWins",
                       {gir(kMain, kReturnsThing, {{"Dep", "2.0"}, {"Dep", "1.0"}}),
                        alsoMain("Dep-1.0", alias("gint")), alsoMain("Dep-2.0", alias("utf8"))},
                       returnTypeOfReturnsThing,
                       "Just (TBasicType TInt)"},
        // Model's prerequisite is found by its C type, GObject.
        PrecedenceCase{"TheFirstDeclarationOfACTypeWins",
                       {gir(kMain, kModel + "<interface name=\"First\" c:type=\"GObject\"/>", {{"Dep", "1.0"}}),
                        alsoMain("Dep-1.0", "<interface name=\"Second\" c:type=\"GObject\"/>")},
                       prerequisitesOfModel,
                       "[Name {namespace = \"Corvaneprereq\", name = \"First\"}]"}));

// The main document's includes are read ahead as its parse reaches them,
// before the rules edit it: a dependency that a rule drops is never taken,
// so its fault never shows.
TEST(LoadDependencies, AnIncludeDroppedByARuleIsNeverReported) {
  setupTypelibSearchPath({CORVANE_FIXTURE_TYPELIB_DIR});
  const GirDir dir;
  // Main has no fixture typelib, so once the dropped include is skipped, the expected failure is
  // the typelib error, not the malformed Broken file.
  const GirFile main = gir("Main", "", {{"Broken", "1.0"}});
  dir.writeFile(main.fileStem + ".gir", main.text);
  dir.writeFile("Broken-1.0.gir", "<broken");
  // The rule deletes the root's include element named Broken.
  const std::vector<GIRRule> dropBroken = {GIRDeleteNode{{GIRTypedName{"include", GIRPlainName{"Broken"}}}}};
  const std::string expected = "Could not load typelib for \"Main\" version \"1.0\".";
  // Runs with one job and then with four, and expects the same first fault both times.
  for (const char* jobs : {"1", "4"}) {
    setenv("CORVANE_JOBS", jobs, 1);
    const std::string text = fatalText([&] { loadGIRInfo(false, "Main", std::string("1.0"), {dir.path()}, dropBroken); });
    EXPECT_EQ(text.substr(0, expected.size()), expected) << jobs << ": " << text;
  }
  // Removes the variable so that it does not carry into later tests in the same process.
  unsetenv("CORVANE_JOBS");
}

TEST(LoadDependencies, EachPairOnceSmallestFirst) {
  const GirDir dir;
  dir.write("A", "1.0", "", {{"C", "1.0"}, {"A", "1.0"}});
  dir.write("B", "2.0", "", {{"A", "1.0"}, {"X", "2.0"}});
  dir.write("C", "1.0", "", {{"X", "1.0"}});
  dir.write("X", "1.0", "");
  dir.write("X", "2.0", "");
  ::testing::internal::CaptureStdout();
  // The first argument turns on printing of each file read to stdout. B 2.0 is requested before A
  // 1.0, yet A is read first.
  const LoadedDocuments loaded = loadGIRDependencies(true, {{"B", "2.0"}, {"A", "1.0"}}, {}, {dir.path()}, {});
  const std::string out = ::testing::internal::GetCapturedStdout();
  std::vector<std::string> read;
  // Keeps the file name after the last slash of each non-empty line.
  for (const auto& line : corvane::util::splitOn('\n', out))
    if (!line.empty()) read.push_back(line.substr(line.rfind('/') + 1));
  // A, then B (smaller than A's include C), then C, X-1.0 and.
  EXPECT_EQ(read, (std::vector<std::string>{"A-1.0.gir", "B-2.0.gir", "C-1.0.gir", "X-1.0.gir", "X-2.0.gir"}));
  std::vector<IncludePair> keys;
  for (const auto& [pair, doc] : loaded) keys.push_back(pair);
  // The loaded documents come back keyed by include pair in ascending order.
  EXPECT_EQ(keys, (std::vector<IncludePair>{{"A", "1.0"}, {"B", "2.0"}, {"C", "1.0"}, {"X", "1.0"}, {"X", "2.0"}}));
}

// Only core include elements with both a name and a version count. The c:include and the include
// without a version are skipped, and the result is an ordered set.
TEST(LoadDependencies, IncludesNeedNameAndVersion) {
  const auto doc = corvane::gir::parseXml(GirDir::repositoryOpen() +
                                              "<include name=\"B\" version=\"1\"/><c:include name=\"b.h\"/>"
                                              "<include name=\"NoVersion\"/><include name=\"A\" version=\"2\"/>"
                                              "</repository>",
                                          "includes");
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(documentIncludes(doc.value()), (std::set<IncludePair>{{"A", "2"}, {"B", "1"}}));
}

// A raw load of the Corvanefix fixture with no alias resolution and no completion.
TEST(LoadRaw, OneDocumentWithoutAliasesOrCompletion) {
  const std::string fixtures = std::string(CORVANE_FIXTURES) + "/typelib";
  const GIRInfo fix = loadRawGIRInfo(false, "Corvanefix", std::string("1.0"), {fixtures});
  EXPECT_EQ(fix.girNSName, "Corvanefix");
  const auto& point = entryAs<APIStruct>(fix, "Point");
  // The alias is not resolved and the layout is not filled.
  EXPECT_EQ(corvane::util::tshow(point.structFields[0].fieldType),
            "TInterface (Name {namespace = \"Corvanefix\", name = \"Count\"})");
  EXPECT_EQ(fatalText([&] { point.structSize.get(); }),
            "[size] unfixed struct Name {namespace = \"Corvanefix\", name = \"Point\"}");
  // The flag is nullopt here, while a completed load sets it to false for the same function.
  EXPECT_EQ(entryAs<APIFunction>(fix, "missing").fnCallable.callableResolvable, std::nullopt);

  // Also without a typelib, and whatever namespace the file declares.
  const GirDir dir;
  // The file is stored as Main-1.0 but declares Other, and includes Nowhere, which is not in the
  // directory.
  dir.writeFile("Main-1.0.gir", GirDir::girText("Other", "1.0", "", {{"Nowhere", "1.0"}}));
  // With no version requested, the raw load reports the declared namespace, Other.
  EXPECT_EQ(loadRawGIRInfo(false, "Main", std::nullopt, {dir.path()}).girNSName, "Other");
}

TEST(LoadRaw, InvalidDocument) {
  const GirDir dir;
  dir.writeFile("Two-1.0.gir", GirDir::repositoryOpen() +
                                   "<namespace name=\"A\" version=\"1\"/><namespace name=\"B\" version=\"1\"/>"
                                   "</repository>");
  // Two namespaces in one document fail the raw load, and the text names the requested namespace
  // Two.
  EXPECT_EQ(fatalText([&] { loadRawGIRInfo(false, "Two", std::string("1.0"), {dir.path()}); }),
            "Error when raw parsing \"Two\": Found multiple namespaces.");
}
