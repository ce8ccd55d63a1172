#include "gen/types/signal.h"

namespace corvane::gen {

// Will write the signal's types, connect functions and information; writes
// nothing yet.
void genSignal(codegen::CodeGen&, const gir::Signal&, const gir::Name&) {}

}  // namespace corvane::gen
