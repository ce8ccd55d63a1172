// The attribute information of one struct or union field: the AttrInfo
// instance through which overloaded attribute access reads, writes and clears
// the field, and the field's label proxy.
#pragma once

#include "codegen/code_gen.h"
#include "gen/types/attribute_list.h"
#include "gen/types/struct_fields.h"
#include "gir/basic_types.h"
#include "gir/field.h"

namespace corvane::gen {

// Writes the information type, its instance and the exported label proxy of
// the field of `owner`, and returns the field's attribute-list entry. Meant
// to run inside the overloading block.
AttrListEntry genFieldAttrInfo(codegen::CodeGen& cg, const gir::Name& owner, const gir::Field& field,
                               const FieldNames& names);

}  // namespace corvane::gen
