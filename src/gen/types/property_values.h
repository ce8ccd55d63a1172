// What the property accessors need to know about a property's value type:
// the suffix of the runtime's property functions for it, the type and
// constraints of the value a setter takes, the cast that values of
// non-GObject classes need before they are stored, and the names and type
// texts that the property generators share.
#pragma once

#include <string>
#include <vector>

#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "gir/property.h"

namespace corvane::gen {

// The suffix of the getObjectProperty, setObjectProperty and
// constructObjectProperty families for the type ("Bool", "String",
// "Object", ...). A type without one fails with a not-implemented error that
// names it.
std::string propertyGValueSuffix(codegen::CodeGen& cg, const gir::Type& type);

// The constraints and the type text of the value a setter or constructor
// takes; the type variables start afresh. A callback is taken as its C
// function pointer.
struct PropertyValueType {
  std::vector<std::string> constraints;
  std::string typeText;
};
PropertyValueType propertyHaskellType(codegen::CodeGen& cg, const gir::Type& type);

// The variable to store: `var` itself, or for a class outside the GObject
// hierarchy with its own GValue functions a primed variable, after a line
// that casts `var` into it.
std::string propertyValueCast(codegen::CodeGen& cg, const gir::Type& type, const std::string& var);

// The attribute information type of the owner's property, qualified by the
// owner's module.
std::string propertyInfoName(codegen::CodeGen& cg, const gir::Name& owner, const gir::Property& property);

// The type texts of a closure property without a callback type.
inline constexpr const char* kClosureTypeText = "GClosure ()";
inline constexpr const char* kClosureConstraintText = "(~) (GClosure ())";
inline constexpr const char* kTrivialConstraintText = "(~) ()";

}  // namespace corvane::gen
