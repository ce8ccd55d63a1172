// Caller-allocated C arrays with a length argument: the wrappers pass them as
// in-out arrays that they own, and their lengths as inputs.
#pragma once

#include "gir/callable.h"

namespace corvane::gen {

// Every caller-allocated C array with a length index becomes in-out with
// full transfer; the length argument of a caller-allocated array (the first
// of the arrays sharing it decides) becomes an in-argument. Nothing else
// changes.
gir::Callable fixupCallerAllocates(const gir::Callable& callable);

}  // namespace corvane::gen
