// Installed entries whose GIR types disagree with their C types, generated as
// C sees them: each row names a module of a namespace and text it must (or
// must not) hold.
#include <gtest/gtest.h>

#include <sstream>

#include "codegen/module_path.h"
#include "gen/callable_fixture.h"
#include "gen/driver.h"
#include "gen/module_fixture.h"

namespace corvane::gen {
namespace {

using namespace module_testing;
using callable_testing::loadNamespace;

// One check inside a generated namespace: the module at a dotted path must contain every present
// string as a substring and none of the absent ones.
struct Expectation {
  const char* label;
  const char* module;  // the path under the namespace, "Structs.ByteArray"
  std::vector<std::string> present;
  std::vector<std::string> absent;
  // Makes gtest print only the label when it names a failing parameter.
  friend void PrintTo(const Expectation& e, std::ostream* os) { *os << e.label; }
};

// Groups the rows of one namespace and version, so each test instance loads and generates that
// namespace once and then runs all of its rows.
struct NamespaceRows {
  const char* ns;
  const char* version;
  std::vector<Expectation> rows;
  // Prints, for example, "GLib-2.0" as the parameter name.
  friend void PrintTo(const NamespaceRows& n, std::ostream* os) { *os << n.ns << "-" << n.version; }
};

// Walks the dotted path one part at a time: "Structs.ByteArray" looks up "Structs" in top's
// submodules and then "ByteArray" in that entry's submodules, while an empty path returns top
// itself. at() throws on an unknown part, so a mistyped path makes the test fail rather than
// search an empty module.
const ModuleInfo& submodule(const ModuleInfo& top, const std::string& path) {
  const ModuleInfo* m = &top;
  std::istringstream parts(path);
  // &* dereferences the stored submodule entry and takes a plain pointer to the ModuleInfo, so
  // that the next part is looked up from there.
  for (std::string part; std::getline(parts, part, '.');) m = &*m->submodules.at(part);
  return *m;
}

class InstalledCReading : public testing::TestWithParam<NamespaceRows> {};

// Generates the main namespace as a module tree rooted at the namespace's module path, then checks
// each row against the full text of its submodule.
TEST_P(InstalledCReading, ModulesHoldWhatCSees) {
  const NamespaceRows& n = GetParam();
  const auto loaded = loadNamespace(n.ns, n.version);
  // genCode is given every loaded entry (loaded.all), while the callback generates modules only
  // for loaded.main.
  const ModuleInfo top = codegen::genCode(testConfig(n.ns), loaded.all, codegen::toModulePath(n.ns),
                                          [&](CodeGen& cg) { genModule(cg, loaded.main); });
  for (const Expectation& e : n.rows) {
    const std::string code = text(submodule(top, e.module));
    for (const std::string& p : e.present) EXPECT_TRUE(contains(code, p)) << e.label << ": lacks " << p;
    for (const std::string& a : e.absent) EXPECT_FALSE(contains(code, a)) << e.label << ": holds " << a;
  }
}

// Each Values entry becomes one test instance. The absent strings rule out the other reading of
// the same entry, such as ByteArray data read as a Word8 instead of a Ptr Word8. The trailing
// space in "copyBytes 8 " and the newline in "callocBytes 8\n" keep them from matching inside a
// longer number such as 80.
INSTANTIATE_TEST_SUITE_P(
    Namespaces, InstalledCReading,
    testing::Values(
        NamespaceRows{"GLib",
                      "2.0",
                      {{"ByteArrayDataIsAPointer",
                        "Structs.ByteArray",
                        {"val <- peek (ptr `plusPtr` 0) :: IO (Ptr Word8)", "poke (ptr `plusPtr` 0) (val :: Ptr Word8)",
                         "foreign import ccall \"g_byte_array_free\" g_byte_array_free :: \n"
                         "    Ptr GByteArray ->                       -- array : TByteArray\n"
                         "    CInt ->                                 -- free_segment : TBasicType TBoolean\n"
                         "    IO (Ptr Word8)"},
                        {":: IO Word8", "(val :: Word8)"}},
                       {"AtomicsTakeTheirAddress",
                        "Functions",
                        {"foreign import ccall \"g_atomic_int_add\" g_atomic_int_add :: \n"
                         "    Ptr Int32 ->"},
                        {}},
                       {"InlineEntriesAreNotPackedAsPointers",
                        "Structs.OptionGroup",
                        {"-- XXX Could not generate method OptionGroup::add_entries\n"},
                        {"g_option_group_add_entries ::"}},
                       {"DatalistsArePointersToPointers",
                        "Functions",
                        {"-- XXX Could not generate function datalist_foreach\n"},
                        {"g_datalist_foreach ::"}}}},
        NamespaceRows{"GObject",
                      "2.0",
                      {{"EmbeddedGValue",
                        "Structs.Parameter",
                        {"let val = ptr `plusPtr` 8 :: (Ptr GValue)"},
                        {"peek (ptr `plusPtr` 8)", "poke (ptr `plusPtr` 8)"}},
                       {"EmbeddedClosure",
                        "Structs.CClosure",
                        {"let val = ptr `plusPtr` 0 :: (Ptr (GClosure ()))"},
                        {"peek (ptr `plusPtr` 0)"}}}},
        NamespaceRows{"Gtk",
                      "3.0",
                      {{"BindingArgHoldsItsUnion",
                        "Structs.BindingArg",
                        {"copyBytes 16 >=>", "boxedPtrCalloc = callocBytes 16"},
                        {"copyBytes 8 ", "callocBytes 8\n"}}}},
        NamespaceRows{"Graphene",
                      "1.0",
                      {{"C99BoolIsOneByte",
                        "Structs.Rect",
                        {"foreign import ccall \"graphene_rect_contains_point\" graphene_rect_contains_point :: \n"
                         "    Ptr Rect ->                             -- r : TInterface (Name {namespace = \"Graphene\", "
                         "name = \"Rect\"})\n"
                         "    Ptr Graphene.Point.Point ->             -- p : TInterface (Name {namespace = "
                         "\"Graphene\", name = \"Point\"})\n"
                         "    IO FCT.CBool"},
                        {}}}},
        NamespaceRows{"HarfBuzz",
                      "0.0",
                      {{"CountWrittenBack",
                        "Functions",
                        {"    Ptr Word32 ->                           -- axes_count : TBasicType TUInt\n"
                         "    Ptr HarfBuzz.OtVarAxisInfoT.OtVarAxisInfoT -> -- axes_array",
                         "(unpackBlockArrayWithLength 32 axesCount'') axesArray''"},
                        {}}}}));

}  // namespace
}  // namespace corvane::gen
