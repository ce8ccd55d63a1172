// The pieces of a property's code that describe it rather than access it: the
// check of its ownership transfer, the comment that opens its code, and its
// attribute information instance for overloaded attribute access.
#pragma once

#include <string>

#include "codegen/code_gen.h"
#include "codegen/module_info.h"
#include "gir/basic_types.h"
#include "gir/property.h"

namespace corvane::gen {

// What the property generator has derived for one property of an owner.
struct PropertyAttr {
  gir::Name owner;
  std::string ownerTypeName;  // upperName of the owner
  std::string label;          // the attribute label, e.g. canFocus
  codegen::HaddockSection section;
  bool readable;
  bool writable;  // and not construct-only
  bool constructOnly;
  bool nullable;
  // The accessors' names, "undefined" for those that do not exist.
  std::string getter;
  std::string setter;
  std::string constructor;
  std::string clear;
  std::string getType;  // bracketed when it holds a blank
};

// Fails with a not-implemented error for a property whose ownership
// transfer is not TransferNothing; `fullName` is the owner's type name and
// the property's camel-case name.
void checkPropertyTransfer(const gir::Property& property, const std::string& fullName);

// "-- VVV Prop" and the property's GIR type, flags and nullability.
void genPropertyComment(codegen::CodeGen& cg, const gir::Property& property);

// The information type of the property and its AttrInfo instance.
void genAttrInfo(codegen::CodeGen& cg, const gir::Property& property, const PropertyAttr& attr);

// The body line of attrTransfer for a settable property of the type.
void genPropTransfer(codegen::CodeGen& cg, const gir::Type& type);

}  // namespace corvane::gen
