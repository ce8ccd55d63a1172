/*
 * Classifies a GIR type by the constructor at the head of its foreign type (Ptr, FunPtr or
 * neither) and derives from that the null literal and the null-checking converter. The raw
 * pointer, utf8 and filename basic types answer FFIPtr directly without building the foreign type.
 */
#include "marshal/nullability.h"

#include "codegen/type_rep.h"
#include "marshal/haskell_types.h"

namespace corvane::marshal {

using gir::BasicType;

// guint8 arrays are ByteStrings on the Haskell side and other C arrays are lists, hence the two
// length functions. For example, var "xs" with utf8 elements gives "fromIntegral $ P.length xs".
std::string computeArrayLength(const std::string& var, const gir::Type& t) {
  const auto* a = t.as<gir::TCArray>();
  if (!a) codegen::CodeGen::notImplementedError("computeArrayLength called on non-CArray type " + util::tshow(t));
  const char* length = *a->elementType == gir::basic(BasicType::TUInt8) ? "B.length" : "P.length";
  return std::string("fromIntegral $ ") + length + " " + var;
}

std::optional<FFIPtrType> typePtrType(codegen::CodeGen& cg, const gir::Type& t) {
  if (t == gir::basic(BasicType::TPtr) || t == gir::basic(BasicType::TUTF8) || t == gir::basic(BasicType::TFileName)) {
    return FFIPtrType::FFIPtr;
  }
  const codegen::TypeRep f = foreignType(cg, t);
  const std::string name = codegen::typeConName(f);
  // Only the head constructor counts: a callback's foreign type is FunPtr, while an enum's CUInt
  // or CInt yields none.
  if (name == "Ptr") return FFIPtrType::FFIPtr;
  if (name == "FunPtr") return FFIPtrType::FFIFunPtr;
  return std::nullopt;
}

bool typeIsPtr(codegen::CodeGen& cg, const gir::Type& t) { return typePtrType(cg, t).has_value(); }

std::optional<std::string> nullPtrForType(codegen::CodeGen& cg, const gir::Type& t) {
  const auto kind = typePtrType(cg, t);
  if (!kind) return std::nullopt;
  return *kind == FFIPtrType::FFIPtr ? "FP.nullPtr" : "FP.nullFunPtr";
}

std::optional<std::string> maybeNullConvert(codegen::CodeGen& cg, const gir::Type& t) {
  // Raw pointers keep NULL as a value of their own.
  if (t == gir::basic(BasicType::TPtr) || t.is<gir::TPtrTo>() || t.is<gir::TGList>() || t.is<gir::TGSList>()) {
    return std::nullopt;
  }
  const auto kind = typePtrType(cg, t);
  if (!kind) return std::nullopt;
  return *kind == FFIPtrType::FFIPtr ? "SP.convertIfNonNull" : "SP.convertFunPtrIfNonNull";
}

// Nullable means a converter exists, so raw pointers, pointer targets and lists are pointers but
// not nullable.
bool typeIsNullable(codegen::CodeGen& cg, const gir::Type& t) { return maybeNullConvert(cg, t).has_value(); }

}  // namespace corvane::marshal
