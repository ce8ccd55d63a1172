#include "gen/types/callback.h"

namespace corvane::gen {

// Will write the callback's C and Haskell types and wrappers; writes nothing
// yet.
void genCallback(codegen::CodeGen&, const gir::Name&, const gir::Callback&) {}

}  // namespace corvane::gen
