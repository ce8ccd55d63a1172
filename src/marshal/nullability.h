// The length expression of a C array argument, and the pointer kind, null
// value and null-checking converter of a type's foreign value.
#pragma once

#include <optional>
#include <string>

#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "marshal/conversion.h"

namespace corvane::marshal {

// "fromIntegral $ B.length x" for byte arrays, "fromIntegral $ P.length x"
// for other C arrays; throws CGErrorNotImplemented for other types.
std::string computeArrayLength(const std::string& var, const gir::Type& t);

// FFIPtr for strings, file names and raw pointers and for foreign types built
// with Ptr; FFIFunPtr for those built with FunPtr; none otherwise.
std::optional<FFIPtrType> typePtrType(codegen::CodeGen& cg, const gir::Type& t);
bool typeIsPtr(codegen::CodeGen& cg, const gir::Type& t);
// "FP.nullPtr" or "FP.nullFunPtr".
std::optional<std::string> nullPtrForType(codegen::CodeGen& cg, const gir::Type& t);
// "SP.convertIfNonNull" or "SP.convertFunPtrIfNonNull"; none for raw
// pointers, GLists and GSLists, which are never nullable.
std::optional<std::string> maybeNullConvert(codegen::CodeGen& cg, const gir::Type& t);
bool typeIsNullable(codegen::CodeGen& cg, const gir::Type& t);

}  // namespace corvane::marshal
