#include "gir/c_type.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace corvane::gir {

CTypeText splitCType(std::string_view cType) {
  CTypeText text;
  std::string spaced;
  bool inArray = false;
  for (char c : cType) {
    if (inArray) {
      inArray = c != ']';
      continue;
    }
    if (c == '*' || c == '[') {
      ++(c == '*' ? text.stars : text.arrays);
      inArray = c == '[';
      spaced += ' ';
    } else {
      spaced += c;
    }
  }
  std::istringstream words(spaced);
  for (std::string word; words >> word;) {
    if (word == "const" || word == "volatile" || word == "struct" || word == "union" || word == "enum") continue;
    if (!text.base.empty()) text.base += ' ';
    text.base += word;
  }
  return text;
}

bool isOpaquePointerName(std::string_view base) {
  return base == "gpointer" || base == "gconstpointer" || base == "void";
}

namespace {

using B = BasicType;

// A C integer type named by C's own words, which C takes in any order
// ("long unsigned int" is "unsigned long"): char's three types, and the
// others by their count of short and long and by unsigned.
struct CIntegerWords {
  BasicType type;
  bool isChar;
};

std::optional<CIntegerWords> readIntegerWords(std::string_view base) {
  int signedWords = 0, unsignedWords = 0, shortWords = 0, longWords = 0, intWords = 0, charWords = 0, words = 0;
  std::size_t at = 0;
  while (at < base.size()) {
    const std::size_t end = std::min(base.find_first_of(" \t", at), base.size());
    const std::string_view word = base.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    ++words;
    if (word == "signed") ++signedWords;
    else if (word == "unsigned") ++unsignedWords;
    else if (word == "short") ++shortWords;
    else if (word == "long") ++longWords;
    else if (word == "int") ++intWords;
    else if (word == "char") ++charWords;
    else return std::nullopt;
  }
  // Each word once but long, which may be twice; no signed with unsigned,
  // no short with long, and char with neither an int nor a length.
  if (words == 0 || signedWords + unsignedWords > 1 || shortWords > 1 || longWords > 2 || intWords > 1 ||
      charWords > 1 || (shortWords && longWords) || (charWords && (shortWords || longWords || intWords)))
    return std::nullopt;
  const bool isUnsigned = unsignedWords == 1;
  if (charWords) return CIntegerWords{isUnsigned ? B::TUInt8 : B::TInt8, true};
  if (shortWords) return CIntegerWords{isUnsigned ? B::TUShort : B::TShort, false};
  if (longWords == 2) return CIntegerWords{isUnsigned ? B::TUInt64 : B::TInt64, false};
  if (longWords == 1) return CIntegerWords{isUnsigned ? B::TULong : B::TLong, false};
  return CIntegerWords{isUnsigned ? B::TUInt : B::TInt, false};
}

// The typedefs of integers that this platform (x86_64 glibc) fixes.
constexpr std::pair<std::string_view, BasicType> kIntegerTypedefs[] = {
    // <stdint.h>, <stddef.h>, <wchar.h> and POSIX; those without a basic type
    // of their own are the fixed-width type of their width and signedness.
    {"int8_t", B::TInt8}, {"uint8_t", B::TUInt8}, {"int16_t", B::TInt16}, {"uint16_t", B::TUInt16},
    {"int32_t", B::TInt32}, {"uint32_t", B::TUInt32}, {"int64_t", B::TInt64}, {"uint64_t", B::TUInt64},
    {"int_least8_t", B::TInt8}, {"uint_least8_t", B::TUInt8}, {"int_least16_t", B::TInt16},
    {"uint_least16_t", B::TUInt16}, {"int_least32_t", B::TInt32}, {"uint_least32_t", B::TUInt32},
    {"int_least64_t", B::TInt64}, {"uint_least64_t", B::TUInt64},
    // glibc makes the fast 16 and 32-bit types a word wide.
    {"int_fast8_t", B::TInt8}, {"uint_fast8_t", B::TUInt8}, {"int_fast16_t", B::TInt64},
    {"uint_fast16_t", B::TUInt64}, {"int_fast32_t", B::TInt64}, {"uint_fast32_t", B::TUInt64},
    {"int_fast64_t", B::TInt64}, {"uint_fast64_t", B::TUInt64},
    {"intmax_t", B::TInt64}, {"uintmax_t", B::TUInt64}, {"ptrdiff_t", B::TInt64}, {"wchar_t", B::TInt32},
    {"intptr_t", B::TIntPtr}, {"uintptr_t", B::TUIntPtr}, {"size_t", B::TSize}, {"ssize_t", B::TSSize},
    {"time_t", B::Ttime_t}, {"off_t", B::Toff_t}, {"dev_t", B::Tdev_t}, {"gid_t", B::Tgid_t},
    {"pid_t", B::Tpid_t}, {"socklen_t", B::Tsocklen_t}, {"uid_t", B::Tuid_t}, {"mode_t", B::TUInt32},
    // GLib's.
    {"gchar", B::TInt8}, {"guchar", B::TUInt8}, {"gshort", B::TShort}, {"gushort", B::TUShort},
    {"gint", B::TInt}, {"guint", B::TUInt}, {"glong", B::TLong}, {"gulong", B::TULong},
    {"gint8", B::TInt8}, {"guint8", B::TUInt8}, {"gint16", B::TInt16}, {"guint16", B::TUInt16},
    {"gint32", B::TInt32}, {"guint32", B::TUInt32}, {"gint64", B::TInt64}, {"guint64", B::TUInt64},
    {"gsize", B::TSize}, {"gssize", B::TSSize}, {"goffset", B::TInt64},
    {"gintptr", B::TIntPtr}, {"guintptr", B::TUIntPtr},
    {"gboolean", B::TBoolean}, {"gunichar", B::TUniChar}, {"gunichar2", B::TUInt16},
    {"GType", B::TGType}, {"GQuark", B::TUInt32}, {"GPid", B::TInt},
    {"GTime", B::TInt32}, {"GTimeSpan", B::TInt64}, {"GDateYear", B::TUInt16}, {"GDateDay", B::TUInt8},
    {"grefcount", B::TInt}, {"gatomicrefcount", B::TInt},
};

}  // namespace

bool isCharName(std::string_view base) {
  if (base == "gchar" || base == "guchar") return true;
  const auto words = readIntegerWords(base);
  return words && words->isChar;
}

bool isBoolName(std::string_view base) { return base == "_Bool" || base == "bool"; }

std::optional<BasicType> cIntegerType(std::string_view base) {
  if (const auto words = readIntegerWords(base)) return words->type;
  for (const auto& [name, type] : kIntegerTypedefs)
    if (name == base) return type;
  return std::nullopt;
}

int integerWidth(BasicType t) {
  switch (t) {
    case B::TInt8:
    case B::TUInt8:
      return 1;
    case B::TShort:
    case B::TUShort:
    case B::TInt16:
    case B::TUInt16:
      return 2;
    case B::TBoolean:
    case B::TInt:
    case B::TUInt:
    case B::TInt32:
    case B::TUInt32:
    case B::TUniChar:
    case B::Tgid_t:
    case B::Tpid_t:
    case B::Tsocklen_t:
    case B::Tuid_t:
      return 4;
    case B::TLong:
    case B::TULong:
    case B::TInt64:
    case B::TUInt64:
    case B::TSize:
    case B::TSSize:
    case B::TGType:
    case B::TIntPtr:
    case B::TUIntPtr:
    case B::Ttime_t:
    case B::Toff_t:
    case B::Tdev_t:
      return 8;
    default:
      return 0;
  }
}

std::optional<CTypeText> arrayElementCType(const std::optional<std::string>& elementCType,
                                           const std::optional<std::string>& arrayCType, int levels) {
  if (elementCType) return splitCType(*elementCType);
  if (!arrayCType) return std::nullopt;
  CTypeText c = splitCType(*arrayCType);
  if (c.stars + c.arrays != levels) return std::nullopt;
  c.stars = 0;
  c.arrays = 0;
  return c;
}

bool cTypeIsPointer(std::string_view cType) {
  const CTypeText c = splitCType(cType);
  return c.stars > 0 || c.base == "gpointer" || c.base == "gconstpointer";
}

}  // namespace corvane::gir
