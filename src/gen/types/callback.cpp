/*
 * Generates the Haskell side of a GIR callback. It writes a dump of the fixed callable as a block
 * comment, then the C type, dynamic wrapper, allocator, Haskell callback types, closure dropper,
 * GClosure generator and Haskell-to-C wrapper. genCallback writes a skip comment for callbacks
 * that skip their return value, and it turns generation errors into a comment.
 * callbackGenerationError runs the same body on a worker only to learn whether it fails and why.
 * Both start from fixupCallerAllocates, so the trial and the real output work from the same
 * callable.
 */
#include "gen/types/callback.h"

#include <algorithm>
#include <string>
#include <vector>

#include "codegen/symbol_naming.h"
#include "doc/haddock.h"
#include "gen/callable/callable.h"
#include "gen/callable/callable_signature.h"
#include "gen/callable/caller_allocates.h"
#include "gen/types/callback_types.h"
#include "gen/types/callback_wrapper.h"
#include "marshal/c_types.h"
#include "marshal/conversion.h"
#include "marshal/type_queries.h"
#include "util/show.h"
#include "util/text.h"

namespace corvane::gen {

using codegen::CodeGen;
using gir::Arg;

namespace {

// The text opened by "{- " as one line of code, made safe for the block
// comment and through the comment guard.
std::string blockCommentText(std::string_view text) {
  // The opening "{- " is written here with no closing text, so each caller appends "-}" itself.
  return util::joinWith("\n", codegen::blockCommentLines(codegen::textLines(text), "{- ", ""));
}

// "drop_closures_X": the callback without closure arguments made into one
// that takes and ignores them.
void genClosureDropper(CodeGen& cg, const std::string& x, const gir::Callable& callable) {
  // Only the argument list, the first member of each pair, is used.
  const std::vector<Arg> withClosures = callableHInArgs(callable, marshal::ExposeClosures::WithClosures).first;
  const std::vector<Arg> without = callableHInArgs(callable, marshal::ExposeClosures::WithoutClosures).first;
  std::vector<std::string> params;
  std::vector<std::string> passed;
  for (const Arg& a : withClosures) {
    // Whole-Arg equality decides: an argument present with closures but absent without them is a
    // closure argument, so it becomes "_" and is not passed on. For arguments f and user_data,
    // where only f remains without closures, the result is "_f f _ = _f f".
    const bool kept = std::find(without.begin(), without.end(), a) != without.end();
    params.push_back(kept ? codegen::escapedArgName(a) : "_");
    if (kept) passed.push_back(codegen::escapedArgName(a));
  }
  const std::string dropper = codegen::callbackDropClosures(x);
  cg.group([&] {
    exportCallbackSymbol(cg, x, dropper);
    doc::writeHaddock(cg, doc::RelativeDocPosition::DocBeforeSymbol,
                      "A simple wrapper that ignores the closure arguments.");
    cg.line(dropper + " :: " + x + " -> " + codegen::callbackHTypeWithClosures(x));
    cg.line(dropper + " _f " + util::joinWith(" ", params) + " = _f " + util::joinWith(" ", passed));
  });
}

// "genClosure_X": the callback wrapped into a GClosure.
void genClosureGenerator(CodeGen& cg, const std::string& x, const std::string& cType, const gir::Callable& callable) {
  const std::string generator = codegen::callbackClosureGenerator(x);
  cg.group([&] {
    exportCallbackSymbol(cg, x, generator);
    doc::writeHaddock(cg, doc::RelativeDocPosition::DocBeforeSymbol, "Wrap the callback into a `GClosure`.");
    cg.group([&] {
      cg.line(generator + " :: MonadIO m => " + x + " -> m (GClosure " + cType + ")");
      cg.line(generator + " cb = liftIO $ do");
      cg.indent([&] {
        // genCallbackWrapping emits the wrapping lines and returns the name of the variable
        // holding the wrapped callback, which goes to the allocator whose result is bound into
        // newGClosure.
        const std::string v = genCallbackWrapping(cg, callable, "cb", x, WrapperForm::Callback);
        cg.line(codegen::callbackWrapperAllocator(x) + " " + v + " >>= B.GClosure.newGClosure");
      });
    });
  });
}

void genCallbackBody(CodeGen& cg, const gir::Name& name, const gir::Callback& callback,
                     const gir::Callable& fixed) {
  const std::string x = codegen::upperName(name);
  marshal::requireCTypesRead(fixed);
  const std::string cType = genCallbackCType(cg, x, fixed, x, std::nullopt);
  // The dynamic wrapper is built from the callback's own callable, while the other steps here use
  // the caller-allocates-fixed one.
  genDynamicCallableWrapper(cg, name, cType, callback.cbCallable);
  exportCallbackSymbol(cg, x, codegen::callbackDynamicWrapper(x));
  genWrapperAllocator(cg, x, x, false);
  doc::deprecatedPragma(cg, x, fixed.callableDeprecated);
  genHaskellCallbackType(cg, x, fixed, x, marshal::ExposeClosures::WithoutClosures, false,
                         callback.cbDocumentation);
  // The closure-exposing type and its dropper are only written when the callable has closure
  // arguments.
  if (marshal::callableHasClosures(fixed)) {
    genHaskellCallbackType(cg, x, fixed, x, marshal::ExposeClosures::WithClosures, false, callback.cbDocumentation);
    genClosureDropper(cg, x, fixed);
  }
  // A throwing callback stops after its types and dynamic wrapper: it gets a comment and a blank
  // line instead of the GClosure generator and the wrapper function.
  if (fixed.callableThrows) {
    cg.line("-- No Haskell->C wrapper generated since the function throws.");
    cg.blank();
    return;
  }
  genClosureGenerator(cg, x, cType, fixed);
  genWrapperFunction(cg, x, fixed, x, WrapperForm::Callback);
}

constexpr const char* kSkippedReturn = "Callbacks skipping return unsupported";

}  // namespace

void genCallback(CodeGen& cg, const gir::Name& name, const gir::Callback& callback) {
  const std::string x = codegen::upperName(name);
  const gir::Callable fixed = fixupCallerAllocates(callback.cbCallable);
  // Computed once, because the dump is written here and again inside the skip comment.
  const std::string dump = util::ppShow(fixed);
  cg.commentLine("callback " + x);
  cg.line(blockCommentText(dump) + "\n-}");
  // A callback that skips its return value ends with the skip comment, and the body never runs.
  if (fixed.skipReturn) {
    cg.group([&] {
      cg.commentLine("XXX Skipping callback " + x);
      cg.line(blockCommentText(std::string(kSkippedReturn) + " :\n" + util::ppShow(name) + "\n" + dump) +
              "-}");
    });
    return;
  }
  cg.handleCGExc(
      [&](const codegen::CGError& e) {
        cg.commentLine("XXX Could not generate callback wrapper for " + x);
        cg.printCGError(e);
      },
      [&] { genCallbackBody(cg, name, callback, fixed); });
}

std::optional<std::string> callbackGenerationError(CodeGen& cg, const gir::Name& name,
                                                   const gir::Callback& callback) {
  const gir::Callable fixed = fixupCallerAllocates(callback.cbCallable);
  // The same reason text that genCallback puts in its skip comment.
  if (fixed.skipReturn) return kSkippedReturn;
  // Gives the error text on failure and an empty result on success; the generated lines only go to
  // the worker passed in as cg.
  return cg.handleCGExc([](const codegen::CGError& e) { return std::optional<std::string>(codegen::cgErrorText(e)); },
                        [&] {
                          genCallbackBody(cg, name, callback, fixed);
                          return std::optional<std::string>();
                        });
}

}  // namespace corvane::gen
