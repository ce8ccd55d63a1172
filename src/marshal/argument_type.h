// The type under which a wrapper accepts an argument of a GIR type, with the
// class constraints that type needs in the wrapper's signature. Objects and
// interfaces are accepted at a fresh type variable constrained by their "Is"
// class; callbacks with or without their closure arguments.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "marshal/conversion.h"

namespace corvane::marshal {

struct ArgumentType {
  std::string typeText;
  std::vector<std::string> constraints;  // e.g. "Gtk.Widget.IsWidget a"
  bool operator==(const ArgumentType&) const = default;
};

ArgumentType argumentType(codegen::CodeGen& cg, const gir::Type& t, ExposeClosures expose);

util::Show toShow(const ArgumentType& a);

}  // namespace corvane::marshal
