// The fields of structs and unions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gir/basic_types.h"
#include "gir/c_type.h"
#include "gir/callback.h"
#include "gir/documentation.h"
#include "gir/parser.h"
#include "util/deferred.h"
#include "util/show.h"

namespace corvane::gir {

enum class FieldInfoFlag { FieldIsReadable, FieldIsWritable };

struct Field {
  std::string fieldName;
  bool fieldVisible;  // introspectable and not private
  Type fieldType;     // a callback field refers to its callback by name
  // Whether the field is a pointer; absent when its type has no C type.
  std::optional<bool> fieldIsPointer;
  std::optional<Callback> fieldCallback;
  // The byte offset; pending after parsing ("unfixed field offset " and the
  // quoted field name) until the typelib completion assigns it.
  util::Deferred<int64_t> fieldOffset;
  std::vector<FieldInfoFlag> fieldFlags;  // at most one of the two
  Documentation fieldDocumentation;
  std::optional<DeprecationInfo> fieldDeprecated;
  // The width in bits of a bit field; absent for other fields. Not part of
  // the textual form.
  std::optional<int64_t> fieldBits = std::nullopt;
  // Set by the typelib completion when the field follows a bit field and its
  // C offset cannot be computed; such a field gets no accessor.
  bool fieldOffsetUnknown = false;
  // The c:type of the field's type child; absent for a callback field. Not
  // part of the textual form.
  std::optional<std::string> fieldCType = std::nullopt;
  // Set by the c:type reading when the field's C type has no sound reading:
  // why it gets no accessor. Not part of the textual form.
  std::optional<std::string> fieldCTypeError = std::nullopt;
  // The c:type of a C array field's element type, absent where the element
  // has none. Not part of the textual form.
  std::optional<std::string> fieldElementCType = std::nullopt;
};

// The c:type of a C array field's elements (see arrayElementCType): the
// c:type of a fixed-size array field names its elements, that of an array
// held through a pointer has that pointer too. Nothing for any other field.
std::optional<CTypeText> arrayFieldElementCType(const Field& field);

// The "field" children of the current struct or union element, in document
// order. A field that is not introspectable and whose type cannot be read is
// left out. A field without a usable name is kept for the C layout, never
// visible, and added to `unnamed` when it would otherwise be visible.
std::vector<Field> parseFields(const ParseContext& ctx, std::vector<Unnamed>& unnamed);

// A "union" or "record" child of a struct or union element: a member that
// typelibs leave out of their field lists.
struct NestedMember {
  int64_t at;  // the number of "field" siblings before it
  bool isUnion;
  std::vector<Field> fields;
  // Per field: whether the elements of a fixed-size array field are pointers.
  std::vector<bool> elementIsPointer;
  std::vector<NestedMember> nested;
  // Whether every "field" child could be read (a non-introspectable one
  // whose type cannot be read is missing from the fields).
  bool complete;
};

// The "union" and "record" children of the current struct or union element,
// each with its own fields and nested members.
std::vector<NestedMember> parseNestedMembers(const ParseContext& ctx);

util::Show toShow(FieldInfoFlag f);
util::Show toShow(const Field& f);

}  // namespace corvane::gir
