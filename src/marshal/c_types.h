// How C passes a value, read from the c:types that the GIR records beside its
// types. The GIR type, the direction and the caller-allocates flag give the
// foreign type that a foreign import declares; the c:type is what the C
// compiler sees. Where the two disagree in pointer depth or width, the value
// is read as its c:type says when that reading has a sound Haskell type, and
// otherwise the callable (or the field) is not generated, with the reason.
//
// The readings: a scalar whose c:type adds a pointer is a raw pointer to the
// scalar (TPtrTo); a gboolean whose c:type is C99's bool is one byte (TCBool);
// an integer whose c:type names an integer of another width is of that
// width; the elements of a C array are read so by their c:type
// (gir::arrayElementCType); an array of strings whose elements are chars is
// a byte buffer; a value passed out whose c:type lacks the pointer the callee
// would write through is allocated by the caller; the length of a
// caller-allocated array whose c:type is a pointer is passed in and read
// back. Every reading works on the declaration model alone, so that every
// generator sees the same types.
#pragma once

#include <optional>
#include <string>

#include "codegen/code_gen.h"
#include "codegen/type_rep.h"
#include "gir/arg.h"
#include "gir/basic_types.h"
#include "gir/callable.h"
#include "gir/field.h"

namespace corvane::marshal {

// The pointer levels of the foreign type that foreignType gives the type:
// Ptr, FunPtr and CString each count one. Reads only the kinds and sizes of
// the entries the type names, so it records no import.
int foreignPointerDepth(const codegen::APIMap& apis, const gir::Type& t);

// Whether a scalar length's c:type is a pointer (`unsigned int *`).
bool cTypeIsPointer(const std::optional<std::string>& cType);

// The arguments and the result read as their c:types say (before the
// adjustments of caller-allocated arrays).
gir::Callable readCallableCTypes(const codegen::APIMap& apis, gir::Callable callable);

// The foreign type of an argument as imports and callback types declare it:
// its value's foreign type, behind a pointer when it is passed out (or in and
// out) into memory that the callee writes.
codegen::TypeRep argForeignType(codegen::CodeGen& cg, const gir::Arg& a);

// Raises the generation error of a callable whose c:types have no sound
// reading.
void requireCTypesRead(const gir::Callable& callable);

// After those adjustments: the first argument (or the result) whose foreign
// type still disagrees with its c:type in pointer depth, as the text of the
// reason the callable cannot be generated.
std::optional<std::string> cTypeMismatch(const codegen::APIMap& apis, const gir::Callable& adjusted);

// The field read as its c:type says: a scalar held through a pointer is a
// raw pointer to it, a C99 bool one byte, an integer (or the elements of a
// C array) at the width of its c:type; a field whose c:type has another
// pointer depth than its foreign type (a scalar through two pointers,
// `gchar**` on a string) gets the reason in fieldCTypeError.
gir::Field readFieldCType(const codegen::APIMap& apis, gir::Field field);

}  // namespace corvane::marshal
