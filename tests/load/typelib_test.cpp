// Typelib access through the default repository, on the system's GLib,
// GObject and Gio typelibs. Each test runs in its own process (CTest), since
// the search path and the loaded typelibs are process-wide.
#include "load/typelib.h"

#include <girepository.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "load_fixture.h"
#include "util/show.h"

using corvane::load::FieldInfo;
using corvane::load::Typelib;
namespace load = corvane::load;
using corvane::load::testing::fatalText;

namespace {

// Copies at most n entries from the front of the default repository's search path into strings,
// stopping early when the list runs out, so a shorter path gives a shorter vector.
std::vector<std::string> searchPathFront(size_t n) {
  std::vector<std::string> out;
  for (GSList* l = g_irepository_get_search_path(); l && out.size() < n; l = l->next)
    out.push_back(static_cast<const char*>(l->data));
  return out;
}

// A null value removes the variable; any other value replaces it, since the overwrite flag passed
// to setenv is 1.
void setEnv(const char* name, const char* value) {
  if (value) {
    ::setenv(name, value, 1);
  } else {
    ::unsetenv(name);
  }
}

}  // namespace

// Each directory is prepended in turn, so the last one given ends up first: a then b reads b, a
// from the front.
TEST(TypelibSearchPath, DirectoriesArePrependedInOrder) {
  load::setupTypelibSearchPath({"/corvane/a", "/corvane/b"});
  EXPECT_EQ(searchPathFront(2), (std::vector<std::string>{"/corvane/b", "/corvane/a"}));
}

// With no directories and the variable unset, the call adds nothing, so the first 100 entries
// match those taken before it.
TEST(TypelibSearchPath, EmptyListReadsTheVariable) {
  setEnv("CORVANE_TYPELIB_SEARCH_PATH", nullptr);
  const auto before = searchPathFront(100);
  load::setupTypelibSearchPath({});
  EXPECT_EQ(searchPathFront(100), before);

  // The variable is split at colons and each part prepended in order, so /corvane/x:/corvane/y
  // puts y in front of x.
  setEnv("CORVANE_TYPELIB_SEARCH_PATH", "/corvane/x:/corvane/y");
  load::setupTypelibSearchPath({});
  EXPECT_EQ(searchPathFront(2), (std::vector<std::string>{"/corvane/y", "/corvane/x"}));

  // Empty entries are skipped; relative ones stay.
  for (const char* value : {"", ":", "/corvane/e::rel:"}) {
    // Neither the empty value nor the lone colon adds anything; the last value adds /corvane/e and
    // then rel, so the front reads rel, /corvane/e, then the /corvane/y left by the earlier call.
    setEnv("CORVANE_TYPELIB_SEARCH_PATH", value);
    load::setupTypelibSearchPath({});
  }
  EXPECT_EQ(searchPathFront(3), (std::vector<std::string>{"rel", "/corvane/e", "/corvane/y"}));

  // A non-empty list never reads the variable.
  setEnv("CORVANE_TYPELIB_SEARCH_PATH", "/corvane/ignored");
  // Only /corvane/z is added ahead of rel; /corvane/ignored never appears on the path.
  load::setupTypelibSearchPath({"/corvane/z"});
  EXPECT_EQ(searchPathFront(2), (std::vector<std::string>{"/corvane/z", "rel"}));
  // The variable ends unset, as it was before the test set it.
  setEnv("CORVANE_TYPELIB_SEARCH_PATH", nullptr);
}

TEST(InstalledTypelibRequire, LoadsAndPrintsAsNamespaceDashVersion) {
  // girRequire loads the typelib into the default repository and returns its namespace, its
  // version and a non-null pointer to it.
  const Typelib glib = load::girRequire("GLib", "2.0");
  const Typelib gobject = load::girRequire("GObject", "2.0");
  EXPECT_EQ(glib.typelibNamespace, "GLib");
  EXPECT_EQ(glib.typelibVersion, "2.0");
  EXPECT_NE(glib._typelibPtr, nullptr);
  // tshow prints a typelib as namespace-dash-version, a vector in brackets with commas and no
  // spaces, and an engaged optional with a Just prefix.
  EXPECT_EQ(corvane::util::tshow(gobject), "GObject-2.0");
  EXPECT_EQ(corvane::util::tshow(std::vector<Typelib>{glib, gobject}), "[GLib-2.0,GObject-2.0]");
  EXPECT_EQ(corvane::util::tshow(std::optional<Typelib>(glib)), "Just GLib-2.0");
}

TEST(InstalledTypelibRequire, MissingTypelibEndsTheRun) {
  // The name holds a double quote, which the message shows escaped with a backslash inside its own
  // quotes.
  const std::string text = fatalText([] { load::girRequire("NoSuch\"Lib", "1.0"); });
  const std::string head = "Could not load typelib for \"NoSuch\\\"Lib\" version \"1.0\".\nError was: ";
  EXPECT_EQ(text.substr(0, head.size()), head);
  // The name must occur at least twice, in the fixed head and again in the repository's error text
  // after it, so its first and last positions differ.
  EXPECT_NE(text.find("NoSuch"), text.rfind("NoSuch")) << "the library's message follows: " << text;
}

TEST(InstalledTypelibSymbols, ResolvabilityAndGTypes) {
  const Typelib glib = load::girRequire("GLib", "2.0");
  const Typelib gobject = load::girRequire("GObject", "2.0");
  // g_strdup resolves in the library GLib names; the made-up symbol resolves nowhere, which gives
  // false rather than ending the run.
  EXPECT_TRUE(load::girIsSymbolResolvable(glib, "g_strdup"));
  EXPECT_FALSE(load::girIsSymbolResolvable(glib, "corvane_no_such_symbol"));

  // girLoadGType finds the named get_type function and calls it, so the object type it returns
  // matches G_TYPE_OBJECT as registered in this process.
  const load::GType object = load::girLoadGType(gobject, "g_object_get_type");
  const load::GType dateTime = load::girLoadGType(glib, "g_date_time_get_type");
  const load::GType plugin = load::girLoadGType(gobject, "g_type_plugin_get_type");
  EXPECT_EQ(object, G_TYPE_OBJECT);
  // GDateTime and the G_TYPE_BOXED root count as boxed; an object type and the plugin interface do
  // not.
  EXPECT_TRUE(load::gtypeIsBoxed(dateTime));
  EXPECT_FALSE(load::gtypeIsBoxed(object));
  EXPECT_FALSE(load::gtypeIsBoxed(plugin));
  EXPECT_TRUE(load::gtypeIsBoxed(G_TYPE_BOXED));
  // gtypeIsA asks whether the first type descends from the second: GInitiallyUnowned derives from
  // GObject, not the other way round.
  EXPECT_TRUE(load::gtypeIsA(G_TYPE_INITIALLY_UNOWNED, object));
  EXPECT_FALSE(load::gtypeIsA(object, G_TYPE_INITIALLY_UNOWNED));

  // Unlike girIsSymbolResolvable, girLoadGType ends the run on a symbol that does not resolve,
  // naming the namespace as GLib-2.0.
  EXPECT_EQ(fatalText([&] { load::girLoadGType(glib, "corvane_nope_get_type"); }),
            "Could not resolve symbol \"corvane_nope_get_type\" in namespace \"GLib-2.0\"");
}

TEST(InstalledTypelibLayout, StructsAndUnions) {
  load::girRequire("GLib", "2.0");
  // GArray takes 16 bytes: data at offset 0 flagged true and len at offset 8 flagged false, which
  // holds with 8-byte pointers.
  const auto [arraySize, arrayFields] = load::girStructFieldInfo("GLib", "Array");
  EXPECT_EQ(arraySize, 16);
  EXPECT_EQ(arrayFields, (std::map<std::string, FieldInfo>{{"data", {0, true}}, {"len", {8, false}}}));

  // A struct without fields.
  const auto [variantSize, variantFields] = load::girStructFieldInfo("GLib", "Variant");
  // A field-less struct gives size 0 and an empty map rather than ending the run.
  EXPECT_EQ(variantSize, 0);
  EXPECT_TRUE(variantFields.empty());

  const auto [mutexSize, mutexFields] = load::girUnionFieldInfo("GLib", "Mutex");
  // The GMutex union overlays its members, so both i and p sit at offset 0, and the whole takes 8
  // bytes.
  EXPECT_EQ(mutexSize, 8);
  EXPECT_EQ(mutexFields, (std::map<std::string, FieldInfo>{{"i", {0, false}}, {"p", {0, true}}}));
}

TEST(InstalledTypelibLayout, UnknownOrMismatchedEntriesEndTheRun) {
  load::girRequire("GObject", "2.0");
  // A name missing from the namespace ends the run with the same message for structs and unions.
  EXPECT_EQ(fatalText([] { load::girStructFieldInfo("GLib", "NoSuchThing"); }), "Could not find GLib::NoSuchThing");
  EXPECT_EQ(fatalText([] { load::girUnionFieldInfo("GLib", "NoSuchThing"); }), "Could not find GLib::NoSuchThing");
  // An entry of the wrong kind names what the typelib holds instead: GObject::Object is an object,
  // GLib::Array a struct.
  EXPECT_EQ(fatalText([] { load::girStructFieldInfo("GObject", "Object"); }),
            "Expected a struct for GObject::Object in the typelib, found: object");
  EXPECT_EQ(fatalText([] { load::girUnionFieldInfo("GLib", "Array"); }),
            "Expected a union for GLib::Array in the typelib, found: struct");
}

// The fixture's typelib names libgio and a library that does not exist; the
// first is opened, the second ends the run with the loader's reason.
TEST(TypelibRequire, ALibraryThatDoesNotLoadEndsTheRun) {
  // The fixture directory is prepended so that Corvanenolib-1.0 is found there; the message ends
  // with the dynamic loader's own error text.
  load::setupTypelibSearchPath({CORVANE_FIXTURE_TYPELIB_DIR});
  EXPECT_EQ(fatalText([] { load::girRequire("Corvanenolib", "1.0"); }),
            "Could not load the shared library \"libcorvane-missing.so.0\" of the typelib \"Corvanenolib-1.0\": "
            "libcorvane-missing.so.0: cannot open shared object file: No such file or directory");
}

// A typelib that names no shared library stands for the program itself.
TEST(InstalledTypelibRequire, ATypelibWithoutLibrariesLoads) {
  // The symbol resolves though the typelib names no library, because lookup goes to the running
  // program, which is linked against GLib here.
  const Typelib xlib = load::girRequire("xlib", "2.0");
  EXPECT_TRUE(load::girIsSymbolResolvable(xlib, "g_strdup"));
}

// What the layout takes from a field's c:type: a scalar's width, and the
// width of a fixed-size array's elements by the c:type of its elements (an
// array held through a pointer is a pointer, whatever they are).
TEST(FieldCShape, IntegersAndTheElementsOfFixedSizeArraysAtTheirCTypesWidth) {
  using corvane::gir::BasicType;
  // Builds a C array of guint with the given fixed size; a negative size means no fixed length,
  // and the rows use it for an array held through a pointer.
  const auto guintArray = [](int64_t fixedSize) {
    return corvane::gir::Type(corvane::gir::TCArray{false, fixedSize, -1, corvane::gir::basic(BasicType::TUInt)});
  };
  struct Row {
    corvane::gir::Type type;
    std::optional<std::string> cType;
    std::optional<std::string> elementCType;
    std::optional<BasicType> cInteger;
  };
  // Each row gives the GIR type, the field's c:type, the element c:type and the integer
  // fieldCShape should report, none where the c:type changes nothing: unsigned int on a guint is
  // already its width, GType* on a fixed array counts a pointer level, guint32 elements match
  // guint's width, and GType elements behind a pointer are read as a pointer.
  const Row rows[] = {
      {corvane::gir::basic(BasicType::TUInt), "GType", std::nullopt, BasicType::TGType},
      {corvane::gir::basic(BasicType::TUInt8), "mode_t", std::nullopt, BasicType::TUInt32},
      {corvane::gir::basic(BasicType::TUInt), "unsigned int", std::nullopt, std::nullopt},
      {guintArray(3), std::nullopt, "GType", BasicType::TGType},
      {guintArray(3), "GType", std::nullopt, BasicType::TGType},
      {guintArray(3), "GType*", std::nullopt, std::nullopt},
      {guintArray(3), std::nullopt, "guint32", std::nullopt},
      {guintArray(-1), "GType*", "GType", std::nullopt},
  };
  for (const Row& row : rows) {
    // The aggregate sets the field's other members; both c:types are assigned after it, since each
    // row has its own.
    corvane::gir::Field f{"f", true, row.type, false, std::nullopt, int64_t{0}, {}, {}, std::nullopt};
    f.fieldCType = row.cType;
    f.fieldElementCType = row.elementCType;
    // A failure names the row by its type and both c:types, with - for an absent one.
    EXPECT_EQ(load::fieldCShape(f).cInteger, row.cInteger)
        << corvane::util::tshow(row.type) << " " << row.cType.value_or("-") << " / " << row.elementCType.value_or("-");
  }
}
