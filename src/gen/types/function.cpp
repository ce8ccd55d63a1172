/*
 * Writes one namespace-level C function as its own group: a marker comment, then the wrapper built
 * by genCCallableWrapper, exported under a method subsection named after the wrapper.
 */
#include "gen/types/function.h"

#include "codegen/symbol_naming.h"
#include "gen/callable/callable.h"

namespace corvane::gen {

using codegen::CodeGen;

void genFunction(CodeGen& cg, const gir::Name& name, const gir::Function& function) {
  // A function with fnMovedTo set writes nothing, not even the marker.
  if (function.fnMovedTo) return;
  cg.group([&] {
    cg.commentLine("function " + name.name);
    cg.handleCGExc(
        [&](const codegen::CGError& e) {
          cg.commentLine("XXX Could not generate function " + name.name);
          cg.blank();
          cg.printCGError(e);
        },
        [&] {
          genCCallableWrapper(cg, name, function.fnSymbol, function.fnCallable);
          const std::string wrapper = codegen::functionName(name);
          cg.export_(codegen::NamedSubsection{codegen::NamedSection::MethodSection, wrapper}, wrapper);
        });
  });
}

}  // namespace corvane::gen
