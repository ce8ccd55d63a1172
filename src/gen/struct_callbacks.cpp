/*
 * Turns callback-typed struct fields into standalone callback entries. extractCallbacksInStruct
 * makes the entries and fixAPIStructs retypes the fields to name them, and both derive the name
 * through fieldCallbackName, so the two stay in step. Extraction skips ignored structs, while
 * retyping covers every struct.
 */
#include "gen/struct_callbacks.h"

#include <string>

#include "codegen/symbol_naming.h"
#include "marshal/type_queries.h"

namespace corvane::gen {

gir::Name fieldCallbackName(const gir::Name& structName, std::string_view fieldName) {
  return gir::Name{structName.namespace_,
                   structName.name + codegen::underscoresToCamelCase(fieldName) + "FieldCallback"};
}

std::vector<APIEntry> extractCallbacksInStruct(const gir::Name& name, const load::API& api) {
  std::vector<APIEntry> callbacks;
  const auto* s = api.as<load::APIStruct>();
  if (!s || marshal::ignoreStruct(name, s->value)) return callbacks;
  for (const gir::Field& field : s->value.structFields)
    if (field.fieldCallback)
      callbacks.emplace_back(fieldCallbackName(name, field.fieldName), load::APICallback{*field.fieldCallback});
  return callbacks;
}

APIEntry fixAPIStructs(gir::Name name, load::API api) {
  if (auto* s = std::get_if<load::APIStruct>(&api.v)) {
    for (gir::Field& field : s->value.structFields)
      if (field.fieldCallback) field.fieldType = gir::TInterface{fieldCallbackName(name, field.fieldName)};
  }
  return {std::move(name), std::move(api)};
}

}  // namespace corvane::gen
