// The callbacks whose types the namespace walk leaves out (genCallback leaves
// a "-- XXX" comment in their place), found before the walk by generating
// them, so that whatever refers to one of them is left out too instead of
// naming types that no module declares.
#pragma once

#include "codegen/code_gen.h"

namespace corvane::gen {

// Every callback entry of the loaded APIs whose generation fails, with the
// reason. A callback that names a left-out callback is left out itself, so
// the callbacks are generated in rounds, in parallel: first each on its own,
// then, with the ones found known as left out, those that name one of the
// callbacks the round before found, until a round finds none.
codegen::LeftOutEntries leftOutCallbacks(codegen::CodeGen& cg);

}  // namespace corvane::gen
