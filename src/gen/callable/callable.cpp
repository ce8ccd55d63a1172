/*
 * Generates wrappers for C callables: either a static foreign import of a C symbol, or a "dynamic"
 * import that calls a pointer to a C function of a given type. Each is followed by documentation
 * and by the body from genCallableBody. Both paths check argument indices, write a dump of the
 * callable and apply fixupCallerAllocates first. The adjusted callable drives the import types and
 * the body, while the original supplies the documentation.
 */
#include "gen/callable/callable.h"

#include "codegen/preprocessor_text.h"
#include "codegen/symbol_naming.h"
#include "codegen/type_rep.h"
#include "doc/haddock.h"
#include "gen/callable/callable_body.h"
#include "gen/callable/callable_dump.h"
#include "gen/callable/callable_signature.h"
#include "gen/callable/caller_allocates.h"
#include "marshal/c_types.h"
#include "marshal/haskell_types.h"
#include "util/errors.h"
#include "util/text.h"

namespace corvane::gen {

using codegen::CodeGen;
using codegen::TypeRep;

namespace {

// The argument lines and the IO result line of a static foreign import.
void writeImportTypes(CodeGen& cg, const gir::Callable& callable) {
  for (const gir::Arg& a : callable.args) {
    const TypeRep t = marshal::argForeignType(cg, a);
    // The argument's name may be any text, a macro's name too: the comment
    // guard writes it, after the code as the first line's prefix.
    const std::string code = util::withComment(codegen::typeShow(t) + " -> ", "");
    // Each argument gets one line ending in " -> ", with its C name and GIR type as comment text.
    cg.commentLines(codegen::textLines(a.argCName + " : " + util::tshow(a.argType)), code, "-- ");
  }
  // A throwing callable takes one more C argument, the GError out-pointer.
  if (callable.callableThrows) cg.line(util::withComment("Ptr (Ptr GError) -> ", "error"));
  // No return type gives "IO ()".
  const TypeRep result = callable.returnType ? marshal::foreignType(cg, *callable.returnType) : codegen::con0("()");
  cg.line(codegen::typeShow(codegen::io(result)));
}

}  // namespace

std::string importName(std::string_view symbol) {
  // Example: "strlen" has no "_" and gets the prefix "_"; "gtk_init" gets none.
  return codegen::foreignImportName(symbol.find('_') == std::string_view::npos ? "_" : "", symbol);
}

void genCCallableWrapper(CodeGen& cg, const gir::Name& name, const std::string& symbol,
                         const gir::Callable& callable) {
  // Unknown resolvability is an internal error. Known but unresolvable is a generation error,
  // raised before anything is written.
  if (!callable.callableResolvable) util::terror("Resolvability of \u201c" + symbol + "\u201d unkown.");
  if (!*callable.callableResolvable) {
    CodeGen::badIntroError("Could not resolve the symbol \u201c" + symbol + "\u201d in the \u201c" +
                           name.namespace_ + "\u201d namespace, ignoring.");
  }
  checkCallableIndices(callable, symbol);
  marshal::requireCTypesRead(callable);
  writeCallableDump(cg, callable);
  const gir::Callable adjusted = fixupCallerAllocates(callable);
  const std::string hImport = importName(symbol);
  // The type lines follow, indented under this " :: " line.
  cg.line("foreign import ccall " + codegen::hsStringLiteral(symbol) + " " + hImport + " :: ");
  cg.indent([&] { writeImportTypes(cg, adjusted); });
  cg.blank();
  doc::deprecatedPragma(cg, codegen::functionName(name), callable.callableDeprecated);
  doc::writeDocumentation(cg, doc::RelativeDocPosition::DocBeforeSymbol, callable.callableDocumentation);
  genCallableBody(cg, name, KnownForeignSymbol{hImport}, adjusted, marshal::ExposeClosures::WithoutClosures);
}

void genDynamicCallableWrapper(CodeGen& cg, const gir::Name& name, const std::string& cType,
                               const gir::Callable& callable) {
  const std::string label = name.namespace_ + "." + name.name;
  checkCallableIndices(callable, label);
  writeCallableDump(cg, callable);
  gir::Callable adjusted = fixupCallerAllocates(callable);
  for (gir::Arg& a : adjusted.args) {
    // In the dynamic wrapper, no argument is linked to a closure or flagged as callback user data.
    a.argClosure = -1;
    a.argCallbackUserData = false;
  }
  // Example: cType "GtkCallback" gives the import name "__dynamic_GtkCallback".
  const DynamicWrapper wrapper{"__dynamic_" + cType, cType};
  cg.line("foreign import ccall \"dynamic\" " + wrapper.dynamicWrapper + " :: FunPtr " + cType + " -> " + cType);
  cg.blank();
  doc::writeHaddock(cg, doc::RelativeDocPosition::DocBeforeSymbol,
                    "Given a pointer to a foreign C function, wrap it into a function callable from Haskell.");
  genCallableBody(cg, name, DynamicForeignSymbol{wrapper}, adjusted, marshal::ExposeClosures::WithClosures);
}

}  // namespace corvane::gen
