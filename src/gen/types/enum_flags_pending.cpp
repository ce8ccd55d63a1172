#include "gen/types/enum_flags.h"

namespace corvane::gen {

// Will write the enumeration type with its instances; writes nothing yet.
void genEnum(codegen::CodeGen&, const gir::Name&, const gir::Enumeration&) {}

// Will write the flags type with its instances; writes nothing yet.
void genFlags(codegen::CodeGen&, const gir::Name&, const gir::Enumeration&) {}

}  // namespace corvane::gen
