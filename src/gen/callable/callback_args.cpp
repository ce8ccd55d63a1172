/*
 * Writes the Haskell lines that turn callback arguments into C function pointers and fill in their
 * user-data and destroy arguments. prepareInCallback wraps the Haskell function in the callback
 * module's adapter, first dropping closure arguments when these are hidden, and passes it to the
 * allocator. bindCallbackClosures then maps each closure index to the callback owning it and emits
 * let bindings chosen by that callback's scope, using the variables recorded in the name map.
 * Malformed introspection data ends the run through the error helpers.
 */
#include "gen/callable/callback_args.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "codegen/qualified.h"
#include "codegen/symbol_naming.h"
#include "codegen/type_rep.h"
#include "marshal/haskell_types.h"
#include "marshal/type_queries.h"
#include "util/errors.h"
#include "util/text.h"

namespace corvane::gen {

using codegen::CodeGen;
using gir::Arg;
using gir::Scope;

namespace {

// "ptr" + name <- a zeroed slot for the function pointer of an asynchronous
// callback, which the adapter frees after the single call.
void allocFunPtrSlot(CodeGen& cg, const Arg& arg, const std::string& slot) {
  const std::string fType = codegen::typeShow(marshal::foreignType(cg, arg.argType));
  // The slot holds one value of the callback's foreign type, and callocMem gives it zeroed.
  cg.line(slot + " <- callocMem :: IO (Ptr (" + fType + "))");
}

}  // namespace

std::string prepareInCallback(CodeGen& cg, const Arg& arg, const gir::Callback& callback,
                              marshal::ExposeClosures expose) {
  const auto* iface = arg.argType.as<gir::TInterface>();
  // Callback arguments must be interface types, since their name selects the module's adapter and
  // allocator.
  if (!iface) util::terror("prepareInCallback : Not an interface! " + util::ppShow(arg));
  const gir::Name& callbackName = iface->name;
  const std::string u = codegen::upperName(callbackName);
  std::optional<std::string> dropper;
  // The closure-dropping wrapper is used only when the callback has closure arguments and they are
  // hidden from the Haskell side.
  if (marshal::callableHasClosures(callback.cbCallable) && expose == marshal::ExposeClosures::WithoutClosures) {
    dropper = codegen::qualifiedSymbol(cg, codegen::callbackDropClosures(u), callbackName);
  }
  const std::string adapter = codegen::qualifiedSymbol(cg, codegen::callbackHaskellToForeign(u), callbackName);
  const std::string allocator = codegen::qualifiedSymbol(cg, codegen::callbackWrapperAllocator(u), callbackName);
  const bool nullable = wrapMaybe(cg, arg);

  const std::string n = codegen::escapedArgName(arg);
  const bool async = arg.argScope == Scope::ScopeTypeAsync;
  const std::string slot = "ptr" + n;
  // An async adapter gets "(Just ptrName)" so it can reach the slot; every other scope passes
  // Nothing.
  const std::string slotArg = async ? util::parenthesize("Just " + slot) : "Nothing";
  // Binds `target` to the C function pointer made from the Haskell value `value`.
  auto makeFunPtr = [&](const std::string& target, const std::string& value) {
    if (async) allocFunPtrSlot(cg, arg, slot);
    const std::string haskell = dropper ? "(" + *dropper + " " + value + ")" : value;
    // The adapter wraps the Haskell value, and the allocator turns the result into the C function
    // pointer bound to `target`.
    cg.line(target + " <- " + allocator + " " + "(" + adapter + " " + slotArg + " " + haskell + ")");
    // The slot is allocated before the pointer exists and filled right after, so the adapter sees
    // the pointer through the slot.
    if (async) cg.line("poke " + slot + " " + target);
  };

  // A non-nullable argument is converted directly into its primed name.
  if (!nullable) {
    makeFunPtr(util::prime(n), n);
    return util::prime(n);
  }
  const std::string maybe = maybeVariable(n);
  const std::string just = justVariable(n);
  // A nullable argument becomes a case expression: Nothing yields the null function pointer, and
  // Just binds jName, converts it, and returns its primed name as maybeName's value.
  cg.line(maybe + " <- case " + n + " of");
  cg.indent([&] {
    cg.line("Nothing -> return FP.nullFunPtr");
    cg.line("Just " + just + " -> do");
    cg.indent([&] {
      makeFunPtr(util::prime(just), just);
      cg.line("return " + util::prime(just));
    });
  });
  return maybe;
}

void bindCallbackClosures(CodeGen& cg, const gir::Callable& callable, const NameMap& nameMap) {
  const std::vector<Arg>& args = callable.args;
  std::vector<Arg> destroyTargets;
  // Destroy targets are collected first so that destroy notifiers, which may also carry a scope,
  // are never taken as the callback owning a closure.
  for (const Arg& a : args) {
    if (a.argDestroy != -1) destroyTargets.push_back(argAtIndex(callable, a.argDestroy, "Destroy"));
  }
  std::map<int64_t, Arg> callbackOfClosure;
  for (const Arg& a : args) {
    if (std::find(destroyTargets.begin(), destroyTargets.end(), a) != destroyTargets.end()) continue;
    // Only arguments with a valid scope and a closure index own that closure, keyed by the index.
    if (a.argScope == Scope::ScopeTypeInvalid || a.argClosure == -1) continue;
    // Two callbacks sharing one user-data index are rejected.
    if (callbackOfClosure.count(a.argClosure)) {
      CodeGen::notImplementedError("Closure for multiple callbacks unsupported" + util::ppShow(a) + "\n" +
                                   util::ppShow(callable));
    }
    callbackOfClosure.emplace(a.argClosure, a);
  }

  // Every argument with a closure index is resolved to the callback that owns the index, and that
  // callback's scope decides the bindings.
  for (const Arg& x : args) {
    const int64_t k = x.argClosure;
    if (k == -1) continue;
    const auto found = callbackOfClosure.find(k);
    if (found == callbackOfClosure.end()) {
      CodeGen::badIntroError("Closure not found! \nClosure: " + std::to_string(k) + "\nc2cm: " +
                             util::ppShow(callbackOfClosure) + "\ncallable: " + util::ppShow(callable));
    }
    const Arg& cb = found->second;
    const std::string cbName = codegen::escapedArgName(cb);
    // The callback must already have a prepared variable in the name map, keyed by its escaped
    // name.
    const auto prepared = nameMap.find(cbName);
    if (prepared == nameMap.end()) {
      CodeGen::badIntroError("Cannot find closure name!! " + util::ppShow(callable) + "\n" + util::ppShow(nameMap));
    }
    if (!marshal::typeIsCallback(cg, cb.argType)) {
      CodeGen::badIntroError("Closure \"" + cbName + "\" is not a callback.");
    }
    const std::string userData = codegen::escapedArgName(argAtIndex(callable, k, "Closure"));
    switch (cb.argScope) {
      case Scope::ScopeTypeInvalid:
        CodeGen::badIntroError("Invalid scope! " + util::ppShow(callable));
      case Scope::ScopeTypeCall:
      case Scope::ScopeTypeForever:
        // Call and forever scopes pass null user data.
        cg.line("let " + userData + " = nullPtr");
        break;
      case Scope::ScopeTypeAsync:
        // Async scope passes null user data and, when declared, a null destroy notifier; the
        // function pointer is kept in the slot that prepareInCallback allocated.
        cg.line("let " + userData + " = nullPtr");
        if (cb.argDestroy != -1) {
          cg.line("let " + codegen::escapedArgName(argAtIndex(callable, cb.argDestroy, "Destroy")) +
                  " = FP.nullFunPtr");
        }
        break;
      case Scope::ScopeTypeNotified: {
        if (cb.argDestroy == -1) CodeGen::badIntroError("ScopeTypeNotified without destructor! " + util::ppShow(callable));
        const Arg& destroy = argAtIndex(callable, cb.argDestroy, "Destroy");
        std::string freeFn;
        // The user data is the callback's own function pointer cast to Ptr. The destroy argument
        // is bound to the SP helper that matches its GIR type, and any other type is not
        // implemented.
        if (destroy.argType == gir::interfaceType("GLib", "DestroyNotify")) {
          freeFn = "SP.safeFreeFunPtrPtr";
        } else if (destroy.argType == gir::interfaceType("GObject", "ClosureNotify")) {
          freeFn = "SP.safeFreeFunPtrPtr'";
        } else {
          CodeGen::notImplementedError("Unknown destroy type: " + util::tshow(destroy.argType));
        }
        cg.line("let " + userData + " = castFunPtrToPtr " + prepared->second);
        cg.line("let " + codegen::escapedArgName(destroy) + " = " + freeFn);
        break;
      }
    }
  }
}

}  // namespace corvane::gen
