// Haskell-to-foreign conversions: the rule table that converts one Haskell
// value of a GIR type into its C value, and hToF, which packs containers
// (C arrays of interface types or arrays, GArrays, pointer arrays, lists and
// hash tables) after converting their elements one by one. Failures are
// generation errors; a callback value ends the run, since callbacks are
// marshalled by the wrapper generator itself.
#pragma once

#include <string>

#include "codegen/code_gen.h"
#include "codegen/type_rep.h"
#include "gir/basic_types.h"
#include "marshal/conversion.h"

namespace corvane::marshal {

// The constructor converting one value of type t; `api` is the entry t names
// (nullptr for types that are not interfaces).
Constructor hToFRule(const codegen::CodeGen& cg, const gir::Type& t, const load::API* api,
                     const codegen::TypeRep& hType, const codegen::TypeRep& fType, gir::Transfer transfer);

// Looks up t's entry, computes its Haskell and then its foreign type, and
// applies the rule table.
Constructor hToFConstructor(codegen::CodeGen& cg, const gir::Type& t, gir::Transfer transfer);

// The element conversion mapped over the list, then the packer run as an
// action.
Conversion hToFPacked(codegen::CodeGen& cg, const gir::Type& element, const std::string& packer,
                      gir::Transfer transfer);

Conversion hToF(codegen::CodeGen& cg, const gir::Type& t, gir::Transfer transfer);

}  // namespace corvane::marshal
