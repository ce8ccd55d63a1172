// Questions generators ask about a GIR type before writing code for it:
// whether its Haskell value holds a managed pointer, whether it names a
// callback, whether a callable carries closures, whether a callback takes an
// argument as the C pointer, how a caller-allocated value is allocated, what
// the elements of a container are and which runtime function maps over them,
// and which structs get no generated code.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "gir/callable.h"
#include "gir/struct.h"
#include "marshal/conversion.h"

namespace corvane::marshal {

// True for errors, variants, GValues, param specs and closures, and for
// interfaces naming an interface, object, struct or union.
bool isManaged(const codegen::CodeGen& cg, const gir::Type& t);

// True exactly for an interface naming a callback.
bool typeIsCallback(const codegen::CodeGen& cg, const gir::Type& t);

// True when some argument has a closure index or is callback user data.
bool callableHasClosures(const gir::Callable& c);

// An in-argument that is a C array carrying no size: not zero-terminated, of
// no fixed size and without a length argument. When C calls back into
// Haskell nothing tells how many elements it holds, so a callback takes it as
// the C pointer, and the wrapper calling a C function of the callback's type
// takes that pointer and passes it on.
bool passedAsCPointer(const gir::Arg& a);

// The allocation of a caller-allocated value: GValues, GArrays of sized
// structs and sized structs; none for everything else.
std::optional<TypeAllocInfo> typeAllocInfo(const codegen::CodeGen& cg, const gir::Type& t);

// The element type of a container and the text of the runtime function that
// maps over its elements; `lengthName` is the generated variable holding the
// length of a C array whose length comes from another argument. None for
// byte buffers (C arrays of guint8), byte arrays, hash tables and
// non-containers.
std::optional<std::pair<gir::Type, std::string>> elementTypeAndMap(const gir::Type& t, const std::string& lengthName);
std::optional<gir::Type> elementType(const gir::Type& t);
std::optional<std::string> elementMap(const gir::Type& t, const std::string& lengthName);

// The element type of a GList or GSList; nullptr for every other type.
const gir::Type* listElementType(const gir::Type& t);

// The size in bytes of a struct or union entry; 0 for any other entry and
// for none.
int64_t structOrUnionSize(const load::API* api);
// Whether the entry is a boxed struct or union; false for any other entry.
bool structOrUnionIsBoxed(const load::API* api);

// A class or interface structure (gtypeStructFor set) or a struct whose name
// (not its namespace) ends in "Private", unless forced visible: no module is
// written for it, so nothing may refer to it.
bool ignoreStruct(const gir::Name& name, const gir::Struct& s);

}  // namespace corvane::marshal
