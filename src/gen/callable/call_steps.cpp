/*
 * Writes the statements around a wrapper's foreign call: the call line, the freeing of call-scoped
 * callback pointers, the release statements of the arguments, and the final return. Arguments are
 * found by escaped name in the NameMap the caller built, which maps each one to the variable
 * prepared for the call. A missing entry is a generation error.
 */
#include "gen/callable/call_steps.h"

#include "codegen/symbol_naming.h"
#include "marshal/type_queries.h"
#include "util/errors.h"
#include "util/text.h"

namespace corvane::gen {

using codegen::CodeGen;
using gir::Arg;

void writeForeignCall(CodeGen& cg, const gir::Callable& callable, const ForeignSymbol& symbol,
                      const std::vector<std::string>& argNames) {
  std::string text;
  // With no return type, the call line binds nothing.
  if (callable.returnType) text = skipRetVal(callable) ? "_ <- " : "result <- ";
  if (callable.callableThrows) text += "propagateGError $ ";
  if (const auto* known = std::get_if<KnownForeignSymbol>(&symbol)) {
    text += known->symbol;
  } else {
    // The dynamic wrapper applied to __funPtr is grouped so that the arguments apply to its
    // result.
    text += util::parenthesize(std::get<DynamicForeignSymbol>(symbol).wrapper.dynamicWrapper + " __funPtr");
  }
  for (const std::string& name : argNames) text += " " + name;
  cg.line(text);
}

void releaseCallScopeCallbacks(CodeGen& cg, const gir::Callable& callable, const NameMap& nameMap) {
  for (const Arg& a : callable.args) {
    const std::string name = codegen::escapedArgName(a);
    const auto found = nameMap.find(name);
    if (found == nameMap.end()) {
      // Every argument must be in the map, not only the call-scoped ones, because the lookup comes
      // before the scope check.
      CodeGen::badIntroError("Could not find " + name + " in " + util::ppShow(callable) + "\n" + util::ppShow(nameMap));
    }
    if (a.argScope != gir::Scope::ScopeTypeCall) continue;
    // A call-scoped callback is freed here, after the call has returned. Other call-scoped
    // arguments only get a comment in the output.
    if (marshal::typeIsCallback(cg, a.argType)) {
      cg.line("safeFreeFunPtr $ castFunPtrToPtr " + found->second);
    } else {
      cg.comment("XXX: Ignoring scope annotation on a non-callback argument: " + name);
    }
  }
}

marshal::Statements freeInArgs(CodeGen& cg, const ArgRelease& release, const gir::Callable& callable,
                               const NameMap& nameMap) {
  marshal::Statements statements;
  for (const Arg& a : callable.args) {
    const std::string name = codegen::escapedArgName(a);
    const auto found = nameMap.find(name);
    if (found == nameMap.end()) CodeGen::badIntroError("freeInArgs: do not understand " + util::tshow(a));
    std::string length;
    // Only arrays that are neither zero-terminated nor of fixed size get a length expression;
    // every other argument passes an empty one.
    if (const auto* array = a.argType.as<gir::TCArray>(); array && !array->zeroTerminated && array->fixedSize == -1) {
      // Without a length argument, the count is that of the list the wrapper
      // took: inside its Maybe when nullable (a Maybe's own length is 1).
      if (array->lengthIndex != -1) {
        length = codegen::escapedArgName(argAtIndex(callable, array->lengthIndex, "Array length"));
      } else if (wrapMaybe(cg, a)) {
        length = util::parenthesize("P.maybe 0 P.length " + name);
      } else {
        length = util::parenthesize("length " + name);
      }
    }
    const marshal::Statements released = release(cg, a, found->second, length);
    statements.insert(statements.end(), released.begin(), released.end());
  }
  return statements;
}

void writeReturnLine(CodeGen& cg, const std::optional<gir::Type>& returnType, bool skipReturn, bool throws,
                     const std::optional<std::string>& result, const std::vector<std::string>& outArgs) {
  // A throwing callable's boolean result is never returned.
  const bool dropped =
      skipReturn || !returnType || (throws && gir::isBoolean(*returnType));
  std::vector<std::string> values;
  if (!dropped) {
    if (!result) util::terror("convertResult: unreachable code reached, bug!");
    values.push_back(*result);
  }
  values.insert(values.end(), outArgs.begin(), outArgs.end());
  // Example: no result and no out-values give "return ()", and result "r" alone gives "return r".
  // "r" with out-values "a" and "b" gives "return (r, a, b)".
  if (values.empty()) {
    cg.line("return ()");
  } else if (values.size() == 1) {
    cg.line("return " + values.front());
  } else {
    cg.line("return (" + util::joinWith(", ", values) + ")");
  }
}

}  // namespace corvane::gen
