// Values whose c:type shows more than their GIR type. The C type names that
// the loaded namespaces declare, and the typedefs of their aliases, tell how
// C holds a value where the GIR type alone does not:
// - a c:type that names an alias of a pointer to a named type
//   (MbimProviderArray, an alias of MbimProvider*) hides that alias's pointer
//   levels, which C counts: the c:types of arguments, results and fields are
//   read with the typedef written out ("MbimProviderArray*" is read as
//   "MbimProvider**");
// - a value typed gpointer whose c:type names, without a star, a record,
//   union, enumeration or flags type of a loaded namespace is that type held
//   by value ("gpointer" with c:type "icaltimetype"): it takes that type, and
//   a field of it is no pointer;
// - a disguised record whose C type is held without a star somewhere is a
//   typedef of a pointer (GdkAtom): its record is marked so
//   (structCTypeIsPointer), and C counts that level wherever it is named.
// The loaded entries are read this way before the typelibs lay records out,
// so that layouts, accessors and foreign imports all see C's types.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gir/basic_types.h"
#include "load/api.h"

namespace corvane::load {

// A type of a loaded namespace that C can hold by value under its C type
// name: a struct or union (not one whose C type is a pointer typedef), an
// enumeration or flags type, or the instance structure of an object.
struct CValueType {
  enum class Kind { Record, Enum, Object };
  gir::Name name;
  Kind kind;
  bool operator==(const CValueType&) const = default;
};

struct CTypeValues {
  std::map<std::string, CValueType> types;     // by C type name
  std::map<std::string, std::string> aliases;  // alias c:type to what it stands for
  // The disguised records whose C type an argument, result or field of that
  // type holds without a star: C cannot hold an incomplete structure by
  // value, so their C types are typedefs of pointers.
  std::set<gir::Name> pointerTypedefs;
};

// The C type names of the main namespace and its dependencies (the first
// declaration of a name wins: the main namespace's, then each dependency's
// in order), the alias typedefs (gir::documentAliasCTypes of their
// documents), and the disguised records that are pointer typedefs.
CTypeValues cTypeValues(const GIRInfo& main, const std::vector<GIRInfo>& dependencies,
                        std::map<std::string, std::string> aliases);

// The c:type with the typedefs of the aliases it names written out, each
// level of an alias's own pointer counted; the text unchanged when it names
// none.
std::string expandAliasCType(const CTypeValues& values, const std::string& cType);

// The type a value of the c:type holds by value: the one its base names,
// when it has no star or array declarator.
std::optional<CValueType> cTypeHeldByValue(const CTypeValues& values, const std::string& cType);

// The entry with the c:types of its callables' arguments and results and of
// its fields read as above.
std::pair<gir::Name, API> readCTypeValues(const CTypeValues& values, std::pair<gir::Name, API> entry);

}  // namespace corvane::load
