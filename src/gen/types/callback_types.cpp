/*
 * Writes the Haskell type declarations that a callback type or a signal needs. These are the
 * C-side function type, the "wrapper" foreign import that turns a Haskell function of that type
 * into a C function pointer, and the Haskell-side callback type with its Nothing synonym. Each
 * declaration is written in its own cg.group. Exported items go through exportCallbackSymbol.
 * genHaskellCallbackType pairs each in-argument with a line prefix through callbackHaskellArgs, so
 * that only the first type line has no arrow.
 */
#include "gen/types/callback_types.h"

#include <algorithm>

#include "codegen/symbol_naming.h"
#include "codegen/type_rep.h"
#include "doc/haddock.h"
#include "gen/callable/callable_signature.h"
#include "marshal/c_types.h"
#include "marshal/haskell_types.h"
#include "marshal/type_queries.h"
#include "util/text.h"

namespace corvane::gen {

using codegen::CodeGen;
using codegen::TypeRep;
using doc::RelativeDocPosition;

// Every export in this file lands in NamedSection::SignalSection; `section` only names the
// subsection.
void exportCallbackSymbol(CodeGen& cg, const std::string& section, std::string symbol) {
  cg.export_(codegen::NamedSubsection{codegen::NamedSection::SignalSection, section}, std::move(symbol));
}

std::string genCallbackCType(CodeGen& cg, const std::string& section, const gir::Callable& callable,
                             const std::string& name, const std::optional<std::string>& objectType) {
  const std::string cType = codegen::callbackCType(name);
  cg.group([&] {
    // With an object type (signal handlers) the C type is neither exported nor documented.
    if (!objectType) {
      exportCallbackSymbol(cg, section, cType);
      doc::writeHaddock(cg, RelativeDocPosition::DocBeforeSymbol, "Type for the callback on the (unwrapped) C side.");
    }
    cg.line("type " + cType + " =");
    cg.indent([&] {
      // The C parameter order is object pointer, arguments, GError out-pointer, then user_data
      // pointer. The first and last appear only with an object type.
      if (objectType) cg.line(util::withComment("Ptr " + *objectType + " ->", "object"));
      for (const gir::Arg& a : callable.args) cg.line(codegen::typeShow(marshal::argForeignType(cg, a)) + " ->");
      if (callable.callableThrows) cg.line("Ptr (Ptr GError) ->");
      if (objectType) cg.line(util::withComment("Ptr () ->", "user_data"));
      // A callable without a return type gives "IO ()" as the C result.
      const TypeRep result =
          callable.returnType ? marshal::foreignType(cg, *callable.returnType) : codegen::con0("()");
      cg.line(codegen::typeShow(codegen::io(result)));
    });
  });
  return cType;
}

void genWrapperAllocator(CodeGen& cg, const std::string& section, const std::string& name, bool noExport) {
  const std::string cType = codegen::callbackCType(name);
  const std::string maker = codegen::callbackWrapperAllocator(name);
  cg.group([&] {
    doc::writeHaddock(cg, RelativeDocPosition::DocBeforeSymbol,
                      "Generate a function pointer callable from C code, from a `" + cType + "`.");
    cg.line("foreign import ccall \"wrapper\"");
    cg.indent([&] { cg.line(maker + " :: " + cType + " -> IO (FunPtr " + cType + ")"); });
    // The import is written either way; `noExport` only skips the export.
    if (!noExport) exportCallbackSymbol(cg, section, maker);
  });
}

void callbackHaskellArgs(CodeGen& cg, const std::vector<std::string>& prefixes, const std::vector<gir::Arg>& args) {
  // Surplus prefixes or arguments are dropped. For example, 3 prefixes and 2 arguments write 2
  // lines.
  const size_t n = std::min(prefixes.size(), args.size());
  for (size_t i = 0; i < n; ++i) {
    const gir::Arg& a = args[i];
    // Arguments passed as the raw C pointer keep their foreign type; all others get their
    // isomorphic Haskell type.
    const TypeRep t =
        marshal::passedAsCPointer(a) ? marshal::foreignType(cg, a.argType) : marshal::isoHaskellType(cg, a.argType);
    // A nullable argument's type is wrapped in Maybe.
    const bool nullable = wrapMaybe(cg, a);
    cg.line(prefixes[i] + codegen::typeShow(nullable ? codegen::maybeT(t) : t));
    doc::writeArgDocumentation(cg, a);
  }
}

void genHaskellCallbackType(CodeGen& cg, const std::string& section, const gir::Callable& callable,
                            const std::string& name, marshal::ExposeClosures expose, bool noSynonym,
                            const gir::Documentation& documentation) {
  const std::string typeName =
      expose == marshal::ExposeClosures::WithClosures ? codegen::callbackHTypeWithClosures(name) : name;
  cg.group([&] {
    exportCallbackSymbol(cg, section, typeName);
    doc::writeDocumentation(cg, RelativeDocPosition::DocBeforeSymbol, documentation);
    cg.line("type " + typeName + " =");
    cg.indent([&] {
      const std::vector<gir::Arg> inArgs = callableHInArgs(callable, expose).first;
      std::vector<std::string> prefixes(inArgs.size(), "-> ");
      // For in-arguments a, b, c the prefixes are "", "-> ", "-> ", so the first type starts right
      // below "type X =".
      if (!prefixes.empty()) prefixes.front() = "";
      callbackHaskellArgs(cg, prefixes, inArgs);
      const TypeRep result = hOutType(cg, callable, callableHOutArgs(callable));
      // With no in-arguments the result is the whole type, so it gets no leading arrow.
      cg.line((inArgs.empty() ? "" : "-> ") + codegen::typeShow(codegen::io(result)));
      doc::writeReturnDocumentation(cg, callable, false);
    });
    // Returning ends only the group lambda, so nothing after the type is written.
    if (noSynonym) return;
    cg.blank();
    // For example, typeName "Foo" gives the synonym "noFoo".
    const std::string synonym = "no" + typeName;
    exportCallbackSymbol(cg, section, synonym);
    doc::writeHaddock(cg, RelativeDocPosition::DocBeforeSymbol,
                      "A convenience synonym for @`Nothing` :: `Maybe` `" + typeName + "`@.");
    cg.line(synonym + " :: Maybe " + typeName);
    cg.line(synonym + " = Nothing");
  });
}

}  // namespace corvane::gen
