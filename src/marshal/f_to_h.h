// Foreign-to-Haskell conversions: the rule table that converts one C value of
// a GIR type into its Haskell value, fToH, which unpacks containers and then
// converts their elements, transientToH for values that live only during a
// callback, and unpackCArray for C arrays whose length is given by an
// expression. Failures are generation errors.
#pragma once

#include <string>

#include "codegen/code_gen.h"
#include "codegen/type_rep.h"
#include "gir/basic_types.h"
#include "marshal/conversion.h"

namespace corvane::marshal {

// The constructor converting one value of type t; `api` is the entry t names
// (nullptr for types that are not interfaces).
Constructor fToHRule(const codegen::CodeGen& cg, const gir::Type& t, const load::API* api,
                     const codegen::TypeRep& hType, const codegen::TypeRep& fType, gir::Transfer transfer);

Conversion fToH(codegen::CodeGen& cg, const gir::Type& t, gir::Transfer transfer);

// A boxed struct or union received without transfer is used in place, inside
// a "B.ManagedPtr.withTransient " lambda; everything else as fToH.
Conversion transientToH(codegen::CodeGen& cg, const gir::Type& t, gir::Transfer transfer);

// Reads a C array that is not zero-terminated, of `length` elements, into a
// list and converts the elements where needed.
Conversion unpackCArray(codegen::CodeGen& cg, const std::string& length, const gir::Type& t, gir::Transfer transfer);

}  // namespace corvane::marshal
