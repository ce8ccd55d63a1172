/*
 * Writes a whole Haskell wrapper for a callable: the type signature with argument and return
 * documentation, the parameter line, and a liftIO do-block. writeBody prepares one variable per C
 * argument and records them by escaped name in a NameMap that the later steps look up. It then
 * writes the call, the conversion of results and out-values, the releases and the return. For a
 * throwing callable those steps run inside onException, whose second block releases the arguments
 * with the on-error statements.
 */
#include "gen/callable/callable_body.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "codegen/symbol_naming.h"
#include "doc/haddock.h"
#include "gen/callable/call_steps.h"
#include "gen/callable/callback_args.h"
#include "gen/callable/in_args.h"
#include "gen/callable/out_args.h"
#include "gen/callable/out_results.h"
#include "marshal/transfer.h"
#include "util/text.h"

namespace corvane::gen {

using codegen::CodeGen;
using gir::Arg;
using gir::Callable;
using marshal::ExposeClosures;

namespace {

void writeSignatureLines(CodeGen& cg, const Signature& signature) {
  // Example: the constraint "MonadIO m" gives "(B.CallStack.HasCallStack, MonadIO m) =>".
  std::string constraints = "(B.CallStack.HasCallStack";
  for (const std::string& c : signature.signatureConstraints) constraints += ", " + c;
  cg.line(constraints + ") =>");
  bool first = true;
  for (const auto& [arg, type] : signature.signatureArgTypes) {
    // Example: argument types "a" and "b" with result "m ()" give the lines "a", "-> b" and "-> m
    // ()", with each argument's documentation after its type.
    cg.line((first ? "" : "-> ") + type);
    first = false;
    if (arg) doc::writeArgDocumentation(cg, *arg);
  }
  cg.line((signature.signatureArgTypes.empty() ? "" : "-> ") + signature.signatureReturnType);
  doc::writeReturnDocumentation(cg, signature.signatureCallable, skipRetVal(signature.signatureCallable));
}

void writeParameterLine(CodeGen& cg, const std::string& wrapper, const ForeignSymbol& symbol,
                        const std::vector<Arg>& hInArgs) {
  std::vector<std::string> params;
  // A dynamic wrapper takes the function pointer first, under the name that writeForeignCall
  // applies the dynamic import to.
  if (std::holds_alternative<DynamicForeignSymbol>(symbol)) params.push_back("__funPtr");
  for (const Arg& a : hInArgs) params.push_back(codegen::escapedArgName(a));
  cg.line(wrapper + " " + util::joinWith(" ", params) + " = liftIO $ do");
}

void writeStatements(CodeGen& cg, const marshal::Statements& statements) {
  for (const std::string& s : statements) cg.line(s);
}

// `release`, but nothing for a C pointer that the wrapper took as it passed
// it: the wrapper allocated nothing for it and holds no managed value.
ArgRelease releaseUnlessTaken(const ForeignSymbol& symbol, ArgRelease release) {
  // The symbol is captured by reference, so the returned function must not outlive it.
  return [&symbol, release = std::move(release)](CodeGen& cg, const Arg& a, const std::string& label,
                                                 const std::string& length) {
    return takesCPointer(symbol, a) ? marshal::Statements{} : release(cg, a, label, length);
  };
}

// The call and everything after it up to the return line; a throwing call
// runs inside the exception frame.
void writeCallSteps(CodeGen& cg, const gir::Name& name, const ForeignSymbol& symbol, const Callable& callable,
                    const std::vector<std::string>& prepared, const NameMap& nameMap) {
  writeForeignCall(cg, callable, symbol, prepared);
  // Results and out-values are converted right after the call, before any argument is touched or
  // released.
  peekOutArrayLengths(cg, callable, nameMap);
  const std::optional<std::string> result = convertResult(cg, name, callable, nameMap);
  const std::vector<std::string> outValues = unmarshalOutArgs(cg, callable, nameMap, callableHOutArgs(callable));
  releaseCallScopeCallbacks(cg, callable, nameMap);
  std::vector<Arg> touched;
  for (const Arg& a : callable.args) {
    // Arguments passed as taken C pointers are left out of the touch as well as the release.
    if (!takesCPointer(symbol, a)) touched.push_back(a);
  }
  touchInArgs(cg, touched);
  writeStatements(cg, freeInArgs(cg, releaseUnlessTaken(symbol, marshal::freeInArg), callable, nameMap));
  writeReturnLine(cg, callable.returnType, callable.skipReturn, callable.callableThrows, result, outValues);
}

void writeErrorSteps(CodeGen& cg, const ForeignSymbol& symbol, const Callable& callable, const NameMap& nameMap) {
  releaseCallScopeCallbacks(cg, callable, nameMap);
  const marshal::Statements statements =
      freeInArgs(cg, releaseUnlessTaken(symbol, marshal::freeInArgOnError), callable, nameMap);
  if (statements.empty()) {
    // A do-block needs at least one statement, so an error branch with nothing to release still
    // returns unit.
    cg.line("return ()");
  } else {
    writeStatements(cg, statements);
  }
}

void writeBody(CodeGen& cg, const gir::Name& name, const ForeignSymbol& symbol, const Callable& callable,
               ExposeClosures expose, const std::pair<std::vector<Arg>, std::vector<Arg>>& hInArgs) {
  // Array lengths are bound from the Haskell parameters before any argument is prepared.
  bindInArrayLengths(cg, name, callable, hInArgs.first);
  std::vector<std::string> prepared;
  for (const Arg& a : callable.args) {
    // prepared[i] belongs to callable.args[i], and the map below relies on that pairing.
    prepared.push_back(takesCPointer(symbol, a) ? passInArg(cg, a)
                                                : marshalCallArgument(cg, hInArgs.second, a, expose));
  }
  NameMap nameMap;
  for (size_t i = 0; i < callable.args.size(); ++i) {
    // If two arguments share one escaped name, only the later one's variable is kept.
    nameMap.insert_or_assign(codegen::escapedArgName(callable.args[i]), prepared[i]);
  }
  bindCallbackClosures(cg, callable, nameMap);

  if (!callable.callableThrows) {
    writeCallSteps(cg, name, symbol, callable, prepared, nameMap);
    return;
  }
  // onException runs the error block when the call steps throw, then rethrows.
  cg.line("onException (do");
  cg.indent([&] { writeCallSteps(cg, name, symbol, callable, prepared, nameMap); });
  cg.line(" ) (do");
  cg.indent([&] { writeErrorSteps(cg, symbol, callable, nameMap); });
  cg.line(" )");
}

}  // namespace

std::string wrapperName(const gir::Name& name, const ForeignSymbol& symbol) {
  if (std::holds_alternative<KnownForeignSymbol>(symbol)) return codegen::functionName(name);
  // A dynamic wrapper is named by callbackDynamicWrapper, applied through modifyQualified to the
  // upperName of `name`.
  return util::modifyQualified([](const std::string& n) { return codegen::callbackDynamicWrapper(n); },
                               codegen::upperName(name));
}

std::string genCallableBody(CodeGen& cg, const gir::Name& name, const ForeignSymbol& symbol,
                            const Callable& callable, ExposeClosures expose) {
  const std::string wrapper = wrapperName(name, symbol);
  // first holds the Haskell parameters; second holds the arguments passed to marshalCallArgument
  // as omitted.
  const auto hInArgs = callableHInArgs(callable, expose);
  cg.group([&] {
    cg.line(wrapper + " ::");
    const Signature signature = callableSignature(cg, callable, symbol, expose);
    cg.indent([&] { writeSignatureLines(cg, signature); });
    writeParameterLine(cg, wrapper, symbol, hInArgs.first);
    cg.indent([&] { writeBody(cg, name, symbol, callable, expose, hInArgs); });
  });
  return wrapper;
}

std::string marshalCallArgument(CodeGen& cg, const std::vector<Arg>& omitted, const Arg& arg,
                                ExposeClosures expose) {
  const load::API* api = cg.findAPI(arg.argType);
  const auto* callback = api ? api->as<load::APICallback>() : nullptr;
  // Callbacks in any other direction are rejected before the switch.
  if (callback && arg.direction != gir::Direction::DirectionIn) {
    CodeGen::notImplementedError("Only callbacks with DirectionIn are supported");
  }
  switch (arg.direction) {
    case gir::Direction::DirectionIn:
      // An omitted argument is used by its escaped name, unconverted.
      if (std::find(omitted.begin(), omitted.end(), arg) != omitted.end()) return codegen::escapedArgName(arg);
      if (callback) {
        // A callback whose own callable throws is passed by name, without preparation.
        if (callback->value.cbCallable.callableThrows) return codegen::escapedArgName(arg);
        return prepareInCallback(cg, arg, callback->value, expose);
      }
      return convertInArg(cg, arg);
    case gir::Direction::DirectionOut:
      return allocOutArg(cg, arg);
    case gir::Direction::DirectionInout: {
      const std::string converted = convertInArg(cg, arg);
      // The in-value is converted first, and the allocation receives the converted expression.
      return allocInoutArg(cg, arg, converted);
    }
  }
  // Reached only for a direction outside the three enumerators, as the switch has no default.
  return codegen::escapedArgName(arg);
}

}  // namespace corvane::gen
