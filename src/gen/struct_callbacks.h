// The callbacks that structs declare inline in their fields, which become
// callback entries of their own named after the struct and the field (none
// for the structs that get no generated code, marshal::ignoreStruct). All
// pure.
#pragma once

#include <string_view>
#include <vector>

#include "gen/fixups.h"
#include "gir/basic_types.h"
#include "gir/struct.h"
#include "load/api.h"

namespace corvane::gen {

// The name of the callback entry made from field `fieldName` of the struct
// `structName`: the struct's namespace; its name, the field name in upper
// camel case at underscores, and "FieldCallback".
gir::Name fieldCallbackName(const gir::Name& structName, std::string_view fieldName);

// The callbacks held in the fields of a struct that is not ignored, as
// callback entries in field order; nothing for any other entry.
std::vector<APIEntry> extractCallbacksInStruct(const gir::Name& name, const load::API& api);

// Every field of a struct (ignored or not) that holds a callback gets the type
// naming its callback entry; every other entry, unions included, unchanged.
APIEntry fixAPIStructs(gir::Name name, load::API api);

}  // namespace corvane::gen
