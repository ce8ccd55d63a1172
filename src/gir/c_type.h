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
// gchar, guchar, or C's char, signed char or unsigned char in any word order.
bool isCharName(std::string_view base);
// C99's bool, one byte wide.
bool isBoolName(std::string_view base);

// The integer basic type that a C integer type name stands for on x86_64
// glibc. C's own names are read as their words in any order, as C reads
// them ("long unsigned int", "int long"), and nothing for a combination C
// rejects ("short long", "signed unsigned", "long char", three longs). The
// typedefs of <stdint.h> (least and fast types too), <stddef.h> and POSIX
// (mode_t, ptrdiff_t, wchar_t, intmax_t, ...) and GLib's integer typedefs
// (GType, goffset, gintptr, gunichar, gboolean, ...) are read by name; a
// typedef without a basic type of its own stands for the fixed-width type
// of its width and signedness (mode_t for TUInt32). Nothing for any other
// name, whose width is unknown here.
std::optional<BasicType> cIntegerType(std::string_view base);

// The width in bytes of an integer basic type (gboolean, gunichar and GType
// included); 0 for any other.
int integerWidth(BasicType t);

// The c:type of a C array's elements: the element's own, or else the
// array's when exactly `levels` levels of pointer (stars and array
// declarators) stand on it, those that hold the array: "const GType*" on an
// array passed in (1) names GType elements, as does "GType" on a fixed-size
// array field (0). Nothing otherwise: "gpointer", or "GType*" where two
// levels hold the array, tells nothing of the elements.
std::optional<CTypeText> arrayElementCType(const std::optional<std::string>& elementCType,
                                           const std::optional<std::string>& arrayCType, int levels);

// Whether a value of the C type is a pointer: a star anywhere in it ("Foo
// *const", "Foo* "), or gpointer or gconstpointer.
bool cTypeIsPointer(std::string_view cType);

}  // namespace corvane::gir
