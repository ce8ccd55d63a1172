// The attribute list of a struct, union, object or interface: the type-level
// list of (label, attribute-information type) pairs through which overloaded
// attribute access finds the attributes of a type.
#pragma once

#include <string>
#include <vector>

#include "codegen/code_gen.h"

namespace corvane::gen {

// One attribute: its label and its attribute-information type (qualified
// where it is defined in another module).
struct AttrListEntry {
  std::string label;
  std::string infoType;
  bool operator==(const AttrListEntry&) const = default;
};

// "'(\"label\", InfoType)".
std::string attrListEntryText(const AttrListEntry& entry);

// The HasAttributeList instance, the AttributeList type instance and the
// list type of the type named `typeName`, in one overloading block.
void genAttributeList(codegen::CodeGen& cg, const std::string& typeName, const std::vector<AttrListEntry>& entries);

}  // namespace corvane::gen
