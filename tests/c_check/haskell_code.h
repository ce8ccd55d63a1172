// What the generated Haskell code of one module says about C memory and C
// calls, read from its text: the field accessors (offset, type read or
// written, or the address of an embedded value), the sizes it allocates,
// copies or steps arrays by, its foreign imports and its callback and signal
// handler C types. A line that touches memory in a form this reader does not
// know is kept as an unknown form, so that the check fails on it instead of
// passing it by.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "c_check/shapes.h"

namespace corvane::c_check {

// A Haskell type as written in a foreign signature: a constructor (possibly
// qualified, "()" for the unit type, lower case for a type variable) applied
// to arguments.
struct HsType {
  std::string con;
  std::vector<HsType> args;
};

HsType parseHsType(const std::string& text);
std::string showHsType(const HsType& t);

// The shape of a foreign type; `asPointee` for what a Ptr points to (there a
// named type is a record and () is opaque).
Shape hsShape(const HsType& t, bool asPointee = false);

// The record type named by a pointee, "" when the type is not a named record
// (Ptr X gives X; a scalar, (), a variable give "").
std::string hsRecordName(const HsType& t);

struct FieldAccess {
  std::string accessor;  // the function it is in: getFooBar, setFooBar, clearFooBar
  int64_t offset = 0;
  bool embedded = false;  // the address of an embedded value, not a peek or poke
  HsType type;            // what is read or written; for an embedded value, Ptr X
  std::string line;
};

struct SizeUse {
  int64_t size = 0;
  // The record whose size it is, as written ("Gtk.TreeIter.TreeIter",
  // "GValue"); "" for the module's own type.
  std::string record;
  // For an array's element size: the variable of the array ("vectors'"),
  // whose type the foreign import of the same wrapper gives.
  std::string arrayVariable;
  // The callable of the code it is in: "import:" and the C symbol of the
  // foreign import before it, or "callback:" and the C type name C_X of the
  // callback or signal handler type before it.
  std::string context;
  std::string line;
};

struct ForeignArg {
  HsType type;
  std::string name;  // from the argument's comment ("-- name : type"), or ""
};

struct ForeignImport {
  std::string symbol;  // the C symbol; "wrapper" or "dynamic" for those
  std::string hsName;
  std::vector<ForeignArg> args;
  HsType result;  // without IO
  std::string text;
};

// `type C_Foo = A -> B -> IO R`.
struct CallbackType {
  std::string name;  // C_Foo
  std::vector<ForeignArg> args;
  HsType result;
  std::string text;
};

struct ModuleCode {
  std::vector<FieldAccess> fields;
  std::vector<SizeUse> sizes;
  std::vector<ForeignImport> imports;
  std::vector<CallbackType> callbackTypes;
  std::vector<std::string> unknownForms;  // lines touching memory in an unknown form
};

ModuleCode readModuleCode(const std::string& text);

}  // namespace corvane::c_check
