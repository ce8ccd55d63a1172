#include "gen/moved_items.h"

#include <gtest/gtest.h>

#include "gen/fixup_builders.h"

namespace corvane::gen {
// A namespace of its own keeps the file's names apart from those of the other
// files of its unity batch.
namespace moved_items_test {
namespace {

using namespace testing;

TEST(DropMovedItems, DropsMovedFunctionsAndMethods) {
  EXPECT_FALSE(dropMovedItems(functionAPI(callable({}), "Other.f")).has_value());
  ASSERT_TRUE(dropMovedItems(functionAPI(callable({}))).has_value());

  Method moved = method("b", callable({}));
  moved.methodMovedTo = "Other.b";
  const std::vector<Method> methods = {method("a", callable({})), moved, method("c", callable({}))};
  const std::vector<Method> kept = {method("a", callable({})), method("c", callable({}))};

  gir::Object o = objectRecord();
  o.objMethods = methods;
  EXPECT_EQ(as<load::APIObject>(*dropMovedItems(load::APIObject{o})).objMethods, kept);
  gir::Interface i = interfaceRecord();
  i.ifMethods = methods;
  EXPECT_EQ(as<load::APIInterface>(*dropMovedItems(load::APIInterface{i})).ifMethods, kept);
  gir::Struct s = structRecord();
  s.structMethods = methods;
  EXPECT_EQ(as<load::APIStruct>(*dropMovedItems(load::APIStruct{s})).structMethods, kept);
  gir::Union u = unionRecord();
  u.unionMethods = methods;
  EXPECT_EQ(as<load::APIUnion>(*dropMovedItems(load::APIUnion{u})).unionMethods, kept);
}

TEST(DropDuplicatedFields, KeepsTheFirstFlagsMemberOfEachName) {
  auto member = [](std::string name, int64_t value) { return gir::EnumerationMember{name, value, "C_" + name, {}}; };
  const gir::Enumeration e{{member("a", 1), member("b", 2), member("a", 4)}, std::nullopt, std::nullopt, {}, "T", 4,
                           std::nullopt};
  const auto [name, api] = dropDuplicatedFields(Name{"T", "F"}, load::APIFlags{gir::Flags{e}});
  EXPECT_EQ(name, (Name{"T", "F"}));
  EXPECT_EQ(as<load::APIFlags>(api).enumeration.enumMembers,
            (std::vector<gir::EnumerationMember>{member("a", 1), member("b", 2)}));
  // Enumerations keep their members.
  EXPECT_EQ(as<load::APIEnum>(dropDuplicatedFields(Name{"T", "E"}, load::APIEnum{e}).second), e);
}

}  // namespace
}  // namespace moved_items_test
}  // namespace corvane::gen
