// Reading C integer type names: the widths are checked against the compiler
// that builds the test, on the platform the bindings are generated for.
#include "gir/c_type.h"

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace corvane::gir {
// A namespace of its own keeps the file's names apart from those of the other
// files of its unity batch.
namespace c_type_test {
namespace {

using B = BasicType;

// The test's own list of unsigned basic types, compared below with what the compiler says of each
// C type; TUniChar and TGType count as unsigned here.
bool isUnsigned(BasicType t) {
  switch (t) {
    case B::TUInt: case B::TULong: case B::TUInt8: case B::TUInt16: case B::TUInt32: case B::TUInt64:
    case B::TUShort: case B::TSize: case B::TUIntPtr: case B::TUniChar: case B::TGType: case B::Tdev_t:
    case B::Tgid_t: case B::Tsocklen_t: case B::Tuid_t:
      return true;
    default:
      return false;
  }
}

struct IntegerRow {
  std::string name;
  BasicType type;
  int width;        // sizeof the C type
  bool isUnsigned;  // as the compiler has it
};

// #T turns the C type into the exact spelling fed to cIntegerType, e.g. "char unsigned", while
// sizeof and is_unsigned_v take the compiler's view of the same type.
#define ROW(T, type) IntegerRow{#T, type, static_cast<int>(sizeof(T)), std::is_unsigned_v<T>}

TEST(CIntegerType, NamesAtTheirWidthAndSignedness) {
  // Rows such as int_fast16_t mapping to TInt64 hold only where the compiler makes that typedef 8
  // bytes, and plain char mapping to signed TInt8 needs a signed char; otherwise the checks below
  // fail.
  const std::vector<IntegerRow> rows = {
      // C's names, in any order of their words.
      ROW(char, B::TInt8), ROW(signed char, B::TInt8), ROW(char unsigned, B::TUInt8),
      ROW(short, B::TShort), ROW(signed short int, B::TShort), ROW(int short, B::TShort),
      ROW(short unsigned int, B::TUShort), ROW(unsigned short, B::TUShort),
      ROW(int, B::TInt), ROW(signed, B::TInt), ROW(int signed, B::TInt),
      ROW(unsigned, B::TUInt), ROW(int unsigned, B::TUInt),
      ROW(long, B::TLong), ROW(int long, B::TLong), ROW(long signed int, B::TLong),
      ROW(long unsigned int, B::TULong), ROW(unsigned long, B::TULong),
      ROW(long long, B::TInt64), ROW(long int long, B::TInt64), ROW(signed long long int, B::TInt64),
      ROW(unsigned long long, B::TUInt64), ROW(long long unsigned int, B::TUInt64),
      // Platform typedefs.
      ROW(mode_t, B::TUInt32), ROW(intmax_t, B::TInt64), ROW(uintmax_t, B::TUInt64),
      ROW(ptrdiff_t, B::TInt64), ROW(wchar_t, B::TInt32),
      ROW(int_least8_t, B::TInt8), ROW(int_least16_t, B::TInt16), ROW(int_least32_t, B::TInt32),
      ROW(int_least64_t, B::TInt64), ROW(uint_least8_t, B::TUInt8), ROW(uint_least16_t, B::TUInt16),
      ROW(uint_least32_t, B::TUInt32), ROW(uint_least64_t, B::TUInt64),
      ROW(int_fast8_t, B::TInt8), ROW(int_fast16_t, B::TInt64), ROW(int_fast32_t, B::TInt64),
      ROW(int_fast64_t, B::TInt64), ROW(uint_fast8_t, B::TUInt8), ROW(uint_fast16_t, B::TUInt64),
      ROW(uint_fast32_t, B::TUInt64), ROW(uint_fast64_t, B::TUInt64),
      ROW(int8_t, B::TInt8), ROW(uint64_t, B::TUInt64), ROW(size_t, B::TSize), ROW(ssize_t, B::TSSize),
      ROW(uid_t, B::Tuid_t), ROW(off_t, B::Toff_t),
  };
  // For each row, checks the name's basic type, that integerWidth agrees with sizeof, and that the
  // signedness agrees with the compiler.
  for (const IntegerRow& row : rows) {
    EXPECT_EQ(cIntegerType(row.name), row.type) << row.name;
    EXPECT_EQ(integerWidth(row.type), row.width) << row.name;
    EXPECT_EQ(isUnsigned(row.type), row.isUnsigned) << row.name;
  }
}

#undef ROW

TEST(CIntegerType, CombinationsCRejectsAndOtherNamesHaveNone) {
  // Contradictory or repeated words, non-integer types such as long double, the empty string and
  // names C does not know all give no type.
  for (const char* name : {"short long", "long short int", "signed unsigned", "unsigned signed int", "long char",
                           "short char", "char int", "long long long", "int int", "short short", "signed signed",
                           "char char", "unsigned unsigned char", "long double", "unsigned float", "", "hb_tag_t",
                           "Int", "long_t"}) {
    EXPECT_EQ(cIntegerType(name), std::nullopt) << name;
  }
}

TEST(CharNames, CsThreeCharTypesInAnyOrderAndGLibs) {
  // Only C's three char types, in any word order, and GLib's gchar and guchar count; int8_t, gint8
  // and wchar_t do not.
  for (const char* name : {"char", "signed char", "char unsigned", "gchar", "guchar"}) EXPECT_TRUE(isCharName(name)) << name;
  for (const char* name : {"int8_t", "gint8", "unsigned", "short char", "char char", "wchar_t"})
    EXPECT_FALSE(isCharName(name)) << name;
}

}  // namespace
}  // namespace c_type_test
}  // namespace corvane::gir
