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
#include "load/c_layout.h"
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
  bool fieldInfoIsPointer = false;  // the typelib lays the field out as a pointer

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

// Ends the run when the namespace is not registered and the first
// "<namespace>-<version>.typelib" on the typelib search path, the file that
// requiring it maps, is not a regular file (a FIFO would stop the run).
void girCheckTypelibFile(const std::string& namespace_, const std::string& version);

// Loads the typelib of the namespace and version, and opens the shared
// libraries that it names. Ends the run when the typelib cannot be loaded or
// a library cannot be opened (with the loader's reason, or std::bad_alloc
// when mapping a typelib or a library exceeds a limit on the address space);
// a typelib or library file that is not a regular file is refused before
// anything opens it. The repository maps the typelibs of the namespace's
// dependencies along with its own and reports one that it cannot map as not
// found: `dependencies` (namespace, version) are those whose typelibs are
// checked for want of address space too.
Typelib girRequire(const std::string& namespace_, const std::string& version,
                   const std::vector<std::pair<std::string, std::string>>& dependencies = {});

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

// A record, union, enumeration or object by namespace and name.
using RecordKey = std::pair<std::string, std::string>;

// What the GIR knows of a field's C layout that the typelib does not keep
// or gets wrong.
struct FieldCShape {
  std::optional<std::int64_t> bits;  // the width of a bit field
  // C declares the field (a fixed-size array field: its elements) as C99's
  // one-byte bool, where the typelib has a four-byte gboolean.
  bool cBool = false;
  // C holds the field through a pointer (a star anywhere in its c:type, or
  // gpointer), where the typelib may hold a record by value.
  bool cPointer = false;
  // The type C holds by value, as the field's c:type names it without a
  // star, where the typelib may hold a pointer or another type (a
  // GHashTableIter that the typelib compiler takes for a GHashTable*, a
  // gpointer whose c:type is a record).
  std::optional<RecordKey> cValue;
  // C holds the field by value as something whose size no GIR gives, so
  // C's layout is unknown from it on: a C array whose size the GIR does not
  // give (Cogl's `char assert_size[cond ? 1 : -1]`, fixed-size="-1", which
  // the typelib takes for 65535; Gegl's flexible `items[]`, which it takes
  // for a pointer), or a gpointer whose c:type names, without a star, a type
  // that no loaded namespace declares (Nice's `sockaddr`).
  bool unknownValue = false;
  // The integer type C declares the field (a fixed-size array field: its
  // elements) as, where its width differs from the GIR type's, which the
  // typelib lays out (a guint whose c:type is GType).
  std::optional<gir::BasicType> cInteger;

  bool operator==(const FieldCShape&) const = default;
};

// The shape of one field, from its GIR type and c:type.
FieldCShape fieldCShape(const gir::Field& field);

// A record's fields that have such a shape, by field name, and its union and
// struct members that are not fields.
struct RecordCShape {
  std::map<std::string, FieldCShape> fields;
  std::vector<gir::NestedMember> nested;
};
// By namespace and record name, for the records with any of them.
using RecordCShapes = std::map<RecordKey, RecordCShape>;

// The C layouts of records, each worked out once: the shapes, what the walk
// over the records held by value has found so far, and the records it is
// inside of.
struct RecordCLayouts {
  RecordCShapes shapes;
  // The width in bytes that C gives an enumeration or flags type whose
  // values need more than the four bytes the typelib keeps.
  std::map<RecordKey, std::int64_t> enumBytes;
  std::map<RecordKey, bool> needsCLayout;
  std::map<RecordKey, CRecordLayout> layouts;
  std::vector<RecordKey> walking;
};

// The typelib gives every bit field a whole word of its type, a C99 bool
// four bytes, a field whose c:type holds a record through a pointer the
// record itself when the star is not last, field offsets only 16 bits, and
// leaves nested union and struct members out of a record's fields and size;
// so the offsets and size of a record with any of these can be wrong, and so
// can those of a record that holds such a record by value or in a
// fixed-size array, at any depth. This is the C layout (x86_64 System V) of
// such a record, from the typelib's field types and the shapes: the size,
// and the offsets of all its fields by name; each absent when a member's
// layout is unknown (see cStructLayout), the offsets from that member on.
// Nothing for any other record. Ends the run like the functions above, and
// when records hold one another by value.
struct BitFieldLayout {
  std::optional<std::int64_t> size;
  std::map<std::string, std::optional<std::int64_t>> offsets;
};
std::optional<BitFieldLayout> girStructBitFieldLayout(const std::string& namespace_, const std::string& name,
                                                      RecordCLayouts& layouts);
std::optional<BitFieldLayout> girUnionBitFieldLayout(const std::string& namespace_, const std::string& name,
                                                     RecordCLayouts& layouts);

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
