// The accessor functions of a property: getter, setter, constructor (the
// value used when an object is constructed with the property set) and clear
// function, each with its documentation, signature, body and export in the
// property's documentation section.
#pragma once

#include <string>

#include "codegen/code_gen.h"
#include "codegen/module_info.h"
#include "gir/basic_types.h"
#include "gir/property.h"

namespace corvane::gen {

// `name` is the accessor's name as the module refers to it.
void genPropGetter(codegen::CodeGen& cg, const std::string& name, const gir::Name& owner,
                   const gir::Property& property, const codegen::HaddockSection& section);
void genPropSetter(codegen::CodeGen& cg, const std::string& name, const gir::Name& owner,
                   const gir::Property& property, const codegen::HaddockSection& section);
void genPropConstructor(codegen::CodeGen& cg, const std::string& name, const gir::Name& owner,
                        const gir::Property& property, const codegen::HaddockSection& section);
void genPropClear(codegen::CodeGen& cg, const std::string& name, const gir::Name& owner,
                  const gir::Property& property, const codegen::HaddockSection& section);

}  // namespace corvane::gen
