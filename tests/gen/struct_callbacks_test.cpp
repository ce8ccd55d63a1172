/*
 * Tests for how callback-typed struct fields are named, pulled out as callbacks of their own, and
 * retyped in their structs. fieldCallbackName joins the struct name, the camel-cased field name
 * and "FieldCallback". extractCallbacksInStruct gives one (name, APICallback) pair for each field
 * that holds a callback. fixAPIStructs points each such field's type at that name. The tests share
 * one struct from withCallbackFields, and the names they expect are the ones fieldCallbackName
 * builds.
 */
#include "gen/struct_callbacks.h"

#include <gtest/gtest.h>

#include "gen/fixup_builders.h"

namespace corvane::gen {
// A namespace of its own keeps the file's names apart from those of the other
// files of its unity batch.
namespace struct_callbacks_test {
namespace {

using namespace testing;

// ---- Field callbacks ----------------------------------------------------------------------

TEST(FieldCallbackName, JoinsStructFieldAndSuffix) {
  // These cases trace underscore handling: the doubled underscore in "foo__bar" leaves one between
  // Foo and Bar, a leading or trailing one stays where it is, and an empty field name still gets
  // the "_" before the suffix.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"get_preferred_width", "WidgetClassGetPreferredWidthFieldCallback"},
      {"foo__bar", "WidgetClassFoo_BarFieldCallback"},
      {"_x", "WidgetClass_XFieldCallback"},
      {"x_", "WidgetClassX_FieldCallback"},
      {"", "WidgetClass_FieldCallback"},
  };
  for (const auto& [fieldName, name] : cases)
    EXPECT_EQ(fieldCallbackName(Name{"Gtk", "WidgetClass"}, fieldName), (Name{"Gtk", name})) << fieldName;
}

// A struct whose first and third fields hold callbacks.
gir::Struct withCallbackFields() {
  // The two callbacks take different argument types, so swapping the first and third entries would
  // make the comparisons below fail.
  const gir::Callback first = callbackRecord(callable({arg(kInt)}));
  const gir::Callback third = callbackRecord(callable({arg(kPtr)}));
  // The middle field has no callback, so the struct tests both that such fields are skipped and
  // that field order is kept.
  return structRecord({field("get_size", kPtr, first), field("size", kInt), field("destroy", kPtr, third)});
}

TEST(ExtractCallbacksInStruct, OneEntryPerCallbackFieldInFieldOrder) {
  const gir::Struct s = withCallbackFields();
  // The second item of each pair is an API value that holds the field's callback record, checked
  // by comparing it with fieldCallback itself.
  const auto entries = extractCallbacksInStruct(Name{"Gtk", "Thing"}, load::APIStruct{s});
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].first, (Name{"Gtk", "ThingGetSizeFieldCallback"}));
  EXPECT_EQ(as<load::APICallback>(entries[0].second), *s.structFields[0].fieldCallback);
  EXPECT_EQ(entries[1].first, (Name{"Gtk", "ThingDestroyFieldCallback"}));
  EXPECT_EQ(as<load::APICallback>(entries[1].second), *s.structFields[2].fieldCallback);

  // An ignored struct yields nothing; forced visible it yields its callbacks.
  gir::Struct classStruct = withCallbackFields();
  classStruct.gtypeStructFor = Name{"Gtk", "Thing"};
  EXPECT_TRUE(extractCallbacksInStruct(Name{"Gtk", "ThingClass"}, load::APIStruct{classStruct}).empty());
  // Forcing visibility overrides the class-struct test above, and then both callbacks come out
  // again.
  classStruct.structForceVisible = true;
  EXPECT_EQ(extractCallbacksInStruct(Name{"Gtk", "ThingClass"}, load::APIStruct{classStruct}).size(), 2u);

  // Unions are never looked into.
  const gir::Union u = unionRecord(withCallbackFields().structFields);
  // The union is built from the same callback-bearing fields, so the empty result comes from it
  // being a union, not from missing callbacks.
  EXPECT_TRUE(extractCallbacksInStruct(Name{"Gtk", "U"}, load::APIUnion{u}).empty());
}

TEST(FixAPIStructs, RetypesCallbackFieldsOfEveryStructOnly) {
  // Unlike extraction, retyping happens whether or not the struct is ignored, so both cases must
  // give the same fields.
  for (bool ignored : {false, true}) {
    gir::Struct s = withCallbackFields();
    if (ignored) s.gtypeStructFor = Name{"Gtk", "Thing"};
    const auto [name, api] = fixAPIStructs(Name{"Gtk", "ThingClass"}, load::APIStruct{s});
    EXPECT_EQ(name, (Name{"Gtk", "ThingClass"}));
    const auto& fields = as<load::APIStruct>(api).structFields;
    ASSERT_EQ(fields.size(), 3u);
    // The new interface type is named after the struct passed in (ThingClass), not after the type
    // it is the class struct for.
    EXPECT_EQ(fields[0].fieldType, gir::interfaceType("Gtk", "ThingClassGetSizeFieldCallback"));
    EXPECT_EQ(fields[1].fieldType, kInt);
    EXPECT_EQ(fields[2].fieldType, gir::interfaceType("Gtk", "ThingClassDestroyFieldCallback"));
    // Only fieldType changes: the callback record and the field name stay as they were.
    EXPECT_EQ(fields[0].fieldCallback, s.structFields[0].fieldCallback);
    EXPECT_EQ(fields[0].fieldName, "get_size");
  }
  const gir::Union u = unionRecord(withCallbackFields().structFields);
  // The union's callback field keeps its pointer type, because unions are left untouched.
  EXPECT_EQ(as<load::APIUnion>(fixAPIStructs(Name{"Gtk", "U"}, load::APIUnion{u}).second).unionFields[0].fieldType,
            kPtr);
}

}  // namespace
}  // namespace struct_callbacks_test
}  // namespace corvane::gen
