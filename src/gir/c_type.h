// What the text of a c:type attribute says of the C type: its base name and
// the pointer levels that stand on it. GIR files, the typelib compiler and
// the generators read these texts; everything that reads one reads it here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gir/basic_types.h"

namespace corvane::gir {

struct CTypeText {
  // The name without its qualifiers and tag keywords ("const gchar*" gives
  // "gchar", "unsigned int*" gives "unsigned int").
  std::string base;
  int stars = 0;
  // Array declarators ("[]", "[4]"): in a C parameter each is a pointer.
  int arrays = 0;
};

CTypeText splitCType(std::string_view cType);

// Names that only stand for a pointer of unknown depth.
bool isOpaquePointerName(std::string_view base);
bool isCharName(std::string_view base);
// C99's bool, one byte wide.
bool isBoolName(std::string_view base);

// The integer basic type that a C integer type name stands for on x86_64:
// C's own names, those of <stdint.h> and POSIX, and GLib's integer typedefs
// (GType, goffset, gintptr, gunichar, gboolean, ...), all of which this
// platform fixes. Nothing for any other name, whose width is unknown here.
std::optional<BasicType> cIntegerType(std::string_view base);

// The width in bytes of an integer basic type (gboolean, gunichar and GType
// included); 0 for any other.
int integerWidth(BasicType t);

// Whether a value of the C type is a pointer: a star anywhere in it ("Foo
// *const", "Foo* "), or gpointer or gconstpointer.
bool cTypeIsPointer(std::string_view cType);

}  // namespace corvane::gir
