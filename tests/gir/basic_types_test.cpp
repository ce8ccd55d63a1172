/*
 * Tests tshow's rendering of types and names in Haskell show syntax, and the ordering of names,
 * types and basic types.
 */
#include "gir/basic_types.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace corvane::gir;
using corvane::util::tshow;

namespace {
Type listOf(Type t) { return TGList{std::move(t)}; }
}  // namespace

TEST(TypeForms, Table) {
  // Each form puts nested arguments and negative numbers in parentheses, so the -1 length index of
  // a zero-terminated array prints as (-1).
  const std::vector<std::pair<Type, std::string>> cases = {
      {basic(BasicType::TUTF8), "TBasicType TUTF8"},
      {TCArray{true, -1, -1, basic(BasicType::TUInt8)}, "TCArray True (-1) (-1) (TBasicType TUInt8)"},
      {TCArray{false, 4, 2, basic(BasicType::TInt)}, "TCArray False 4 2 (TBasicType TInt)"},
      {TCArray{true, 0, -1, basic(BasicType::TPtr)}, "TCArray True 0 (-1) (TBasicType TPtr)"},
      {listOf(basic(BasicType::TPtr)), "TGList (TBasicType TPtr)"},
      {TGHash{basic(BasicType::TUTF8), interfaceType("GObject", "Object")},
       "TGHash (TBasicType TUTF8) (TInterface (Name {namespace = \"GObject\", name = \"Object\"}))"},
      {TGClosure{}, "TGClosure Nothing"},
      {TGClosure{interfaceType("Gtk", "Callback")},
       "TGClosure (Just (TInterface (Name {namespace = \"Gtk\", name = \"Callback\"})))"},
      {TByteArray{}, "TByteArray"},
      {listOf(listOf(basic(BasicType::TUTF8))), "TGList (TGList (TBasicType TUTF8))"},
      {TGArray{TError{}}, "TGArray TError"},
      {basic(BasicType::Tsocklen_t), "TBasicType Tsocklen_t"},
  };
  for (const auto& [type, form] : cases) EXPECT_EQ(tshow(type), form);
}

TEST(NameForms, QuotingAndLists) {
  EXPECT_EQ(tshow(Name{"GLib", "List"}), "Name {namespace = \"GLib\", name = \"List\"}");
  EXPECT_EQ(tshow(Alias{Name{"GLib", "List"}}), "Alias (Name {namespace = \"GLib\", name = \"List\"})");
  // Lists are printed with commas and no spaces.
  EXPECT_EQ(tshow(std::vector<Name>{{"A", "B"}, {"A", "C"}}),
            "[Name {namespace = \"A\", name = \"B\"},Name {namespace = \"A\", name = \"C\"}]");
  // é is code point 233, written as a decimal escape followed by \& so that the next digit 1 is
  // not read as part of the escape.
  EXPECT_EQ(tshow(Name{"N", "caf\u00E91"}), "Name {namespace = \"N\", name = \"caf\\233\\&1\"}");
  EXPECT_EQ(tshow(Name{"N", "a\"b"}), "Name {namespace = \"N\", name = \"a\\\"b\"}");
  EXPECT_EQ(tshow(Transfer::TransferEverything), "TransferEverything");
}

TEST(Ordering, NamesAndTypes) {
  std::vector<Name> names = {{"GObject", "Object"}, {"GLib", "List"}, {"Gtk", "Widget"}, {"GLib", "Error"},
                             {"GLib", "list"}};
  // Names sort by namespace and then by name, comparing bytes, so uppercase List comes before
  // lowercase list.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<Name>{{"GLib", "Error"}, {"GLib", "List"}, {"GLib", "list"}, {"GObject", "Object"},
                                      {"Gtk", "Widget"}}));
  // An empty namespace sorts before any other.
  EXPECT_LT((Name{"", "Z"}), (Name{"A", "A"}));
  // Types of different kinds compare by kind first, with TBasicType before TError and TGClosure
  // before TInterface; within one kind the fields decide, and a closure with no type comes before
  // one with a type.
  EXPECT_LT(Type(basic(BasicType::Tuid_t)), Type(TError{}));
  EXPECT_LT(Type(TGClosure{}), Type(interfaceType("", "")));
  EXPECT_LT(Type(TCArray{false, 1, 1, basic(BasicType::TInt)}), Type(TCArray{false, 1, 1, basic(BasicType::TUInt)}));
  EXPECT_LT(Type(TGClosure{}), Type(TGClosure{basic(BasicType::TInt)}));
  EXPECT_LT(BasicType::TSize, BasicType::TSSize);
  EXPECT_EQ(Type(listOf(basic(BasicType::TInt))), Type(listOf(basic(BasicType::TInt))));
}
