// The fields of structs and unions: getters, setters and clearers that read
// and write a field in place at its byte offset, each field's attribute
// information, and the type's attribute list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "codegen/code_gen.h"
#include "codegen/module_info.h"
#include "gir/basic_types.h"
#include "gir/field.h"

namespace corvane::gen {

// Whether a field of the type holds a struct or union value itself rather
// than a pointer to one. A disguised record (a pointer typedef) is never
// embedded; another struct or union type without a pointer flag fails with
// "Cannot determine whether the field is embedded."; every other type is not
// embedded.
bool fieldIsEmbedded(codegen::CodeGen& cg, const gir::Type& type, const std::optional<bool>& isPointer);

// Whether the field gets accessors (or a comment saying why not): it is
// visible, no bit field (no byte offset holds it alone), its offset is known
// and its type is not private.
bool fieldHasAccessors(const gir::Field& field);

// The names shared by a field's accessors and its attribute information.
struct FieldNames {
  std::string typeName;  // of the struct or union
  std::string camel;     // the field name in upper camel case at underscores
  std::string label;     // the camel name with a lower-case first letter
  std::string getter;
  std::string setter;
  std::string clearer;
  codegen::HaddockSection section;
};
FieldNames fieldNames(const gir::Name& owner, const gir::Field& field);

// The accessors of every usable field, each followed by its attribute
// information, then the attribute list. A field that cannot be generated
// leaves "-- XXX Skipped attribute for" and the error instead of its code.
void genStructOrUnionFields(codegen::CodeGen& cg, const gir::Name& name, const std::vector<gir::Field>& fields);

}  // namespace corvane::gen
