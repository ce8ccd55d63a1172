// Access to GObject Introspection's typelibs and to GObject's type system.
// The typelib search path and the loaded typelibs belong to the C library's
// process-wide default repository; nothing here caches anything.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gir/field.h"
#include "util/show.h"

typedef struct _GITypelib GITypelib;

namespace corvane::load {

// GObject's type identifier.
using GType = std::uint64_t;

// A typelib required for a namespace and version; the repository owns it for
// the rest of the process.
struct Typelib {
  std::string typelibNamespace;
  std::string typelibVersion;
  GITypelib* _typelibPtr = nullptr;

  bool operator==(const Typelib&) const = default;
  std::strong_ordering operator<=>(const Typelib&) const = default;
};

// "<namespace>-<version>", unquoted, at any precedence.
util::Show toShow(const Typelib& t);

struct FieldInfo {
  std::int64_t fieldInfoOffset;

  bool operator==(const FieldInfo&) const = default;
  std::strong_ordering operator<=>(const FieldInfo&) const = default;
};

// Size in bytes and field offsets by field name.
using FieldLayout = std::pair<std::int64_t, std::map<std::string, FieldInfo>>;

// Puts each directory in front of the typelib search path, in list order (so
// the last is searched first). An empty list takes the non-empty pieces of
// CORVANE_TYPELIB_SEARCH_PATH when it is set: an empty piece would make the
// current directory a source of typelibs.
void setupTypelibSearchPath(const std::vector<std::string>& directories);

// Loads the typelib of the namespace and version, and opens the shared
// libraries that it names. Ends the run when the typelib cannot be loaded or
// a library cannot be opened (with the loader's reason, or std::bad_alloc
// when mapping it exceeds a limit on the address space).
Typelib girRequire(const std::string& namespace_, const std::string& version);

// Whether the C symbol is found through the typelib's shared libraries.
bool girIsSymbolResolvable(const Typelib& typelib, const std::string& symbol);

// Calls the get-type function named by the symbol; ends the run when the
// symbol does not resolve.
GType girLoadGType(const Typelib& typelib, const std::string& symbol);

// The layout of the struct (or boxed type), respectively union, that the
// repository knows under the namespace and name. Ends the run when there is no
// such entry or it is of another kind.
FieldLayout girStructFieldInfo(const std::string& namespace_, const std::string& name);
FieldLayout girUnionFieldInfo(const std::string& namespace_, const std::string& name);

// What the GIR knows of a record's layout and the typelib does not keep: the
// widths of its bit fields by field name, and its union and struct members
// that are not fields.
struct RecordBitFields {
  std::map<std::string, std::int64_t> widths;
  std::vector<gir::NestedMember> nested;
};
// By namespace and record name, for the records with bit fields or nested
// members.
using BitFieldWidths = std::map<std::pair<std::string, std::string>, RecordBitFields>;

// The typelib gives every bit field a whole word of its type and leaves
// nested union and struct members out of a record's fields and size, so the
// offsets and size of a record with either can be wrong; so can those of a
// record that holds such a record by value or in a fixed-size array, at any
// depth. This is the C layout (x86_64 System V) of such a record, from the
// typelib's field types, the widths and the nested members' GIR fields: the
// size, and the offsets of all its fields by name; each absent when a
// field's (or a nested member's) size or alignment is unknown, the offsets
// from that member on. Nothing for any other record. Ends the run like the
// functions above.
struct BitFieldLayout {
  std::optional<std::int64_t> size;
  std::map<std::string, std::optional<std::int64_t>> offsets;
};
std::optional<BitFieldLayout> girStructBitFieldLayout(const std::string& namespace_, const std::string& name,
                                                      const BitFieldWidths& widths);
std::optional<BitFieldLayout> girUnionBitFieldLayout(const std::string& namespace_, const std::string& name,
                                                     const BitFieldWidths& widths);

bool gtypeIsA(GType type, GType parent);

// The C type names of an interface type's prerequisites: the interfaces in
// the order of their names, then the class, if any. GObject lists the
// interfaces by the values of their GTypes, which are the addresses of its
// type records, so its order changes with the allocations made before the
// types were registered (by the namespace loaded, by threads); the names
// give one order every run.
std::vector<std::string> gtypeInterfacePrerequisiteNames(GType interfaceType);

// Whether the type is GObject's boxed type or derives from it.
bool gtypeIsBoxed(GType type);

}  // namespace corvane::load
