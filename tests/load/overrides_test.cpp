/*
 * Checks how Overrides print and how mergeOverrides combines two of them. Sets and per-name
 * element sets are united. Where map keys clash, the left value wins. Fixup lists are joined left
 * then right. The package version is the right one's whenever it has one. The tests also show that
 * defaultOverrides leaves the other side unchanged, that merging is associative, that
 * mergeAllOverrides matches nesting merges from the right, and that argument order matters.
 */
#include "load/overrides.h"

#include <gtest/gtest.h>

#include "gir/gir_xml.h"

using namespace corvane::load;
using corvane::gir::AllocationInfo;
using corvane::gir::AllocationOpNamed;
using corvane::gir::AllocationOpUnknown;
using corvane::gir::Name;
using corvane::util::tshow;

namespace {

// Starts from unknownAllocationInfo and names only the given operations. For example,
// alloc("copyA", nullopt) keeps allocCalloc and allocFree as AllocationOpUnknown.
AllocationInfo alloc(std::optional<std::string> copy, std::optional<std::string> free) {
  AllocationInfo a = corvane::gir::unknownAllocationInfo();
  if (copy) a.allocCopy = AllocationOpNamed{*copy};
  if (free) a.allocFree = AllocationOpNamed{*free};
  return a;
}

// Distinct names let the merge tests see in which order the fixups end up.
GIRRule deleteNode(const std::string& n) { return GIRDeleteNode{{GIRNamed{GIRPlainName{n}}}}; }

// Two records that overlap in every field.
Overrides left() {
  Overrides o;
  o.ignoredElems[Name{"N", "T"}] = {"m"};
  o.ignoredAPIs = {Name{"N", "A"}};
  o.sealedStructs = {Name{"N", "S"}};
  o.allocInfo[Name{"N", "S"}] = alloc("copyA", std::nullopt);
  o.pkgConfigMap = {{"n", "left"}, {"l", "only-left"}};
  o.nsChooseVersion = {{"N", "1.0"}};
  o.girFixups = {deleteNode("a")};
  o.onlineDocsMap = {{"N", "https://left/"}};
  return o;
}

// Clashes with left() on N.T, N.S, key "n" and namespace N, and adds entries that left() lacks.
// Each merge rule therefore shows which side it keeps.
Overrides right() {
  Overrides o;
  o.ignoredElems[Name{"N", "T"}] = {"sig"};
  o.ignoredElems[Name{"N", "U"}] = {"x"};
  o.ignoredAPIs = {Name{"N", "B"}};
  o.sealedStructs = {Name{"N", "S"}, Name{"M", "S"}};
  o.allocInfo[Name{"N", "S"}] = alloc(std::nullopt, "freeB");
  o.pkgConfigMap = {{"n", "right"}};
  o.cabalPkgVersion = "2.0";
  o.nsChooseVersion = {{"N", "2.0"}, {"M", "3.0"}};
  o.girFixups = {deleteNode("b")};
  o.onlineDocsMap = {{"N", "https://right/"}};
  return o;
}

TEST(Overrides, DefaultTextualForm) {
  EXPECT_EQ(tshow(defaultOverrides()),
            "Overrides {ignoredElems = fromList [], ignoredAPIs = fromList [], sealedStructs = fromList [], "
            "allocInfo = fromList [], pkgConfigMap = fromList [], cabalPkgVersion = Nothing, "
            "nsChooseVersion = fromList [], girFixups = [], onlineDocsMap = fromList []}");
}

TEST(Overrides, FilledTextualForm) {
  Overrides o;
  o.ignoredElems[Name{"Gtk", "Widget"}] = {"show", "hide"};
  o.allocInfo[Name{"G", "S"}] = alloc("c", std::nullopt);
  o.cabalPkgVersion = "1.0";
  o.girFixups = {deleteNode("x")};
  // The ignored elements print sorted, "hide" before "show", whatever order they were given in.
  EXPECT_EQ(tshow(o),
            "Overrides {ignoredElems = fromList [(Name {namespace = \"Gtk\", name = \"Widget\"},fromList "
            "[\"hide\",\"show\"])], ignoredAPIs = fromList [], sealedStructs = fromList [], allocInfo = fromList "
            "[(Name {namespace = \"G\", name = \"S\"},AllocationInfo {allocCalloc = AllocationOpUnknown, "
            "allocCopy = AllocationOp \"c\", allocFree = AllocationOpUnknown})], pkgConfigMap = fromList [], "
            "cabalPkgVersion = Just \"1.0\", nsChooseVersion = fromList [], girFixups = [GIRDeleteNode "
            "[GIRNamed (GIRPlainName \"x\")]], onlineDocsMap = fromList []}");
}

TEST(Overrides, MergeRules) {
  const Overrides m = mergeOverrides(left(), right());
  const std::map<Name, std::set<std::string>> elems{{Name{"N", "T"}, {"m", "sig"}}, {Name{"N", "U"}, {"x"}}};
  EXPECT_EQ(m.ignoredElems, elems);
  EXPECT_EQ(m.ignoredAPIs, (std::set<Name>{{"N", "A"}, {"N", "B"}}));
  EXPECT_EQ(m.sealedStructs, (std::set<Name>{{"M", "S"}, {"N", "S"}}));
  // The left record's allocation info as a whole: its free stays unknown.
  EXPECT_EQ(m.allocInfo.at(Name{"N", "S"}), alloc("copyA", std::nullopt));
  // On "n", left's "left" beats "right"; "l" exists only on the left and is kept.
  EXPECT_EQ(m.pkgConfigMap, (std::map<std::string, std::string>{{"l", "only-left"}, {"n", "left"}}));
  // Left's N 1.0 beats right's 2.0, and right's M 3.0 is added.
  EXPECT_EQ(m.nsChooseVersion, (std::map<std::string, std::string>{{"M", "3.0"}, {"N", "1.0"}}));
  // Fixups are concatenated, left's first.
  EXPECT_EQ(m.girFixups, (std::vector<GIRRule>{deleteNode("a"), deleteNode("b")}));
  EXPECT_EQ(m.onlineDocsMap.at("N"), "https://left/");
}

TEST(Overrides, PackageVersionIsTheRightOnesWhenPresent) {
  Overrides a, b;
  EXPECT_EQ(mergeOverrides(a, b).cabalPkgVersion, std::nullopt);
  b.cabalPkgVersion = "b";
  EXPECT_EQ(mergeOverrides(a, b).cabalPkgVersion, "b");
  a.cabalPkgVersion = "a";
  // When both sides have a version, the right one wins.
  EXPECT_EQ(mergeOverrides(a, b).cabalPkgVersion, "b");
  EXPECT_EQ(mergeOverrides(a, Overrides{}).cabalPkgVersion, "a");
}

TEST(Overrides, IdentityAssociativityAndListMerge) {
  const Overrides l = left(), r = right();
  EXPECT_EQ(mergeOverrides(defaultOverrides(), l), l);
  EXPECT_EQ(mergeOverrides(l, defaultOverrides()), l);
  Overrides third;
  third.pkgConfigMap = {{"n", "third"}, {"t", "t"}};
  third.girFixups = {deleteNode("c")};
  third.cabalPkgVersion = "3.0";
  EXPECT_EQ(mergeOverrides(mergeOverrides(l, r), third), mergeOverrides(l, mergeOverrides(r, third)));
  // An empty list gives defaultOverrides.
  EXPECT_EQ(mergeAllOverrides({l, r, third}), mergeOverrides(l, mergeOverrides(r, third)));
  EXPECT_EQ(mergeAllOverrides({}), defaultOverrides());
  // Left wins on clashes, so swapping the arguments changes the result.
  EXPECT_NE(mergeOverrides(l, r), mergeOverrides(r, l));
}

}  // namespace
