// Until wrappers are generated, every function and method fails the way a
// real generation error does, leaving its "-- XXX" comment.
#include "gen/callable.h"

namespace corvane::gen {

void genCCallableWrapper(codegen::CodeGen&, const gir::Name&, const std::string&, const gir::Callable&) {
  codegen::CodeGen::notImplementedError("function wrappers are not generated yet");
}

}  // namespace corvane::gen
