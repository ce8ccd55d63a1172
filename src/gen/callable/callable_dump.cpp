#include "gen/callable/callable_dump.h"

#include <string>
#include <vector>

#include "codegen/code.h"
#include "gen/callable/callable_signature.h"
#include "util/utf8.h"

namespace corvane::gen {

void writeDumpField(codegen::CodeGen& cg, std::string_view label, const util::Show& value) {
  const std::vector<std::string> lines = codegen::textLines(util::showPretty(value));
  if (lines.empty()) return;
  cg.line("-- " + std::string(label) + ": " + lines.front());
  const std::string continuation = "-- " + std::string(util::codePointCount(label) + 2, ' ');
  for (size_t i = 1; i < lines.size(); ++i) cg.line(continuation + lines[i]);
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
