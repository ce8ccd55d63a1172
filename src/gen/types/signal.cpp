/*
 * Writes the Haskell code for one GObject signal: the Haskell and C callback types, the wrapper
 * allocator and wrapper function, the on and after connection functions and, under the overloading
 * CPP guard, the signal info instance. genSignal runs all of it under handleCGExc, so a code
 * generation error for one signal goes to signalFailureHandler. Each connection function binds the
 * implicit ?self parameter and hands the wrapped callback to genSignalConnect, which turns it into
 * a C function pointer and connects it by signal name.
 */
#include "gen/types/signal.h"

#include "codegen/qualified.h"
#include "codegen/symbol_naming.h"
#include "doc/haddock.h"
#include "gen/types/callback_types.h"
#include "gen/types/callback_wrapper.h"
#include "gen/types/overloaded_doc.h"
#include "gen/types/signal_info.h"
#include "marshal/conversion.h"
#include "util/text.h"

namespace corvane::gen {

using codegen::CodeGen;

namespace {

// Before or after the signal's default handler.
enum class ConnectWhen { Before, After };

// The documentation of a connection function.
std::string connectDocumentation(const gir::Signal& signal, const gir::Name& owner, ConnectWhen when) {
  // Detailed signals get a note on the detail argument, and only the after variant gets the note
  // about ?self.
  const bool before = when == ConnectWhen::Before;
  const std::string h = codegen::signalHaskellName(signal.sigName);
  std::string doc = overloadedEquivalentDoc(
      "Connect a signal handler for the [" + h + "](#signal:" + h + ") signal, to be run " +
          (before ? "before" : "after") + " the default handler.",
      std::string(before ? "'Data.GI.Base.Signals.on' " : "'Data.GI.Base.Signals.after' ") +
          codegen::lowerName(owner) + " #" + h + " callback");
  doc += "\n";
  if (signal.sigDetailed) {
    doc += "This signal admits a optional parameter @detail@.\n"
           "If it's not @Nothing@, we will connect to \u201c@" +
           signal.sigName + "::detail@\u201d instead.\n";
  }
  doc += "\n";
  if (!before) {
    doc += "\n";
    doc += "By default the object invoking the signal is not passed to the callback.\n"
           "If you need to access it, you can use the implit @?self@ parameter.\n"
           "Note that this requires activating the @ImplicitParams@ GHC extension.\n";
  }
  return doc;
}

// "on" or "after" + the connector name: documentation, signature and body.
void genConnectFunction(CodeGen& cg, const gir::Signal& signal, const gir::Name& owner, const std::string& constraint,
                        ConnectWhen when) {
  // For an owner whose upper name is Button and a signal whose Haskell name is clicked, the
  // connector is ButtonClicked and the functions are onButtonClicked and afterButtonClicked.
  const std::string connector =
      codegen::upperName(owner) + util::ucFirst(codegen::signalHaskellName(signal.sigName));
  const std::string function = (when == ConnectWhen::Before ? "on" : "after") + connector;
  const std::string callbackType = signalCallbackType(signal, owner);
  // A detailed signal takes a Maybe Text detail after the object and passes it to the connect
  // call; otherwise Nothing is passed as the detail.
  const std::string params = signal.sigDetailed ? "a -> P.Maybe T.Text -> " : "a -> ";
  cg.group([&] {
    doc::writeHaddock(cg, doc::RelativeDocPosition::DocBeforeSymbol, connectDocumentation(signal, owner, when));
    // The callback parameter has the rank-2 type ((?self :: a) => callback), which needs the
    // ImplicitParams and RankNTypes extensions that the caller enables.
    cg.line(function + " :: (" + constraint + " a, MonadIO m) => " + params + "((?self :: a) => " + callbackType +
            ") -> m SignalHandlerId");
    cg.line(function + (signal.sigDetailed ? " obj detail cb = liftIO $ do" : " obj cb = liftIO $ do"));
    cg.indent([&] {
      // wrapped takes the emitting object and binds it to ?self before running the user's
      // callback.
      cg.line("let wrapped self = let ?self = self in cb");
      genSignalConnect(cg, signal.sigName, signal.sigCallable, callbackType,
                       when == ConnectWhen::Before ? "SignalConnectBefore" : "SignalConnectAfter",
                       signal.sigDetailed ? "detail" : "Nothing", "wrapped");
    });
    exportCallbackSymbol(cg, signalSection(signal), function);
  });
}

void genSignalBody(CodeGen& cg, const gir::Signal& signal, const gir::Name& owner) {
  const gir::Callable& callable = signal.sigCallable;
  // The handler could not report the error through C: such a signal has no
  // wrapper, and connection code without one would not compile.
  if (callable.callableThrows) CodeGen::notImplementedError("Signals that throw are not supported");
  const std::string o = codegen::upperName(owner);
  const std::string section = signalSection(signal);
  const std::string callbackType = signalCallbackType(signal, owner);

  cg.commentLine("signal " + o + "::" + signal.sigName);
  doc::deprecatedPragma(cg, callbackType, callable.callableDeprecated);
  genHaskellCallbackType(cg, section, callable, callbackType, marshal::ExposeClosures::WithoutClosures, true,
                         signal.sigDoc);
  genCallbackCType(cg, section, callable, callbackType, o);
  genWrapperAllocator(cg, section, callbackType, true);
  genWrapperFunction(cg, section, callable, callbackType, WrapperForm::Signal);
  cg.group([&] {
    const std::string constraint = codegen::classConstraint(cg, owner);
    // The connect signatures need both extensions for their implicit, rank-2 ?self parameter.
    cg.addLanguagePragma("ImplicitParams");
    cg.addLanguagePragma("RankNTypes");
    genConnectFunction(cg, signal, owner, constraint, ConnectWhen::Before);
    genConnectFunction(cg, signal, owner, constraint, ConnectWhen::After);
  });
  // The info instance is written only inside the overloading CPP block.
  cg.cppIf(codegen::CPPOverloading{}, [&] { genSignalInfoInstance(cg, signal, owner); });
}

}  // namespace

// The same name serves as the callback type, as the basis of the wrapper names and in the connect
// functions' signatures.
std::string signalCallbackType(const gir::Signal& signal, const gir::Name& owner) {
  return codegen::upperName(owner) + util::ucFirst(codegen::signalHaskellName(signal.sigName)) + "Callback";
}

// The signal's Haskell name with a lower first letter, naming the documentation section for all of
// its exports.
std::string signalSection(const gir::Signal& signal) {
  return util::lcFirst(codegen::signalHaskellName(signal.sigName));
}

// genCallbackWrapping writes the lines that wrap var and returns the wrapped variable's name n.
// The allocator binds n' to a C function pointer for it, and connectSignalFunPtr connects that on
// obj with the mode and detail, so obj must be bound by the enclosing code, as the connect
// functions do.
void genSignalConnect(CodeGen& cg, const std::string& signalName, const gir::Callable& callable,
                      const std::string& callbackType, const std::string& mode, const std::string& detail,
                      const std::string& var) {
  const std::string n = genCallbackWrapping(cg, callable, var, callbackType, WrapperForm::Signal);
  const std::string maker = codegen::callbackWrapperAllocator(callbackType);
  cg.line(util::prime(n) + " <- " + maker + " " + n);
  cg.line("connectSignalFunPtr obj \"" + signalName + "\" " + util::prime(n) + " " + mode + " " + detail);
}

void genSignal(CodeGen& cg, const gir::Signal& signal, const gir::Name& owner) {
  // A code generation error anywhere in the body goes to signalFailureHandler together with the
  // signal and its owner.
  cg.handleCGExc([&](const codegen::CGError& e) { signalFailureHandler(cg, signal, owner, e); },
                 [&] { genSignalBody(cg, signal, owner); });
}

}  // namespace corvane::gen
