// Constants, enumerations, flags and structs of the installed GLib, GObject
// and Gio namespaces, through the same generators the driver calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gen/callable_fixture.h"
#include "gen/types/constant.h"
#include "gen/types/enum_flags.h"
#include "gen/struct_callbacks.h"
#include "gen/types/struct_module.h"

namespace corvane::gen::callable_testing {
namespace {

using module_testing::contains;

// The entry of that name; the test ends, naming it, when there is none.
const load::API& entry(const RealNamespace& real, const std::string& name) {
  // Entries are keyed by the namespace being read plus the bare name.
  const auto it = real.main.find(Name{real.ns, name});
  if (it == real.main.end()) {
    ADD_FAILURE() << "no entry " << name << " in " << real.ns;
    // ADD_FAILURE records the missing name first, because std::abort ends the whole test binary
    // and no reference could be returned.
    std::abort();
  }
  return it->second;
}

// Every constant is looked up in GLib and written into the module GLib.Constants.
std::string constantText(const std::string& name) {
  const RealNamespace& real = realNamespace("GLib");
  return generateIn(real, "GLib.Constants", [&](CodeGen& cg) {
    genConstant(cg, Name{"GLib", name}, entry(real, name).as<load::APIConst>()->value);
  });
}

std::string enumText(const std::string& ns, const std::string& name) {
  const RealNamespace& real = realNamespace(ns);
  const load::API& api = entry(real, name);
  return generateIn(real, ns + ".Enums", [&](CodeGen& cg) {
    // An entry is either an enumeration or a flags type, so at most one branch writes, and
    // genFlags receives the enumeration that the flags wrap.
    if (const auto* e = api.as<load::APIEnum>()) genEnum(cg, Name{ns, name}, e->value);
    if (const auto* f = api.as<load::APIFlags>()) genFlags(cg, Name{ns, name}, f->value.enumeration);
  });
}

TEST(InstalledValueTypes, GLibConstants) {
  EXPECT_TRUE(contains(constantText("SOURCE_CONTINUE"), "\npattern SOURCE_CONTINUE = P.True :: Bool\n"));
  // The minimum of a signed 64-bit integer must come out as a single negative literal.
  EXPECT_TRUE(contains(constantText("MININT64"), "\npattern MININT64 = -9223372036854775808 :: Int64\n"));
}

TEST(InstalledValueTypes, GioErrorDomainWithItsTypeFunction) {
  const std::string t = enumText("Gio", "IOErrorEnum");
  EXPECT_TRUE(contains(t, "instance GErrorClass IOErrorEnum where\n    gerrorClassDomain _ = \"g-io-error-quark\"\n"));
  EXPECT_TRUE(contains(t, "\ncatchIOErrorEnum ::\n"));
  EXPECT_TRUE(contains(t, "\nhandleIOErrorEnum ::\n"));
  // The type function's foreign import is expected alongside the error-domain instance and the
  // catch and handle helpers.
  EXPECT_TRUE(contains(t, "foreign import ccall \"g_io_error_enum_get_type\" c_g_io_error_enum_get_type :: \n"));
  // connection_closed has broken_pipe's value and maps back to it.
  EXPECT_TRUE(contains(t, "    fromEnum IOErrorEnumConnectionClosed = 44\n"));
  EXPECT_TRUE(contains(t, "    toEnum 44 = IOErrorEnumBrokenPipe\n"));
  // Each value gets one toEnum clause, so no clause yields ConnectionClosed.
  EXPECT_FALSE(contains(t, "= IOErrorEnumConnectionClosed\n"));
}

TEST(InstalledValueTypes, GLibFileErrorHasADomainAndNoTypeFunction) {
  const std::string t = enumText("GLib", "FileError");
  EXPECT_TRUE(contains(t, "    gerrorClassDomain _ = \"g-file-error-quark\"\n"));
  // With no type function there is nothing to import from C.
  EXPECT_FALSE(contains(t, "foreign import"));
}

TEST(InstalledValueTypes, GObjectParamFlagsHighBit) {
  const std::string t = enumText("GObject", "ParamFlags");
  // The top bit of a 32-bit flag is written as the unsigned value 2^31, not as a negative number.
  EXPECT_TRUE(contains(t, "    fromEnum ParamFlagsDeprecated = 2147483648\n"));
  EXPECT_TRUE(contains(t, "\ninstance IsGFlag ParamFlags\n"));
}

TEST(InstalledValueTypes, GLibStructsAndUnions) {
  const RealNamespace& real = realNamespace("GLib");
  // The driver retypes callback fields just before generating the struct.
  const auto [name, api] = fixAPIStructs(Name{"GLib", "MemVTable"}, entry(real, "MemVTable"));
  const std::string vtable = generateIn(real, "GLib.Structs.MemVTable", [&](CodeGen& cg) {
    // genStruct is given the retyped struct from fixAPIStructs, not the raw entry.
    genStruct(cg, name, api.as<load::APIStruct>()->value);
  });
  // The field's getter returns the named callback type from GLib.Callbacks, wrapped in Maybe.
  EXPECT_TRUE(contains(vtable, "getMemVTableMalloc :: MonadIO m => MemVTable -> m (Maybe "
                               "GLib.Callbacks.MemVTableMallocFieldCallback)\n"));
  // The null function pointer is typed with the C-side form of the same callback type, the C_
  // name.
  EXPECT_TRUE(contains(vtable, "(FP.nullFunPtr :: FunPtr GLib.Callbacks.C_MemVTableMallocFieldCallback)\n"));

  const std::string mutex = generateIn(real, "GLib.Unions.Mutex", [&](CodeGen& cg) {
    genUnion(cg, Name{"GLib", "Mutex"}, entry(real, "Mutex").as<load::APIUnion>()->value);
  });
  // Copying the union copies 8 bytes and wraps the result as a Mutex.
  EXPECT_TRUE(contains(mutex, "instance BoxedPtr Mutex where\n"
                              "    boxedPtrCopy = \\p -> B.ManagedPtr.withManagedPtr p (copyBytes 8 >=> "
                              "B.ManagedPtr.wrapPtr Mutex)\n"));
  // The zero constructor allocates zeroed memory through boxedPtrCalloc and then wraps it.
  EXPECT_TRUE(contains(mutex, "newZeroMutex = liftIO $ boxedPtrCalloc >>= wrapPtr Mutex\n"));
}

}  // namespace
}  // namespace corvane::gen::callable_testing
