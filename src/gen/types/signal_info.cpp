/*
 * Writes the SignalInfo instance through which the overloaded signal API reaches one signal: an
 * information type, the handler type, a connectSignal body, and debug symbol information that
 * links to the owner's documentation page. The normal path and the failure path both go through
 * writeSignalInfoHead, so the information type is declared either way. Both paths also export it
 * under the signal's documentation section. The failure path writes its error comment
 * unconditionally but puts its placeholder instance inside the overloading guard.
 */
#include "gen/types/signal_info.h"

#include <string>

#include "codegen/module_path.h"
#include "codegen/qualified.h"
#include "codegen/symbol_naming.h"
#include "gen/types/callback_types.h"
#include "gen/types/signal.h"
#include "util/text.h"

namespace corvane::gen {

using codegen::CodeGen;

namespace {

// "data I" (also in the boot code) and the instance head.
std::string writeSignalInfoHead(CodeGen& cg, const gir::Signal& signal, const gir::Name& owner) {
  // Returns the name so that the caller writes the instance body and the export under the same
  // name.
  const std::string info = codegen::signalInfoName(cg, owner, signal);
  cg.bline("data " + info);
  cg.line("instance SignalInfo " + info + " where");
  return info;
}

}  // namespace

void genSignalInfoInstance(CodeGen& cg, const gir::Signal& signal, const gir::Name& owner) {
  const std::string h = codegen::signalHaskellName(signal.sigName);
  const std::string callbackType = signalCallbackType(signal, owner);
  // One group holds the whole instance together with its export.
  cg.group([&] {
    const load::API& api = cg.findAPIByName(owner);
    const std::string page = codegen::hackageModuleLink(cg, owner);
    const std::string info = writeSignalInfoHead(cg, signal, owner);
    cg.indent([&] {
      cg.line("type HaskellCallbackType " + info + " = " + callbackType);
      cg.line("connectSignal obj cb connectMode detail = do");
      // The connect lines refer to the handler as cb and to mode and detail by the parameter names
      // written on the line above, so these strings must match that line.
      cg.indent([&] { genSignalConnect(cg, signal.sigName, signal.sigCallable, callbackType, "connectMode", "detail", "cb"); });
      cg.line("dbgSignalInfo = P.Just (O.ResolvedSymbolInfo {");
      cg.indent([&] {
        // The symbol name is the owner's dotted module path, "::" and the signal's GIR name; for
        // example, path A.B and signal size-changed give "A.B::size-changed".
        const std::string modulePath = codegen::dotModulePath(codegen::moduleLocation(owner, api));
        cg.line("O.resolvedSymbolName = \"" + modulePath + "::" + signal.sigName + "\"");
        // Applying lcFirst to ucFirst(h) leaves the Haskell signal name with a lower-case first
        // letter, whatever case signalHaskellName returned.
        cg.line(", O.resolvedSymbolURL = \"" + page + "#" + std::string(codegen::haddockSignalAnchor) +
                util::lcFirst(util::ucFirst(h)) + "\"})");
      });
    });
    exportCallbackSymbol(cg, signalSection(signal), info);
  });
}

void signalFailureHandler(CodeGen& cg, const gir::Signal& signal, const gir::Name& owner,
                          const codegen::CGError& error) {
  // The owner's type name qualifies the signal in both the comment and the error type, in the form
  // Owner::signal.
  const std::string o = codegen::upperName(owner);
  cg.commentLine("XXX Could not generate signal " + o + "::" + signal.sigName + "\nError was : ");
  cg.printCGError(error);
  cg.cppIf(codegen::CPPOverloading{}, [&] {
    cg.group([&] {
      const std::string info = writeSignalInfoHead(cg, signal, owner);
      cg.indent([&] {
        // The handler type becomes an error type that names the signal, so code reaching the
        // signal through overloading meets this type instead of a missing instance.
        cg.line("type HaskellCallbackType " + info + " = B.Signals.SignalCodeGenError \"" + o + "::" +
                signal.sigName + "\"");
        // The instance still has to define connectSignal; undefined fails only if it is evaluated.
        cg.line("connectSignal = undefined");
      });
      exportCallbackSymbol(cg, signalSection(signal), info);
    });
  });
}

}  // namespace corvane::gen
