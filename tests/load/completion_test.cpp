// The typelib completion on its own: the branches that a full load never
// reaches (namespaces without a typelib in the map) and the whole completion
// over records read without it.
#include "load/completion.h"

#include <gtest/gtest.h>

#include "gir/interface.h"
#include "gir/object.h"
#include "gir/struct.h"
#include "load/loading.h"
#include "load_fixture.h"

using namespace corvane::load;
using namespace corvane::load::testing;
using corvane::gir::Name;
using corvane::gir::testing::parsed;

namespace {

// Parses a one-element interface named Model into namespace ns, splicing in any extra attributes,
// and wraps it as an interface entry under the parsed name.
APIEntry interfaceEntry(const std::string& ns, const std::string& attrs) {
  auto [name, iface] = parsed("<interface name=\"Model\" " + attrs + "/>", corvane::gir::parseInterface, ns);
  return {name, API{APIInterface{std::move(iface)}}};
}

// Parses a self-closing record of the given name into namespace ns, splicing in any extra
// attributes, and wraps it as a struct entry.
APIEntry structEntry(const std::string& ns, const std::string& name, const std::string& attrs) {
  auto [n, s] = parsed("<record name=\"" + name + "\" " + attrs + "/>", corvane::gir::parseStruct, ns);
  return {n, API{APIStruct{std::move(s)}}};
}

// A function whose C symbol is g_strdup and which returns none; the namespace it lands in is
// chosen when it is parsed.
const std::string kFunction =
    "<function name=\"f\" c:identifier=\"g_strdup\"><return-value transfer-ownership=\"none\">"
    "<type name=\"none\"/></return-value></function>";

}  // namespace

// The typelib map is empty and the C type lookup never finds anything. An interface without
// glib:get-type comes out with no prerequisites. One with a get-type function needs the
// namespace's typelib, so the call fails with the "fi" text.
TEST(Completion, InterfacePrerequisitesWithoutTypelib) {
  const CTypeLookup none = [](const std::string&) { return std::nullopt; };
  const APIEntry plain = fixInterfacePrerequisites({}, none, interfaceEntry("Foo", ""));
  EXPECT_TRUE(plain.second.as<APIInterface>()->value.ifPrerequisites.get().empty());
  EXPECT_EQ(fatalText([&] {
              fixInterfacePrerequisites({}, none, interfaceEntry("Foo", "glib:get-type=\"g_list_model_get_type\""));
            }),
            "fi: Typelib for \"Foo\" not loaded.");
}

TEST(Completion, StructBoxednessWithoutTypelib) {
  // Loads GLib 2.0, but its typelib is not put in the empty map that is passed to fixStructLayout.
  girRequire("GLib", "2.0");
  RecordCLayouts layouts;
  // GLib's variant is never boxed, and needs no typelib in the map for that.
  const APIEntry variant =
      fixStructLayout({}, layouts, structEntry("GLib", "Variant", "glib:get-type=\"g_variant_get_gtype\""));
  EXPECT_FALSE(variant.second.as<APIStruct>()->value.structIsBoxed.get());
  EXPECT_EQ(variant.second.as<APIStruct>()->value.structSize.get(), 0);
  // Without glib:get-type, Array is expected to be unboxed with a size of 16, and this needs no
  // typelib.
  const APIEntry array = fixStructLayout({}, layouts, structEntry("GLib", "Array", ""));
  EXPECT_FALSE(array.second.as<APIStruct>()->value.structIsBoxed.get());
  EXPECT_EQ(array.second.as<APIStruct>()->value.structSize.get(), 16);
  // The same record with a get-type function does need the typelib, so the call fails with the
  // "fsib" text naming GLib.
  EXPECT_EQ(fatalText([&] {
              fixStructLayout({}, layouts, structEntry("GLib", "Array", "glib:get-type=\"g_array_get_type\""));
            }),
            "fsib: Typelib for \"GLib\" not loaded.");
}

// A function in Foo with no typelib in the map fails, and the message puts the namespace in curly
// quotes.
TEST(Completion, ResolvabilityWithoutTypelib) {
  auto [fname, function] = parsed(kFunction, corvane::gir::parseFunction, "Foo");
  EXPECT_EQ(fatalText([&] { fixSymbolResolvability({}, false, {fname, API{APIFunction{function}}}); }),
            corvane::util::terrorText("Could not find typelib for \u201CFoo\u201D."));
  // An object without methods needs no typelib.
  auto [oname, object] =
      parsed("<class name=\"Thing\" glib:type-name=\"FooThing\" glib:get-type=\"foo_thing_get_type\"/>",
             corvane::gir::parseObject, "Foo");
  // The object has no methods, so this call succeeds with the empty map and its method list stays
  // empty.
  const APIEntry fixed = fixSymbolResolvability({}, true, {oname, API{APIObject{object}}});
  EXPECT_TRUE(fixed.second.as<APIObject>()->value.objMethods.empty());
}

// Runs fixupGIRInfo over Corvanefix records read by loadRawGIRInfo, so aliases and layouts are
// still unfilled. The map holds only the Corvanefix 1.0 typelib, and stderr is captured to check
// the warning about the missing symbol.
TEST(Completion, WholeCompletionOverRawRecords) {
  const std::string fixtures = std::string(CORVANE_FIXTURES) + "/typelib";
  setupTypelibSearchPath({CORVANE_FIXTURE_TYPELIB_DIR});
  GIRInfo fix = loadRawGIRInfo(false, "Corvanefix", std::string("1.0"), {fixtures});
  const TypelibMap typelibs{{"Corvanefix", girRequire("Corvanefix", "1.0")}};
  CTypeMap cTypes = fix.girCTypes;
  // Maps the C type GObject to GObject.Object, the name that Model's prerequisite is expected to
  // resolve to.
  cTypes.emplace("GObject", Name{"GObject", "Object"});
  ::testing::internal::CaptureStderr();
  // No dependency infos are passed in, and the second result is expected to be empty.
  const auto [done, deps] = fixupGIRInfo(typelibs, cTypes, true, fix, {});
  const std::string warnings = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(deps.empty());
  EXPECT_EQ(entryAs<APIInterface>(done, "Model").ifPrerequisites.get(), (std::vector<Name>{{"GObject", "Object"}}));
  EXPECT_TRUE(entryAs<APIStruct>(done, "Stamp").structIsBoxed.get());
  EXPECT_EQ(entryAs<APIUnion>(done, "Number").unionSize.get(), 8);
  // After completion, the function whose symbol is missing is marked false, and the warning quotes
  // its symbol corvanefix_missing.
  EXPECT_EQ(entryAs<APIFunction>(done, "missing").fnCallable.callableResolvable, false);
  EXPECT_NE(warnings.find("\u201Ccorvanefix_missing\u201D"), std::string::npos) << warnings;
  // Entries keep their names and order.
  ASSERT_EQ(done.girAPIs.size(), fix.girAPIs.size());
  // Compares names index by index, so a reordered or renamed entry fails even when the sizes
  // match.
  for (size_t i = 0; i < fix.girAPIs.size(); ++i) EXPECT_EQ(done.girAPIs[i].first, fix.girAPIs[i].first);
}
