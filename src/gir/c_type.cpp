#include "gir/c_type.h"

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

bool isCharName(std::string_view base) {
  return base == "gchar" || base == "char" || base == "guchar" || base == "unsigned char" || base == "signed char";
}

bool isBoolName(std::string_view base) { return base == "_Bool" || base == "bool"; }

namespace {

using B = BasicType;

constexpr std::pair<std::string_view, BasicType> kCIntegers[] = {
    // C's names.
    {"char", B::TInt8}, {"signed char", B::TInt8}, {"unsigned char", B::TUInt8},
    {"short", B::TShort}, {"short int", B::TShort}, {"signed short", B::TShort},
    {"unsigned short", B::TUShort}, {"unsigned short int", B::TUShort},
    {"int", B::TInt}, {"signed", B::TInt}, {"signed int", B::TInt},
    {"unsigned", B::TUInt}, {"unsigned int", B::TUInt},
    {"long", B::TLong}, {"long int", B::TLong}, {"signed long", B::TLong},
    {"unsigned long", B::TULong}, {"unsigned long int", B::TULong},
    {"long long", B::TInt64}, {"long long int", B::TInt64},
    {"unsigned long long", B::TUInt64}, {"unsigned long long int", B::TUInt64},
    // <stdint.h>, <stddef.h> and POSIX.
    {"int8_t", B::TInt8}, {"uint8_t", B::TUInt8}, {"int16_t", B::TInt16}, {"uint16_t", B::TUInt16},
    {"int32_t", B::TInt32}, {"uint32_t", B::TUInt32}, {"int64_t", B::TInt64}, {"uint64_t", B::TUInt64},
    {"intptr_t", B::TIntPtr}, {"uintptr_t", B::TUIntPtr}, {"size_t", B::TSize}, {"ssize_t", B::TSSize},
    {"time_t", B::Ttime_t}, {"off_t", B::Toff_t}, {"dev_t", B::Tdev_t}, {"gid_t", B::Tgid_t},
    {"pid_t", B::Tpid_t}, {"socklen_t", B::Tsocklen_t}, {"uid_t", B::Tuid_t},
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

std::optional<BasicType> cIntegerType(std::string_view base) {
  for (const auto& [name, type] : kCIntegers)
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

bool cTypeIsPointer(std::string_view cType) {
  const CTypeText c = splitCType(cType);
  return c.stars > 0 || c.base == "gpointer" || c.base == "gconstpointer";
}

}  // namespace corvane::gir
