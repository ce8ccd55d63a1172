/*
 * Writes the diagnostic comment block placed before a wrapper. writeDumpField lays out one
 * pretty-printed value as Haskell "--" comment lines, and writeCallableDump groups those fields
 * with the flag lines and the skip warning.
 */
#include "gen/callable/callable_dump.h"

#include <string>
#include <vector>

#include "codegen/code.h"
#include "gen/callable/callable_signature.h"
#include "util/utf8.h"

namespace corvane::gen {

void writeDumpField(codegen::CodeGen& cg, std::string_view label, const util::Show& value) {
  // Continuation lines get "-- " plus the label's code-point count plus two spaces, the same width
  // as "-- label: ", so the value's later lines start under its first; for "Args" that is six
  // spaces.
  const std::string continuation = "-- " + std::string(util::codePointCount(label) + 2, ' ');
  cg.commentLines(codegen::textLines(util::showPretty(value)), "-- " + std::string(label) + ": ", continuation);
}

void writeCallableDump(codegen::CodeGen& cg, const gir::Callable& callable) {
  cg.group([&] {
    writeDumpField(cg, "Args", util::toShow(callable.args));
    writeDumpField(cg, "Lengths", util::toShow(arrayLengths(callable)));
    writeDumpField(cg, "returnType", util::toShow(callable.returnType));
    cg.line("-- throws : " + util::tshow(callable.callableThrows));
    cg.line("-- Skip return : " + util::tshow(callable.skipReturn));
    if (callable.skipReturn && callable.returnType != gir::basic(gir::BasicType::TBoolean)) {
      cg.line("-- XXX return value ignored, but it is not a boolean.");
      cg.line("--     This may be a memory leak?");
    }
  });
}

}  // namespace corvane::gen
