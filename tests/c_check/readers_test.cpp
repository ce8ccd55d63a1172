// The readers of the C check: C types as clang prints them, foreign types,
// the comparison of the two, and the forms of generated code that touch
// memory. A reader that misread a form would let the sweep pass over it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "c_check/c_decls.h"
#include "c_check/c_probe.h"
#include "c_check/haskell_code.h"
#include "c_check/shapes.h"

namespace corvane::c_check {
namespace {

const char* const kDump =
    "|-TypedefDecl 0x1 <line:1:1, col:9> col:9 referenced gint 'int'\n"
    "|-TypedefDecl 0x2 <col:1, col:9> col:9 referenced gpointer 'void *'\n"
    "|-TypedefDecl 0x3 <col:1, col:9> col:9 referenced gboolean 'gint':'int'\n"
    "|-TypedefDecl 0x4 <col:1, col:9> col:9 referenced GFunc 'void (*)(gpointer, gpointer)'\n"
    "| `-PointerType 0x5 'void (*)(gpointer, gpointer)'\n"
    "|-TypedefDecl 0x6 <line:5:1, line:9:3> col:3 referenced GdkGravity 'enum GdkGravity':'GdkGravity'\n"
    "|-TypedefDecl 0x7 <col:1, col:9> col:9 referenced GData 'struct _GData':'struct _GData'\n"
    "|-TypedefDecl 0x8 <col:1, col:9> col:9 referenced simd '__m128':'__attribute__((__vector_size__(4 * "
    "sizeof(float)))) "
    "float'\n"
    "|-FunctionDecl 0x9 <a.h:1:1, col:40> col:6 g_datalist_clear 'void (GData **)' extern\n"
    "|-FunctionDecl 0xa prev 0x9 <a.h:2:1, col:40> col:6 used g_strv_print 'bool (const char *const *, GdkGravity, "
    "unsigned long, ...)' extern\n"
    "|-VarDecl 0xb <p.c:3:1, col:60> col:60 corvane_probe_0 'typeof (((GObjectClass *)0)->f)':'void (*)(gint *, "
    "GData **, double)'\n"
    "|-VarDecl 0xc <p.c:4:1, col:60> col:60 invalid corvane_probe_1 'int'\n";

// The declarations of kDump with the size gcc gives its enum.
CDecls dumpDecls() {
  CDecls d = CDecls::fromAstDump(kDump);
  d.setEnumSizes({{"GdkGravity", 4}});
  return d;
}

TEST(CCheckReaders, ClangTypesResolvedThroughTypedefs) {
  const CDecls d = dumpDecls();
  EXPECT_EQ(describe(*d.function("g_datalist_clear")), "void (ptr(ptr(record struct _GData)))");
  const Shape strv = *d.function("g_strv_print");
  EXPECT_EQ(describe(strv), "int8 (ptr(ptr(int8)), int32, int64, ...)");
  EXPECT_TRUE(strv.variadic);
  EXPECT_EQ(describe(*d.typedefShape("GFunc")), "ptr(void (ptr(void), ptr(void)))");
  EXPECT_EQ(describe(*d.typedefShape("gboolean")), "int32");
  EXPECT_EQ(describe(*d.variable("corvane_probe_0")), "ptr(void (ptr(int32), ptr(ptr(record struct _GData)), double))");
  EXPECT_FALSE(d.variable("corvane_probe_1")) << "a declaration the compiler rejected";
  EXPECT_FALSE(d.function("g_missing"));
  EXPECT_EQ(d.typedefShape("simd")->kind, Kind::Unknown);
  EXPECT_EQ(describe(d.parse("const gchar *const *")), "ptr(ptr(unknown type undeclared type gchar))");
  // A pointer to a function returning a pointer to an array (which decays).
  EXPECT_EQ(describe(d.parse("int (*(*)(void))[3]")), "ptr(ptr(ptr(int32)) ())");
}

TEST(CCheckReaders, ForeignTypesAgainstCTypes) {
  const CDecls d = dumpDecls();
  struct Case {
    const char* haskell;
    const char* c;
    bool agree;
  };
  for (const Case& c : std::vector<Case>{
           {"Ptr CString", "const char *", false},     // a byte buffer packed as an array of strings
           {"CString", "char **", false},              // a string array passed as one string
           {"Ptr GLib.Data.Data", "GData **", false},  // T ** passed as T *
           {"Ptr (Ptr GLib.Data.Data)", "GData **", true},
           {"Ptr (Ptr ())", "void *", true},  // void shows nothing further
           {"Ptr ()", "GData **", true},
           {"FunPtr C_Func", "GFunc", true},
           {"Word8", "unsigned char *", false},  // a pointer to a scalar as the scalar
           {"CInt", "bool", false},              // C bool is 8 bits
           {"CUInt", "GdkGravity", true},        // signedness is not compared
           {"FCT.CSize", "unsigned long", true},
           {"Ptr Word32", "unsigned int", false},
           {"Ptr Int32", "unsigned long *", false},  // pointees of different widths
           {"Ptr Gdk.Rectangle.Rectangle", "struct _cairo_rectangle_int *", true},
           {"()", "void", true},
       }) {
    EXPECT_EQ(mismatch(hsShape(parseHsType(c.haskell)), d.parse(c.c)).empty(), c.agree) << c.haskell << " / " << c.c;
  }
}

// An enum is as wide as the compiler makes it: flags with a value of 1 << 44
// (as QmiDsdSoMask) are 8 bytes in C, and a 32-bit argument in their place
// is a disagreement.
TEST(CCheckReaders, EnumsAreAsWideAsTheCompilerMakesThem) {
  CDecls d = CDecls::fromAstDump(
      "|-TypedefDecl 0x1 <col:1, col:9> col:9 referenced guint 'unsigned int'\n"
      "|-TypedefDecl 0x2 <col:1, col:9> col:9 referenced QmiDsdSoMask 'enum QmiDsdSoMask':'QmiDsdSoMask'\n"
      "|-TypedefDecl 0x3 <col:1, col:9> col:9 referenced Named 'enum _Named':'enum _Named'\n"
      "|-FunctionDecl 0x4 <a.h:1:1, col:40> col:6 qmi_mask_next 'QmiDsdSoMask (QmiDsdSoMask, Named, enum Tag, "
      "QmiDsdSoMask *, enum (unnamed at a.h:3:1))' extern\n");
  // sizeof takes the typedef of an enum without a tag, and the tag otherwise.
  const std::map<std::string, std::string> expected = {
      {"QmiDsdSoMask", "QmiDsdSoMask"}, {"_Named", "enum _Named"}, {"Tag", "enum Tag"}};
  EXPECT_EQ(d.enumTypes(), expected);
  EXPECT_EQ(d.typedefShape("Named")->kind, Kind::Unknown) << "no size given: no width assumed";
  d.setEnumSizes({{"QmiDsdSoMask", 8}, {"_Named", 4}, {"Tag", 4}});
  EXPECT_EQ(describe(*d.function("qmi_mask_next")),
            "int64 (int64, int32, int32, ptr(int64), unknown type enum (unnamed at a.h:3:1) of unknown size)");
  const Shape mask = *d.typedefShape("QmiDsdSoMask");
  EXPECT_FALSE(mismatch(hsShape(parseHsType("CUInt")), mask).empty()) << "a 64-bit enum passed as 32 bits";
  EXPECT_TRUE(mismatch(hsShape(parseHsType("CULong")), mask).empty());
  EXPECT_TRUE(mismatch(hsShape(parseHsType("Word64")), mask).empty());
  EXPECT_FALSE(mismatch(hsShape(parseHsType("Ptr CUInt")), d.parse("QmiDsdSoMask *")).empty());
  EXPECT_TRUE(mismatch(hsShape(parseHsType("CUInt")), *d.typedefShape("Named")).empty());
}

// The headers the probes include: the GIR's c:includes less those the test
// leaves out, then the test's own; a GIR that names none is swept with the
// test's headers, and skipped without them.
TEST(CCheckReaders, HeadersOfTheGirAndOfTheTest) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "c_check_headers";
  std::filesystem::create_directories(dir);
  auto gir = [&](const std::string& name, const std::string& includes) {
    std::ofstream(dir / name) << "<repository>" << includes << "<namespace name=\"X\"/></repository>\n";
    return (dir / name).string();
  };
  const std::string named = gir("Named-1.0.gir", "<c:include name=\"config-needing.h\"/><c:include name=\"x.h\"/>");
  const std::string none = gir("None-1.0.gir", "");

  Headers h = namespaceHeaders(named, {},
                               {.defines = {"X_UNSTABLE"},
                                .includes = {"x-part.h", "x-other.h"},
                                .dropIncludes = {"config-needing.h"},
                                .folders = {"/opt/x/include"}});
  EXPECT_EQ(h.skipReason, "");
  EXPECT_EQ(h.includes, (std::vector<std::string>{"x.h", "x-part.h", "x-other.h"}));
  EXPECT_EQ(h.defines, std::vector<std::string>{"X_UNSTABLE"});
  EXPECT_EQ(h.cflags, std::vector<std::string>{"-I/opt/x/include"});

  EXPECT_EQ(namespaceHeaders(none, {}, {.includes = {"x.h"}}).includes, std::vector<std::string>{"x.h"});
  EXPECT_NE(namespaceHeaders(none, {}).skipReason, "");
  EXPECT_NE(namespaceHeaders(named, {}, {.dropIncludes = {"config-needing.h", "x.h"}}).skipReason, "");
}

TEST(CCheckReaders, ModuleFormsThatTouchMemory) {
  const ModuleCode code = readModuleCode(
      "foreign import ccall \"g_thing_get\" g_thing_get :: \n"
      "    Ptr Thing ->                            -- thing : TInterface (Name {namespace = \"G\", name = \"Thing\"})\n"
      "    Ptr (Ptr Gtk.TargetEntry.TargetEntry) -> -- targets : TCArray False (-1) 2 (TInterface ...)\n"
      "    IO CInt\n"
      "\n"
      "thingGet thing = liftIO $ do\n"
      "    jTargets'' <- packBlockArray 16 jTargets'\n"
      "    result' <- (unpackBlockArrayWithLength 20 nStops') result\n"
      "    digest' <- (unpackStorableArrayWithLength 64) digest\n"
      "    names' <- (unpackUTF8CArrayWithLength 4) names\n"
      "    values' <- (B.GValue.unpackGValueArrayWithLength 2) values\n"
      "    blocks' <- (unpackBlockArrayWithLength 24 4) blocks\n"
      "    rect <- SP.callocBoxedBytes 16 :: IO (Ptr Gdk.Rectangle.Rectangle)\n"
      "\n"
      "foreign import ccall \"g_thing_get_type\"\n"
      "    c_g_thing_get_type :: IO B.Types.GType\n"
      "\n"
      "getThingData :: MonadIO m => Thing -> m Word8\n"
      "getThingData s = liftIO $ withManagedPtr s $ \\ptr -> do\n"
      "    val <- peek (ptr `plusPtr` 8) :: IO Word8\n"
      "    poke (ptr `plusPtr` 8) (FP.nullPtr :: Ptr GValue)\n"
      "    let val = ptr `plusPtr` 16 :: (Ptr Gdk.Rectangle.Rectangle)\n"
      "    poke (ptr `plusPtr` 24) (someOther :: Word8)\n"
      "\n"
      "instance BoxedPtr Thing where\n"
      "    boxedPtrCopy = \\p -> B.ManagedPtr.withManagedPtr p (copyBytes 32 >=> B.ManagedPtr.wrapPtr Thing)\n"
      "    boxedPtrCalloc = callocBytes 32\n"
      "    boxedPtrFree = \\p -> mallocBytes 32\n"
      "\n"
      "type C_ThingFunc =\n"
      "    Ptr Thing ->                            -- object\n"
      "    CUInt ->\n"
      "    Ptr () ->                               -- user_data\n"
      "    IO CInt\n"
      "\n"
      "foreign import ccall \"wrapper\"\n"
      "    mk_ThingFunc :: C_ThingFunc -> IO (FunPtr C_ThingFunc)\n"
      "foreign import ccall \"dynamic\" __dynamic_C_ThingFunc :: FunPtr C_ThingFunc -> C_ThingFunc\n");
  ASSERT_EQ(code.imports.size(), 4u);
  EXPECT_EQ(code.imports[0].symbol, "g_thing_get");
  ASSERT_EQ(code.imports[0].args.size(), 2u);
  EXPECT_EQ(code.imports[0].args[1].name, "targets");
  EXPECT_EQ(showHsType(code.imports[0].args[1].type), "Ptr (Ptr Gtk.TargetEntry.TargetEntry)");
  EXPECT_EQ(showHsType(code.imports[0].result), "CInt");
  EXPECT_EQ(code.imports[1].hsName, "c_g_thing_get_type");
  EXPECT_TRUE(code.imports[1].args.empty());
  EXPECT_EQ(code.imports[2].symbol, "wrapper");
  EXPECT_EQ(code.imports[3].symbol, "dynamic");
  ASSERT_EQ(code.callbackTypes.size(), 1u);
  EXPECT_EQ(code.callbackTypes[0].args.size(), 3u);
  EXPECT_EQ(code.callbackTypes[0].args[0].name, "object");

  // The counts of fixed-size arrays of scalars, strings and GValues are no
  // sizes; a fixed-size array of records has its element size first.
  ASSERT_EQ(code.sizes.size(), 6u);
  EXPECT_EQ(code.sizes[0].arrayVariable, "jTargets'");
  EXPECT_EQ(code.sizes[0].context, "import:g_thing_get");
  EXPECT_EQ(code.sizes[1].arrayVariable, "result");
  EXPECT_EQ(code.sizes[2].size, 24);
  EXPECT_EQ(code.sizes[2].arrayVariable, "blocks");
  EXPECT_EQ(code.sizes[3].record, "Gdk.Rectangle.Rectangle");
  EXPECT_EQ(code.sizes[4].record, "Thing");
  EXPECT_EQ(code.sizes[5].record, "") << "the module's own type";

  ASSERT_EQ(code.fields.size(), 3u);
  EXPECT_EQ(code.fields[0].accessor, "getThingData");
  EXPECT_EQ(code.fields[0].offset, 8);
  EXPECT_EQ(showHsType(code.fields[1].type), "Ptr GValue");
  EXPECT_TRUE(code.fields[2].embedded);
  EXPECT_EQ(code.fields[2].offset, 16);
  // A poke of another value and a size the reader does not know fail the check.
  ASSERT_EQ(code.unknownForms.size(), 2u);
  EXPECT_EQ(code.unknownForms[0], "poke (ptr `plusPtr` 24) (someOther :: Word8)");
  EXPECT_EQ(code.unknownForms[1], "boxedPtrFree = \\p -> mallocBytes 32");
}

}  // namespace
}  // namespace corvane::c_check
