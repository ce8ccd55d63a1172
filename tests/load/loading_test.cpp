// Loading namespaces with their dependencies and completing them from the
// typelibs: the installed namespaces, a fixture namespace compiled to a
// typelib at build time, GIR rules on loaded documents, and which failure a
// load with several faults reports. Each test runs in its own process (CTest):
// required typelibs stay loaded.
#include "load/loading.h"

#include <gtest/gtest.h>

#include "load_fixture.h"
#include "load/typelib.h"
#include "util/files.h"
#include "util/show.h"
#include "util/text.h"

using namespace corvane::load;
using namespace corvane::load::testing;
using corvane::gir::Name;
using corvane::gir::XmlName;

namespace {

const std::string kFixtureGirs = std::string(CORVANE_FIXTURES) + "/typelib";

std::vector<std::string> namesOf(const std::vector<GIRInfo>& infos) {
  std::vector<std::string> out;
  for (const auto& i : infos) out.push_back(i.girNSName + "-" + i.girNSVersion);
  return out;
}

const GIRInfo& dependency(const std::vector<GIRInfo>& deps, const std::string& name) {
  for (const auto& d : deps)
    if (d.girNSName == name) return d;
  ADD_FAILURE() << "no dependency " << name;
  std::abort();
}

// Every function and method has its resolvability; callbacks and signals have
// none.
void expectResolvabilityMarked(const GIRInfo& info) {
  auto methods = [&](const std::vector<corvane::gir::Method>& ms, const Name& owner) {
    for (const auto& m : ms) EXPECT_TRUE(m.methodCallable.callableResolvable) << owner.name << "." << m.methodSymbol;
  };
  for (const auto& [name, api] : info.girAPIs) {
    if (const auto* f = api.as<APIFunction>()) {
      EXPECT_TRUE(f->value.fnCallable.callableResolvable) << name.name;
    }
    if (const auto* c = api.as<APICallback>()) {
      EXPECT_FALSE(c->value.cbCallable.callableResolvable) << name.name;
    }
    if (const auto* s = api.as<APIStruct>()) methods(s->value.structMethods, name);
    if (const auto* u = api.as<APIUnion>()) methods(u->value.unionMethods, name);
    if (const auto* i = api.as<APIInterface>()) methods(i->value.ifMethods, name);
    if (const auto* o = api.as<APIObject>()) {
      methods(o->value.objMethods, name);
      for (const auto& sig : o->value.objSignals) EXPECT_FALSE(sig.sigCallable.callableResolvable);
    }
  }
}

// Reads every completed value, so that a placeholder left unfilled ends the
// test with its text.
void readEveryCompletedValue(const GIRInfo& info) {
  for (const auto& [name, api] : info.girAPIs) {
    if (const auto* s = api.as<APIStruct>()) {
      s->value.structIsBoxed.get();
      s->value.structSize.get();
    }
    if (const auto* u = api.as<APIUnion>()) u->value.unionSize.get();
    if (const auto* i = api.as<APIInterface>()) i->value.ifPrerequisites.get();
  }
}

}  // namespace

// ---- The installed namespaces ----------------------------------------------

struct NamespaceVersion {
  const char* ns;
  const char* version;
  friend void PrintTo(const NamespaceVersion& n, std::ostream* os) { *os << n.ns << " " << n.version; }
};

class InstalledNamespace : public ::testing::TestWithParam<NamespaceVersion> {};

TEST_P(InstalledNamespace, LoadsAndCompletes) {
  const auto [ns, version] = GetParam();
  const auto [main, deps] = loadGIRInfo(false, ns, std::string(version), {}, {});
  EXPECT_EQ(main.girNSName, ns);
  EXPECT_EQ(main.girNSVersion, version);
  EXPECT_FALSE(main.girAPIs.empty());
  readEveryCompletedValue(main);
  expectResolvabilityMarked(main);
  for (const auto& d : deps) readEveryCompletedValue(d);
}

INSTANTIATE_TEST_SUITE_P(
    Loading, InstalledNamespace,
    ::testing::Values(NamespaceVersion{"GLib", "2.0"}, NamespaceVersion{"GObject", "2.0"},
                      NamespaceVersion{"Gio", "2.0"}, NamespaceVersion{"GModule", "2.0"},
                      NamespaceVersion{"GIRepository", "2.0"}, NamespaceVersion{"cairo", "1.0"},
                      NamespaceVersion{"Gtk", "3.0"}, NamespaceVersion{"Gtk", "4.0"}, NamespaceVersion{"Gdk", "3.0"},
                      NamespaceVersion{"Gdk", "4.0"}, NamespaceVersion{"Gsk", "4.0"}, NamespaceVersion{"Pango", "1.0"},
                      NamespaceVersion{"PangoCairo", "1.0"}, NamespaceVersion{"HarfBuzz", "0.0"},
                      NamespaceVersion{"GdkPixbuf", "2.0"}, NamespaceVersion{"Graphene", "1.0"},
                      NamespaceVersion{"Atk", "1.0"}));

TEST(InstalledLoadingFacts, GioAndItsDependencies) {
  const auto [gio, deps] = loadGIRInfo(false, "Gio", std::nullopt, {}, {});
  EXPECT_EQ(namesOf(deps), (std::vector<std::string>{"GLib-2.0", "GObject-2.0"}));
  EXPECT_EQ(gio.girPCPackages, (std::vector<std::string>{"gio-2.0", "gio-unix-2.0"}));
  EXPECT_EQ(gio.girCTypes.at("GListModel"), (Name{"Gio", "ListModel"}));

  const GIRInfo& glib = dependency(deps, "GLib");
  const auto& array = entryAs<APIStruct>(glib, "Array");
  EXPECT_EQ(array.structSize.get(), 16);
  ASSERT_EQ(array.structFields.size(), 2u);
  EXPECT_EQ(array.structFields[0].fieldName, "data");
  EXPECT_EQ(array.structFields[0].fieldOffset.get(), 0);
  EXPECT_EQ(array.structFields[1].fieldName, "len");
  EXPECT_EQ(array.structFields[1].fieldOffset.get(), 8);
  EXPECT_TRUE(array.structIsBoxed.get());

  const auto& variant = entryAs<APIStruct>(glib, "Variant");
  EXPECT_FALSE(variant.structIsBoxed.get());
  EXPECT_EQ(variant.structSize.get(), 0);
  EXPECT_TRUE(entryAs<APIStruct>(glib, "DateTime").structIsBoxed.get());

  EXPECT_EQ(entryAs<APIInterface>(gio, "ListModel").ifPrerequisites.get(), (std::vector<Name>{{"GObject", "Object"}}));
  // An interface with several prerequisites has GObject's list of them: the
  // interfaces (by type name, whatever order GObject gives them in), then the
  // class, which the GIR does not list.
  EXPECT_EQ(entryAs<APIInterface>(gio, "DtlsClientConnection").ifPrerequisites.get(),
            (std::vector<Name>{{"Gio", "DatagramBased"}, {"Gio", "DtlsConnection"}, {"GObject", "Object"}}));
  const auto& mutex = entryAs<APIUnion>(glib, "Mutex");
  EXPECT_EQ(mutex.unionSize.get(), 8);
}

// ---- The fixture namespace -------------------------------------------------

class FixtureLoad : public ::testing::Test {
 protected:
  void SetUp() override { setupTypelibSearchPath({CORVANE_FIXTURE_TYPELIB_DIR}); }
};

TEST_F(FixtureLoad, CompletesFromTheFixtureTypelib) {
  const auto [fix, deps] = loadGIRInfo(false, "Corvanefix", std::string("1.0"), {kFixtureGirs}, {});
  EXPECT_EQ(namesOf(deps), (std::vector<std::string>{"GLib-2.0", "GObject-2.0"}));
  EXPECT_EQ(fix.girPCPackages, (std::vector<std::string>{"corvanefix-1.0"}));

  EXPECT_EQ(entryAs<APIFunction>(fix, "type_name").fnCallable.callableResolvable, true);
  EXPECT_EQ(entryAs<APIFunction>(fix, "missing").fnCallable.callableResolvable, false);
  EXPECT_EQ(entryAs<APICallback>(fix, "Visitor").cbCallable.callableResolvable, std::nullopt);

  const auto& point = entryAs<APIStruct>(fix, "Point");
  EXPECT_FALSE(point.structIsBoxed.get());
  EXPECT_EQ(point.structSize.get(), 16);
  EXPECT_EQ(point.structFields[0].fieldOffset.get(), 0);
  EXPECT_EQ(point.structFields[1].fieldOffset.get(), 8);
  // The alias of the dependency-free fixture is resolved.
  EXPECT_EQ(corvane::util::tshow(point.structFields[0].fieldType), "TBasicType TInt");
  EXPECT_EQ(point.structMethods.at(0).methodCallable.callableResolvable, false);

  const auto& stamp = entryAs<APIStruct>(fix, "Stamp");
  EXPECT_TRUE(stamp.structIsBoxed.get());
  EXPECT_EQ(stamp.structMethods.at(0).methodCallable.callableResolvable, true);

  const auto& number = entryAs<APIUnion>(fix, "Number");
  EXPECT_EQ(number.unionSize.get(), 8);
  EXPECT_EQ(number.unionFields[0].fieldOffset.get(), 0);
  EXPECT_EQ(number.unionFields[1].fieldOffset.get(), 0);

  const auto& model = entryAs<APIInterface>(fix, "Model");
  EXPECT_EQ(model.ifPrerequisites.get(), (std::vector<Name>{{"GObject", "Object"}}));
  EXPECT_EQ(model.ifMethods.at(0).methodCallable.callableResolvable, true);
  EXPECT_EQ(model.ifMethods.at(1).methodCallable.callableResolvable, false);
}

// Records the typelib cannot lay out take their C layout: it gives every bit
// field a word of its own and leaves nested members out.
TEST_F(FixtureLoad, BitFieldRecordsTakeTheirCLayout) {
  const auto [fix, deps] = loadGIRInfo(false, "Corvanefix", std::string("1.0"), {kFixtureGirs}, {});
  const auto offsets = [](const std::vector<corvane::gir::Field>& fields) {
    std::vector<std::int64_t> out;
    for (const auto& f : fields) out.push_back(f.fieldOffset.get());
    return out;
  };
  const auto& packed = entryAs<APIStruct>(fix, "Packed");
  EXPECT_EQ(packed.structSize.get(), 32);
  EXPECT_EQ(offsets(packed.structFields), (std::vector<std::int64_t>{0, 1, 4, 8, 24}));
  EXPECT_EQ(packed.structFields[1].fieldBits, 1);

  // An object held by value is its instance structure, laid out from the
  // typelib's fields of the object (GObject: 24 bytes, aligned to 8).
  const auto& unsized = entryAs<APIStruct>(fix, "Unsized");
  EXPECT_EQ(unsized.structSize.get(), 40);
  EXPECT_EQ(offsets(unsized.structFields), (std::vector<std::int64_t>{0, 1, 8, 32}));

  // A union holding Packed by value takes Packed's C size.
  const auto& either = entryAs<APIUnion>(fix, "Either");
  EXPECT_EQ(either.unionSize.get(), 32);
  EXPECT_EQ(offsets(either.unionFields), (std::vector<std::int64_t>{0, 0}));

  // A record holding Packed by value takes the C layout from that field on.
  const auto& holder = entryAs<APIStruct>(fix, "Holder");
  EXPECT_EQ(holder.structSize.get(), 48);
  EXPECT_EQ(offsets(holder.structFields), (std::vector<std::int64_t>{0, 8, 40}));

  // An anonymous union is laid out from its own fields (pointer elements).
  const auto& withUnion = entryAs<APIStruct>(fix, "WithUnion");
  EXPECT_EQ(withUnion.structSize.get(), 32);
  EXPECT_EQ(offsets(withUnion.structFields), (std::vector<std::int64_t>{0, 1, 24}));

  // A nested union alone makes a record take its C layout, and so does such
  // a record or one with bit fields held by value or in a fixed-size array;
  // all the fields take it, those before the first bit field too.
  const auto& around = entryAs<APIStruct>(fix, "Around");
  EXPECT_EQ(around.structSize.get(), 24);
  EXPECT_EQ(offsets(around.structFields), (std::vector<std::int64_t>{0, 16}));
  const auto& arounds = entryAs<APIStruct>(fix, "Arounds");
  EXPECT_EQ(arounds.structSize.get(), 152);
  EXPECT_EQ(offsets(arounds.structFields), (std::vector<std::int64_t>{0, 8, 32, 80, 144}));
  const auto& unionThenBits = entryAs<APIStruct>(fix, "UnionThenBits");
  EXPECT_EQ(unionThenBits.structSize.get(), 24);
  EXPECT_EQ(offsets(unionThenBits.structFields), (std::vector<std::int64_t>{0, 16, 20}));

  // Bit fields of 64-bit integers (guint64, gint64, gulong), whose layout is
  // a pointer's, share their 8-byte unit as gcc packs them.
  const auto& wideBits = entryAs<APIStruct>(fix, "WideBits");
  EXPECT_EQ(wideBits.structSize.get(), 40);
  EXPECT_EQ(offsets(wideBits.structFields), (std::vector<std::int64_t>{0, 0, 8, 12, 16, 24, 32, 39}));
}

// Layouts that take bounded work and checked arithmetic: a record whose size
// or offsets do not fit, or whose bit field C refuses, has an unknown size
// (0) and no offsets from there on, never wrapped values.
TEST_F(FixtureLoad, CLayoutsAreBoundedAndChecked) {
  const auto [lay, deps] = loadGIRInfo(false, "Corvanelayout", std::string("1.0"), {kFixtureGirs}, {});
  // Each record of the chain is laid out once; R0 is past the 16 bits of the
  // typelib's offsets, which wraps them to 0.
  const auto& r0 = entryAs<APIStruct>(lay, "R0");
  EXPECT_EQ(r0.structSize.get(), std::int64_t{1} << 30);
  std::vector<std::int64_t> offsets;
  for (const auto& f : r0.structFields) offsets.push_back(f.fieldOffset.get());
  EXPECT_EQ(offsets, (std::vector<std::int64_t>{0, 1 << 28, 2 << 28, 3 << 28}));

  const auto knownOffsets = [](const std::vector<corvane::gir::Field>& fields) {
    std::vector<bool> known;
    for (const auto& f : fields) known.push_back(!f.fieldOffsetUnknown);
    return known;
  };
  // Big's nested union ends past bit 2^63, A1's array past byte 2^63.
  const auto& big = entryAs<APIStruct>(lay, "Big");
  EXPECT_EQ(big.structSize.get(), 0);
  EXPECT_EQ(knownOffsets(big.structFields), (std::vector<bool>{true, false}));
  const auto& a1 = entryAs<APIStruct>(lay, "A1");
  EXPECT_EQ(a1.structSize.get(), 0);
  EXPECT_EQ(knownOffsets(a1.structFields), (std::vector<bool>{false, false}));
  EXPECT_EQ(entryAs<APIStruct>(lay, "A4").structSize.get(), 65535 * 4);
  for (const char* name :
       {"BitsNamedZero", "BitsNegative", "BitsTooWide", "BitsHuge", "BitsOnDouble", "BitsOnPointer"}) {
    const auto& s = entryAs<APIStruct>(lay, name);
    EXPECT_EQ(s.structSize.get(), 0) << name;
    EXPECT_EQ(knownOffsets(s.structFields), (std::vector<bool>{true, false, false})) << name;
    EXPECT_EQ(s.structFields[0].fieldOffset.get(), 0) << name;
  }
}

TEST_F(FixtureLoad, RecordsHoldingOneAnotherByValueEndTheRun) {
  EXPECT_EQ(fatalText([] { loadGIRInfo(false, "Corvanecycle", std::string("1.0"), {kFixtureGirs}, {}); }),
            "Records hold one another by value, which C cannot lay out: Corvanecycle.A \u2192 Corvanecycle.B "
            "\u2192 Corvanecycle.A");
}

TEST_F(FixtureLoad, VerboseModeAnnouncesFilesAndWarnsOfUnresolvableSymbols) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  loadGIRInfo(true, "Corvanefix", std::string("1.0"), {kFixtureGirs}, {});
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  // The main file, then the smallest pending include first: GObject, then the
  // GLib that GObject includes.
  const std::vector<std::string> lines = corvane::util::splitOn('\n', out);
  ASSERT_GE(lines.size(), 3u) << out;
  EXPECT_EQ(lines[0], "Loading GI repository: " + kFixtureGirs + "/Corvanefix-1.0.gir");
  EXPECT_TRUE(lines[1].starts_with("Loading GI repository: ") && lines[1].ends_with("/GObject-2.0.gir")) << out;
  EXPECT_TRUE(lines[2].starts_with("Loading GI repository: ") && lines[2].ends_with("/GLib-2.0.gir")) << out;
  // The main namespace's warnings come first, in entry order.
  const std::string expected =
      "Could not resolve the function \u201Ccorvanefix_missing\u201D in the \u201CCorvanefix-1.0\u201D typelib, ignoring.\n"
      "Could not resolve the callable \u201Ccorvanefix_point_norm\u201D in the \u201CCorvanefix-1.0\u201D typelib, "
      "ignoring.\n"
      "Could not resolve the callable \u201Ccorvanefix_model_lost\u201D in the \u201CCorvanefix-1.0\u201D typelib, "
      "ignoring.\n";
  EXPECT_EQ(err.substr(0, expected.size()), expected);

  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  loadGIRInfo(false, "Corvanefix", std::string("1.0"), {kFixtureGirs}, {});
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(FixtureLoad, FieldMissingFromTheTypelibFailsOnlyWhenRead) {
  // The GIR gained a field since its typelib was compiled.
  std::string gir = corvane::util::utf8ReadFile(kFixtureGirs + "/Corvanefix-1.0.gir");
  const std::string anchor = "<field name=\"y\" writable=\"1\">";
  gir.replace(gir.find(anchor), 0, "<field name=\"z\"><type name=\"gint\" c:type=\"gint\"/></field>\n");
  const GirDir dir;
  dir.writeFile("Corvanefix-1.0.gir", gir);

  const auto [fix, deps] = loadGIRInfo(false, "Corvanefix", std::string("1.0"), {dir.path()}, {});
  const auto& point = entryAs<APIStruct>(fix, "Point");
  ASSERT_EQ(point.structFields.size(), 3u);
  EXPECT_EQ(point.structFields[0].fieldOffset.get(), 0);
  EXPECT_EQ(point.structFields[1].fieldName, "z");
  EXPECT_EQ(point.structFields[2].fieldOffset.get(), 8);
  EXPECT_EQ(point.structSize.get(), 16);
  EXPECT_EQ(fatalText([&] { point.structFields[1].fieldOffset.get(); }), "Could not find field \"z\"");
  EXPECT_EQ(fatalText([&] { corvane::util::tshow(point); }), "Could not find field \"z\"");
}

TEST_F(FixtureLoad, PrerequisiteThatNoNamespaceDeclares) {
  EXPECT_EQ(fatalText([] { loadGIRInfo(false, "Corvaneprereq", std::string("1.0"), {kFixtureGirs}, {}); }),
            "Could not find prerequisite type \"GObject\" for interface "
            "Name {namespace = \"Corvaneprereq\", name = \"Model\"}");
}

TEST_F(FixtureLoad, MissingTypelib) {
  const GirDir dir;
  dir.write("Corvanenotl", "1.0", "");
  const std::string text = fatalText([&] { loadGIRInfo(false, "Corvanenotl", std::string("1.0"), {dir.path()}, {}); });
  const std::string head = "Could not load typelib for \"Corvanenotl\" version \"1.0\".\nError was: ";
  EXPECT_EQ(text.substr(0, head.size()), head) << text;
}

TEST_F(FixtureLoad, RulesEditMainAndDependencyDocuments) {
  using corvane::gir::GIRXMLNamespace;
  const auto c = [](const char* local) { return corvane::gir::xmlNSName(GIRXMLNamespace::CGIRNS, local); };
  const XmlName name = corvane::gir::xmlLocalName("name");
  const GIRPath ctor{GIRType{"namespace"}, GIRTypedName{"record", GIRPlainName{"Point"}}, GIRType{"constructor"}};
  const GIRPath ret{ctor[0], ctor[1], ctor[2], GIRType{"return-value"}};
  const std::vector<GIRRule> rules{
      // Matched by a regular expression, in the main document and in GLib.
      GIRDeleteNode{{GIRType{"namespace"}, GIRTypedName{"function", GIRRegex{"^miss"}}}},
      GIRSetAttr{{{GIRType{"namespace"}, GIRNamed{GIRRegex{"^(Array|ByteArray)$"}}},
                  corvane::gir::xmlLocalName("introspectable")},
                 "0"},
      GIRDeleteAttr{{GIRType{"namespace"}, GIRTypedName{"record", GIRPlainName{"Stamp"}}},
                    corvane::gir::xmlNSName(GIRXMLNamespace::GLibGIRNS, "get-type")},
      // A constructor built node by node; each rule sees the earlier ones.
      GIRAddNode{{ctor[0], ctor[1]}, XmlName{"constructor", std::nullopt, std::nullopt}},
      GIRSetAttr{{ctor, name}, "new"},
      GIRSetAttr{{ctor, c("identifier")}, "corvanefix_point_new"},
      GIRAddNode{ctor, XmlName{"return-value", std::nullopt, std::nullopt}},
      GIRSetAttr{{ret, corvane::gir::xmlLocalName("transfer-ownership")}, "full"},
      GIRAddNode{ret, XmlName{"type", std::nullopt, std::nullopt}},
      GIRSetAttr{{{ret[0], ret[1], ret[2], ret[3], GIRType{"type"}}, name}, "Point"},
  };
  const auto [fix, deps] = loadGIRInfo(false, "Corvanefix", std::string("1.0"), {kFixtureGirs}, rules);
  for (const auto& [n, api] : fix.girAPIs) EXPECT_NE(n.name, "missing");
  EXPECT_FALSE(entryAs<APIStruct>(fix, "Stamp").structIsBoxed.get());
  const auto& point = entryAs<APIStruct>(fix, "Point");
  ASSERT_EQ(point.structMethods.size(), 2u);
  EXPECT_EQ(point.structMethods[0].methodSymbol, "corvanefix_point_new");
  EXPECT_EQ(point.structMethods[0].methodCallable.callableResolvable, false);
  const GIRInfo& glib = dependency(deps, "GLib");
  for (const auto& [n, api] : glib.girAPIs) {
    EXPECT_NE(n.name, "Array");
    EXPECT_NE(n.name, "ByteArray");
  }
  EXPECT_TRUE(entryAs<APIStruct>(glib, "PtrArray").structSize.ready());
}

TEST_F(FixtureLoad, RuleDeletingAnIncludeDropsTheDependency) {
  const std::vector<GIRRule> rules{
      GIRDeleteNode{{GIRTypedName{"include", GIRPlainName{"GObject"}}}},
      GIRDeleteNode{{GIRType{"namespace"}, GIRType{"interface"}}},
  };
  const auto [fix, deps] = loadGIRInfo(false, "Corvanefix", std::string("1.0"), {kFixtureGirs}, rules);
  EXPECT_TRUE(deps.empty());
  EXPECT_EQ(entryAs<APIStruct>(fix, "Point").structSize.get(), 16);
}
