/*
 * Tests how filterAPIsAndDeps applies Overrides to a namespace built from inline GIR text, and how
 * mergeAllocationInfo combines allocation operations. info() wraps a body in a repository, lists
 * its aliases and parses it into a GIRInfo. mainInfo() then provides a fixed namespace N whose
 * members are named keep and drop, plus a duplicated function. Each test builds an Overrides value
 * with ignored APIs, ignored members, sealed structs or allocation info. It then checks the main
 * map and the dependency map that filterAPIsAndDeps returns.
 */
#include "load/filter.h"

#include <gtest/gtest.h>

#include "gir/alias.h"

using namespace corvane::load;
using corvane::gir::AllocationInfo;
using corvane::gir::AllocationOpNamed;
using corvane::gir::AllocationOpUnknown;
using corvane::gir::Name;

namespace {

// The return-value element shared by every generated method, signal and function.
const std::string kReturnNone = "<return-value transfer-ownership=\"none\"><type name=\"none\"/></return-value>";
// A gint instance parameter named self, giving every generated method a receiver.
const std::string kSelf =
    "<parameters><instance-parameter name=\"self\" transfer-ownership=\"none\"><type name=\"gint\"/>"
    "</instance-parameter></parameters>";
// One gint field, used to see whether sealing clears a record's or union's fields.
const std::string kField = "<field name=\"a\"><type name=\"gint\" c:type=\"gint\"/></field>";

// The C identifier is the name with an "n_" prefix; for example, method("keep") gives n_keep.
std::string method(const std::string& name) {
  return "<method name=\"" + name + "\" c:identifier=\"n_" + name + "\">" + kReturnNone + kSelf + "</method>";
}
std::string signal(const std::string& name) {
  return "<glib:signal name=\"" + name + "\">" + kReturnNone + "</glib:signal>";
}
// The GIR name and the C symbol are separate, so two functions both named f can be told apart by
// symbol.
std::string function(const std::string& name, const std::string& symbol) {
  return "<function name=\"" + name + "\" c:identifier=\"" + symbol + "\">" + kReturnNone + "</function>";
}

// Declares the core, c and glib XML namespaces plus one namespace ns at version 1.0. Parse
// failures are reported with EXPECT, but value() is still called afterwards.
GIRInfo info(const std::string& ns, const std::string& body) {
  const std::string xml =
      "<repository xmlns=\"http://www.gtk.org/introspection/core/1.0\" "
      "xmlns:c=\"http://www.gtk.org/introspection/c/1.0\" xmlns:glib=\"http://www.gtk.org/introspection/glib/1.0\">"
      "<namespace name=\"" + ns + "\" version=\"1.0\">" + body + "</namespace></repository>";
  auto doc = corvane::gir::parseXml(xml, "filter.gir");
  EXPECT_TRUE(doc.ok()) << doc.error();
  // The alias map is built from the whole document and shared with parseGIRDocument.
  auto aliases = std::make_shared<const corvane::gir::AliasMap>(corvane::gir::documentListAliases(doc.value()));
  auto parsed = toGIRInfo(parseGIRDocument(aliases, *doc.value().root));
  EXPECT_TRUE(parsed.ok()) << parsed.error();
  return parsed.value();
}

// Gives seven distinct names: S, U, O, I, J, f and gone. f appears twice, with symbols first and
// then second.
GIRInfo mainInfo() {
  return info("N",
              "<record name=\"S\">" + kField + method("keep") + method("drop") + "</record>"
              "<union name=\"U\">" + kField + method("keep") + method("drop") + "</union>"
              "<class name=\"O\" glib:get-type=\"o_get_type\" glib:type-name=\"O\">" + method("drop") +
              method("keep") + signal("drop") + signal("keep") + "</class>"
              "<interface name=\"I\">" + method("drop") + method("keep") + signal("drop") + "</interface>"
              "<interface name=\"J\"/>" +
              function("f", "first") + function("f", "second") + function("gone", "gone"));
}

// Throws if N.name is absent, and assumes the entry is of kind A, because the result of as<A>() is
// dereferenced without a check.
template <class A>
const auto& entry(const std::map<Name, API>& apis, const std::string& name) {
  return apis.at(Name{"N", name}).as<A>()->value;
}

std::vector<std::string> methodNames(const std::vector<corvane::gir::Method>& ms) {
  std::vector<std::string> out;
  for (const auto& m : ms) out.push_back(m.methodName.name);
  return out;
}

std::vector<std::string> signalNames(const std::vector<corvane::gir::Signal>& ss) {
  std::vector<std::string> out;
  for (const auto& s : ss) out.push_back(s.sigName);
  return out;
}

// A null name gives AllocationOpUnknown; any other name gives a named operation.
AllocationInfo alloc(const char* calloc, const char* copy, const char* free) {
  const auto op = [](const char* f) -> corvane::gir::AllocationOp {
    if (!f) return AllocationOpUnknown{};
    return AllocationOpNamed{f};
  };
  return AllocationInfo{op(calloc), op(copy), op(free)};
}

using Names = std::vector<std::string>;

TEST(Filter, DefaultOverridesKeepEverythingAndLaterDuplicatesWin) {
  // There are seven names, so one of the two f entries is dropped, and the one with symbol second
  // is kept. S keeps its methods in document order and its one field.
  const auto [main, deps] = filterAPIsAndDeps(defaultOverrides(), mainInfo(), {});
  EXPECT_TRUE(deps.empty());
  EXPECT_EQ(main.size(), 7u);
  EXPECT_EQ(entry<APIFunction>(main, "f").fnSymbol, "second");
  EXPECT_EQ(methodNames(entry<APIStruct>(main, "S").structMethods), (Names{"keep", "drop"}));
  EXPECT_EQ(entry<APIStruct>(main, "S").structFields.size(), 1u);
}

// ignoredAPIs removes N.gone, while Other.S leaves N.S alone. Each "drop" member goes from S, U, O
// and I. Sealing clears S's fields but not U's, because U is a union.
TEST(Filter, IgnoredEntriesMembersAndSealedStructs) {
  Overrides o;
  o.ignoredAPIs = {Name{"N", "gone"}, Name{"Other", "S"}};
  // The gone entry also gets ignored members and a seal, but it is removed entirely anyway.
  for (const char* n : {"S", "U", "O", "I", "gone"}) o.ignoredElems[Name{"N", n}] = {"drop"};
  o.sealedStructs = {Name{"N", "S"}, Name{"N", "U"}, Name{"N", "gone"}};
  const auto [main, deps] = filterAPIsAndDeps(o, mainInfo(), {});
  EXPECT_FALSE(main.contains(Name{"N", "gone"}));
  EXPECT_EQ(methodNames(entry<APIStruct>(main, "S").structMethods), Names{"keep"});
  EXPECT_TRUE(entry<APIStruct>(main, "S").structFields.empty());
  // Sealing applies to structs only.
  EXPECT_EQ(methodNames(entry<APIUnion>(main, "U").unionMethods), Names{"keep"});
  EXPECT_EQ(entry<APIUnion>(main, "U").unionFields.size(), 1u);
  // One set names methods and signals alike.
  EXPECT_EQ(methodNames(entry<APIObject>(main, "O").objMethods), Names{"keep"});
  EXPECT_EQ(signalNames(entry<APIObject>(main, "O").objSignals), Names{"keep"});
  EXPECT_EQ(methodNames(entry<APIInterface>(main, "I").ifMethods), Names{"keep"});
  EXPECT_TRUE(entry<APIInterface>(main, "I").ifSignals.empty());
}

TEST(Filter, AllocationInfoIsMergedOperationByOperation) {
  // Merging goes operation by operation, and a known operation in the second argument replaces the
  // first's. For example, (c0, copy0, unknown) merged with (unknown, unknown, free1) gives (c0,
  // copy0, free1).
  EXPECT_EQ(mergeAllocationInfo(alloc("c0", "copy0", nullptr), alloc(nullptr, nullptr, "free1")),
            alloc("c0", "copy0", "free1"));
  EXPECT_EQ(mergeAllocationInfo(alloc("c0", "copy0", "f0"), alloc("c1", "copy1", "f1")), alloc("c1", "copy1", "f1"));

  Overrides o;
  for (const char* n : {"S", "U", "I", "J"}) o.allocInfo[Name{"N", n}] = alloc(nullptr, "copy", "free");
  // An interface takes the allocation info only with an ignored-members entry,
  // even one that names nothing it has.
  o.ignoredElems[Name{"N", "J"}] = {"nothing"};
  const auto [main, deps] = filterAPIsAndDeps(o, mainInfo(), {});
  EXPECT_EQ(entry<APIStruct>(main, "S").structAllocationInfo, alloc(nullptr, "copy", "free"));
  EXPECT_EQ(entry<APIUnion>(main, "U").unionAllocationInfo, alloc(nullptr, "copy", "free"));
  EXPECT_EQ(entry<APIInterface>(main, "I").ifAllocationInfo, corvane::gir::unknownAllocationInfo());
  EXPECT_EQ(entry<APIInterface>(main, "J").ifAllocationInfo, alloc(nullptr, "copy", "free"));
}

TEST(Filter, DependenciesEarlierWinsAndOverridesApplyByNamespace) {
  const GIRInfo d1 = info("D", function("f", "d1") + "<record name=\"S\">" + kField + "</record>");
  const GIRInfo d2 = info("D", function("f", "d2") + function("g", "d2"));
  const GIRInfo e = info("E", "<record name=\"S\">" + kField + "</record>");
  Overrides o;
  o.sealedStructs = {Name{"D", "S"}};
  o.ignoredAPIs = {Name{"N", "g"}};
  const auto [main, deps] = filterAPIsAndDeps(o, mainInfo(), {d1, d2, e});
  EXPECT_EQ(deps.size(), 4u);
  EXPECT_EQ(deps.at(Name{"D", "f"}).as<APIFunction>()->value.fnSymbol, "d1");
  EXPECT_EQ(deps.at(Name{"D", "g"}).as<APIFunction>()->value.fnSymbol, "d2");
  EXPECT_TRUE(deps.at(Name{"D", "S"}).as<APIStruct>()->value.structFields.empty());
  EXPECT_EQ(deps.at(Name{"E", "S"}).as<APIStruct>()->value.structFields.size(), 1u);
}

}  // namespace
