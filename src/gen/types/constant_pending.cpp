#include "gen/types/constant.h"

namespace corvane::gen {

// Will write the constant's pattern synonym; writes nothing yet.
void genConstant(codegen::CodeGen&, const gir::Name&, const gir::Constant&) {}

}  // namespace corvane::gen
