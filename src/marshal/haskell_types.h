// The Haskell type that users of the bindings see for a GIR type, the foreign
// type that foreign imports declare for it, and the isomorphic Haskell type of
// values passed without conversion. The results are compared structurally by
// the conversion rules, so the constructor structure is part of the contract.
// Interface types are looked up in the loaded APIs (an unknown name ends the
// run) and referenced through qualified names, which records imports; a
// reference to a struct that gets no module (ignoreStruct), or to a callback
// whose types are not generated, is a generation error naming it.
#pragma once

#include <cstdint>

#include "codegen/code_gen.h"
#include "codegen/type_rep.h"
#include "gir/basic_types.h"
#include "gir/enum_flags.h"

namespace corvane::marshal {

codegen::TypeRep haskellType(codegen::CodeGen& cg, const gir::Type& t);
codegen::TypeRep foreignType(codegen::CodeGen& cg, const gir::Type& t);
// As haskellType, but a closure without a callback type is GClosure (), and
// a callback with closures has its "_WithClosures" type.
codegen::TypeRep isoHaskellType(codegen::CodeGen& cg, const gir::Type& t);

codegen::TypeRep haskellBasicType(gir::BasicType b);
codegen::TypeRep foreignBasicType(gir::BasicType b);
// "DI.Int" / "DW.Word" followed by the width in bits of a size in bytes.
codegen::TypeRep sizedIntType(int64_t bytes);
codegen::TypeRep sizedWordType(int64_t bytes);
// CInt when some member is negative, otherwise CUInt.
codegen::TypeRep foreignEnumType(const gir::Enumeration& e);

}  // namespace corvane::marshal
