// Overloaded access to the methods and signals of objects, interfaces,
// structs and unions: the members collected along parents, interfaces and
// prerequisites, and the method and signal lists and information instances.
#pragma once

#include <utility>
#include <vector>

#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "gir/interface.h"
#include "gir/method.h"
#include "gir/object.h"

namespace corvane::gen {

// A method with the name of the entry that declares it.
using OwnedMethod = std::pair<gir::Name, gir::Method>;

// Every method available on the class or interface, own and inherited, each
// with its owner, duplicates kept.
std::vector<OwnedMethod> fullObjectMethodList(codegen::CodeGen& cg, const gir::Name& name, const gir::Object& object);
std::vector<OwnedMethod> fullInterfaceMethodList(codegen::CodeGen& cg, const gir::Name& name,
                                                 const gir::Interface& iface);

// One method per name, in name order; with `report`, differing duplicates
// are reported in a comment.
std::vector<OwnedMethod> removeDuplicates(codegen::CodeGen& cg, bool report, std::vector<OwnedMethod> methods);

// The method-resolution type family of the type and its labels.
void genMethodList(codegen::CodeGen& cg, const gir::Name& name, const std::vector<OwnedMethod>& methods);

// The overloading information of one method (called inside the overloading
// guard), and the placeholder of a method that could not be generated.
void genMethodInfo(codegen::CodeGen& cg, const gir::Name& name, const gir::Method& method);
void genUnsupportedMethodInfo(codegen::CodeGen& cg, const gir::Name& name, const gir::Method& method);

// The type-level signal list over the type's own and inherited signals.
void genObjectSignals(codegen::CodeGen& cg, const gir::Name& name, const gir::Object& object);
void genInterfaceSignals(codegen::CodeGen& cg, const gir::Name& name, const gir::Interface& iface);

}  // namespace corvane::gen
