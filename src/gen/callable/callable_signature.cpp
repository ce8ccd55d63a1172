/*
 * Works out a wrapper's Haskell-side shape from a gir::Callable. arrayLengthsMap and arrayLengths
 * find the length arguments. callableHInArgs splits the in-arguments into those the wrapper takes
 * and those it fills in itself, and callableHOutArgs picks the arguments it returns.
 * inArgInterfaces and hOutType turn these into parameter and output types, and callableSignature
 * puts them together into a Signature. GIR indices that name no argument end the run through
 * util::terror.
 */
#include "gen/callable/callable_signature.h"

#include <algorithm>

#include "marshal/argument_type.h"
#include "marshal/haskell_types.h"
#include "marshal/nullability.h"
#include "marshal/type_queries.h"
#include "util/errors.h"
#include "util/text.h"

namespace corvane::gen {

using codegen::CodeGen;
using codegen::TypeRep;
using gir::Arg;
using gir::Callable;
using marshal::ExposeClosures;

namespace {

// Linear search by value equality, so any Arg equal to `a` counts as present.
bool contains(const std::vector<Arg>& args, const Arg& a) { return std::find(args.begin(), args.end(), a) != args.end(); }

// An absent type, such as a callable with no result, is not a boolean.
bool isBooleanType(const std::optional<gir::Type>& t) { return t && gir::isBoolean(*t); }

// The C names of all arguments, joined with ", ", used only in argAtIndex's error text.
std::string argumentNames(const Callable& callable) {
  std::vector<std::string> names;
  for (const Arg& a : callable.args) names.push_back(a.argCName);
  return util::joinWith(", ", names);
}

// The length index of a length-counted array result, or -1.
int64_t resultLengthIndex(const Callable& callable) {
  if (!callable.returnType) return -1;
  const auto* a = callable.returnType->as<gir::TCArray>();
  // Zero-terminated and fixed-size arrays carry their own extent, so only a plain counted array
  // gives an index. That index may still be -1 when none is declared.
  if (!a || a->zeroTerminated || a->fixedSize != -1) return -1;
  return a->lengthIndex;
}

}  // namespace

std::string justVariable(const std::string& var) { return "j" + util::ucFirst(var); }
std::string maybeVariable(const std::string& var) { return "maybe" + util::ucFirst(var); }

const Arg& argAtIndex(const Callable& callable, int64_t index, std::string_view what) {
  // Negatives are excluded before the unsigned cast, so the size comparison cannot wrap. With
  // three arguments, index 3 fails and index 2 passes.
  if (index < 0 || static_cast<uint64_t>(index) >= callable.args.size()) {
    util::terror(std::string(what) + " index " + std::to_string(index) + " names no argument of the callable (" +
                 argumentNames(callable) + ")");
  }
  return callable.args[static_cast<size_t>(index)];
}

void checkCallableIndices(const Callable& callable, std::string_view label) {
  const auto n = static_cast<int64_t>(callable.args.size());
  auto check = [&](int64_t index, const std::string& what) {
    // -1 means "no argument" and passes. Any other negative, or any value ≥ n, fails; with two
    // arguments, a closure index of 2 is rejected.
    if (index != -1 && (index < 0 || index >= n)) {
      util::terror(std::string(label) + ": " + what + " index " + std::to_string(index) +
                   " names no argument (the callable has " + std::to_string(n) + ")");
    }
  };
  auto checkLength = [&](const gir::Type& t, const std::string& of) {
    // Only arrays that hasLengthArgument accepts are checked, so the lengthIndex of a
    // zero-terminated or fixed-size array is ignored.
    if (hasLengthArgument(t)) check(t.as<gir::TCArray>()->lengthIndex, "array length" + of);
  };
  for (const Arg& a : callable.args) {
    const std::string of = " of argument \"" + a.argCName + "\"";
    checkLength(a.argType, of);
    check(a.argClosure, "closure" + of);
    check(a.argDestroy, "destroy" + of);
  }
  if (callable.returnType) checkLength(*callable.returnType, " of the result");
}

bool hasLengthArgument(const gir::Type& t) {
  const auto* a = t.as<gir::TCArray>();
  return a && !a->zeroTerminated && a->fixedSize < 0 && a->lengthIndex != -1;
}

bool skipRetVal(const Callable& callable) {
  // Besides an explicit skip, a throwing call drops its result only when that result is a boolean;
  // a non-boolean result of a throwing call is kept.
  return callable.skipReturn || (callable.callableThrows && isBooleanType(callable.returnType));
}

// Both tests are needed: an argument declared nullable whose type has no nullable foreign form
// stays unwrapped.
bool wrapMaybe(CodeGen& cg, const Arg& arg) { return arg.mayBeNull && marshal::typeIsNullable(cg, arg.argType); }

std::vector<std::pair<Arg, Arg>> arrayLengthsMap(const Callable& callable) {
  std::vector<std::pair<Arg, Arg>> pairs;
  for (const Arg& a : callable.args) {
    if (!hasLengthArgument(a.argType)) continue;
    const Arg& length = argAtIndex(callable, a.argType.as<gir::TCArray>()->lengthIndex, "Array length");
    pairs.emplace_back(a, length);
  }
  // Arrays at arguments 1 and 3 come out as the pair for 3, then the pair for 1. A consumer that
  // uses insert_or_assign keyed by length therefore keeps the first array.
  std::reverse(pairs.begin(), pairs.end());
  return pairs;
}

std::vector<Arg> arrayLengths(const Callable& callable) {
  std::vector<Arg> lengths;
  for (auto& [array, length] : arrayLengthsMap(callable)) lengths.push_back(std::move(length));
  const int64_t resultIndex = resultLengthIndex(callable);
  // The result's length argument goes last and is not deduplicated against the argument lengths.
  if (resultIndex >= 0) lengths.push_back(argAtIndex(callable, resultIndex, "Result array length"));
  return lengths;
}

std::pair<std::vector<Arg>, std::vector<Arg>> callableHInArgs(const Callable& callable, ExposeClosures expose) {
  std::vector<Arg> inArgs;
  for (const Arg& a : callable.args) {
    // In and in-out arguments both count as inputs.
    if (a.direction != gir::Direction::DirectionOut) inArgs.push_back(a);
  }
  // Length arguments are always omitted. Closure, destroy and user-data arguments are omitted only
  // under WithoutClosures.
  std::vector<Arg> omitted = arrayLengths(callable);
  if (expose == ExposeClosures::WithoutClosures) {
    for (const Arg& a : inArgs) {
      // Each in-argument's closure index names its user-data argument, which the wrapper fills in.
      if (a.argClosure != -1) omitted.push_back(argAtIndex(callable, a.argClosure, "Closure"));
    }
    for (const Arg& a : inArgs) {
      if (a.argDestroy != -1) omitted.push_back(argAtIndex(callable, a.argDestroy, "Destroy"));
    }
    for (const Arg& a : callable.args) {
      // This scans every argument, not only in-arguments, for the callback user-data flag.
      if (a.argCallbackUserData) omitted.push_back(a);
    }
  }
  std::vector<Arg> visible;
  for (const Arg& a : inArgs) {
    // Removal is by value through contains, so an argument equal to any omitted entry is hidden.
    if (!contains(omitted, a)) visible.push_back(a);
  }
  return {std::move(visible), std::move(omitted)};
}

std::vector<Arg> callableHOutArgs(const Callable& callable) {
  const std::vector<Arg> lengths = arrayLengths(callable);
  std::vector<Arg> out;
  for (const Arg& a : callable.args) {
    // Out and in-out arguments are returned unless they are array lengths, which are not returned
    // on their own.
    if (a.direction != gir::Direction::DirectionIn && !contains(lengths, a)) out.push_back(a);
  }
  return out;
}

bool takesCPointer(const ForeignSymbol& symbol, const Arg& arg) {
  // A known symbol never takes a raw C pointer; only a dynamic one can.
  return std::holds_alternative<DynamicForeignSymbol>(symbol) && marshal::passedAsCPointer(arg);
}

std::pair<std::vector<std::string>, std::vector<std::string>> inArgInterfaces(CodeGen& cg,
                                                                              const std::vector<Arg>& args,
                                                                              const ForeignSymbol& symbol,
                                                                              ExposeClosures expose) {
  cg.resetTypeVariableScope();
  std::vector<std::string> constraints;
  std::vector<std::string> types;
  for (const Arg& a : args) {
    // A C-pointer argument takes its foreign type's text and adds no constraints.
    const marshal::ArgumentType argType =
        takesCPointer(symbol, a) ? marshal::ArgumentType{codegen::typeShow(marshal::foreignType(cg, a.argType)), {}}
                                 : marshal::argumentType(cg, a.argType, expose);
    const bool maybe = wrapMaybe(cg, a);
    constraints.insert(constraints.end(), argType.constraints.begin(), argType.constraints.end());
    // The inner type is parenthesized, giving for example "Maybe (Ptr Foo)" rather than "Maybe Ptr
    // Foo".
    types.push_back(maybe ? "Maybe (" + argType.typeText + ")" : argType.typeText);
  }
  return {std::move(constraints), std::move(types)};
}

TypeRep hOutType(CodeGen& cg, const Callable& callable, const std::vector<Arg>& outArgs) {
  const bool dropped = skipRetVal(callable);
  // With no result, or a dropped one, the result part is "()".
  const TypeRep resultType =
      !callable.returnType || dropped ? codegen::con0("()") : marshal::haskellType(cg, *callable.returnType);
  std::vector<TypeRep> outTypes;
  for (const Arg& a : outArgs) {
    const bool maybe = wrapMaybe(cg, a);
    const TypeRep t = marshal::haskellType(cg, a.argType);
    outTypes.push_back(maybe ? codegen::maybeT(t) : t);
  }
  const bool nullable = callable.returnType && marshal::typeIsNullable(cg, *callable.returnType);
  // Maybe is applied only when the result is declared nullable, is not dropped, and has a nullable
  // type.
  const TypeRep wrapped = callable.returnMayBeNull && !dropped && nullable
                              ? codegen::maybeT(resultType)
                              : resultType;
  // Three shapes: with no out-arguments, the result alone. With a "()" result, a tuple of the out
  // types only. Otherwise the result comes first, so an Int32 result and one Text out-argument
  // give "(,)" over [Int32, Text].
  if (outTypes.empty()) return wrapped;
  if (codegen::typeShow(wrapped) == "()") return codegen::con("(,)", std::move(outTypes));
  outTypes.insert(outTypes.begin(), wrapped);
  return codegen::con("(,)", std::move(outTypes));
}

Signature callableSignature(CodeGen& cg, const Callable& callable, const ForeignSymbol& symbol,
                            ExposeClosures expose) {
  const bool dynamic = std::holds_alternative<DynamicForeignSymbol>(symbol);
  // A dynamic wrapper always uses WithClosures to choose its visible arguments, whatever `expose`
  // is. `expose` still decides their parameter types below.
  const std::vector<Arg> visible =
      callableHInArgs(callable, dynamic ? ExposeClosures::WithClosures : ExposeClosures::WithoutClosures).first;
  auto [argConstraints, argTypes] = inArgInterfaces(cg, visible, symbol, expose);
  const TypeRep outType = hOutType(cg, callable, callableHOutArgs(callable));

  // The constraints start with "MonadIO m", and the return type is "m" applied to the output type.
  Signature s{callable, {"MonadIO m"}, {}, codegen::typeShow(codegen::con("m", {outType}))};
  s.signatureConstraints.insert(s.signatureConstraints.end(), argConstraints.begin(), argConstraints.end());
  if (dynamic) {
    // The function pointer is the first parameter of a dynamic wrapper and has no Arg attached.
    s.signatureArgTypes.emplace_back(std::nullopt, "FunPtr " + std::get<DynamicForeignSymbol>(symbol).wrapper.dynamicType);
  }
  // visible and argTypes come from the same loop in inArgInterfaces, so position i pairs each
  // argument with its type.
  for (size_t i = 0; i < visible.size(); ++i) s.signatureArgTypes.emplace_back(visible[i], argTypes[i]);
  return s;
}

util::Show toShow(const DynamicWrapper& w) {
  return util::Show::record("DynamicWrapper", {{"dynamicWrapper", util::toShow(w.dynamicWrapper)},
                                               {"dynamicType", util::toShow(w.dynamicType)}});
}

util::Show toShow(const ForeignSymbol& s) {
  // The constructor name shown follows the variant alternative held.
  if (const auto* known = std::get_if<KnownForeignSymbol>(&s)) {
    return util::Show::con("KnownForeignSymbol", {util::toShow(known->symbol)});
  }
  return util::Show::con("DynamicForeignSymbol", {toShow(std::get<DynamicForeignSymbol>(s).wrapper)});
}

util::Show toShow(const Signature& s) {
  return util::Show::record("Signature", {{"signatureCallable", toShow(s.signatureCallable)},
                                          {"signatureConstraints", util::toShow(s.signatureConstraints)},
                                          {"signatureArgTypes", util::toShow(s.signatureArgTypes)},
                                          {"signatureReturnType", util::toShow(s.signatureReturnType)}});
}

}  // namespace corvane::gen
