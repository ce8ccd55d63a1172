// Constants, generated into the namespace's shared Constants module as
// pattern synonyms usable both as values and in patterns.
#pragma once

#include <string>
#include <variant>

#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "gir/constant.h"

namespace corvane::gen {

// "pattern N = value :: type".
struct SimpleSynonym {
  std::string value;
  std::string type;
  bool operator==(const SimpleSynonym&) const = default;
};
// A pattern matched through a view function and built by a builder function.
struct ExplicitSynonym {
  std::string view;
  std::string builder;
  std::string value;
  std::string type;
  bool operator==(const ExplicitSynonym&) const = default;
};
using PatternSynonym = std::variant<SimpleSynonym, ExplicitSynonym>;

// The synonym's lines, named by the name with its first letter upper-cased;
// an explicit synonym raises the module's minimum base version to 4.8.
void genPatternSynonym(codegen::CodeGen& cg, const std::string& name, const PatternSynonym& synonym);

// The constant's pragmas, documentation, synonym and export as one group. A
// type without a synonym rule leaves "-- XXX: Could not generate constant"
// and the error in place of the documentation, synonym and export.
void genConstant(codegen::CodeGen& cg, const gir::Name& name, const gir::Constant& constant);

}  // namespace corvane::gen
