/*
 * Emits the first lines of a wrapper body. bindInArrayLengths binds each length argument from the
 * first list the wrapper takes that uses it, and checks every later list that shares it.
 * convertInArg and passInArg turn each in-argument into the variable handed to C. Both go through
 * convertInArgWith, which wraps a nullable argument in a case on its Maybe, with a C null pointer
 * for Nothing.
 */
#include "gen/callable/in_args.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "codegen/symbol_naming.h"
#include "gen/callable/callable_signature.h"
#include "marshal/conversion.h"
#include "marshal/h_to_f.h"
#include "marshal/nullability.h"
#include "util/errors.h"

namespace corvane::gen {

using codegen::CodeGen;
using gir::Arg;

namespace {

// "let target = <length of the array>", through a case when the array is a
// Maybe (a missing list has length 0).
void bindLength(CodeGen& cg, const std::string& target, const Arg& array) {
  const std::string a = codegen::escapedArgName(array);
  if (!wrapMaybe(cg, array)) {
    cg.line("let " + target + " = " + marshal::computeArrayLength(a, array.argType));
    return;
  }
  // j names the list inside Just, so the length is computed from the unwrapped list rather than
  // from the Maybe.
  const std::string j = justVariable(a);
  const std::string length = marshal::computeArrayLength(j, array.argType);
  cg.line("let " + target + " = case " + a + " of");
  cg.indent([&] {
    cg.indent([&] {
      cg.line("Nothing -> 0");
      cg.line("Just " + j + " -> " + length);
    });
  });
}

// As convertInArg, with the conversion that `conversion` gives.
std::string convertInArgWith(CodeGen& cg, const Arg& arg, const std::function<marshal::Conversion()>& conversion) {
  const std::string n = codegen::escapedArgName(arg);
  if (!wrapMaybe(cg, arg)) return marshal::genConversion(cg, n, conversion());

  const std::optional<std::string> null = marshal::nullPtrForType(cg, arg.argType);
  // A nullable argument needs a C null value to pass for Nothing, so a type without one stops
  // generation.
  if (!null) util::terror("Unexpected non-pointer type " + util::tshow(arg.argType));
  const std::string m = maybeVariable(n);
  const std::string j = justVariable(n);
  cg.line(m + " <- case " + n + " of");
  cg.indent([&] {
    cg.line("Nothing -> return " + *null);
    cg.line("Just " + j + " -> do");
    cg.indent([&] {
      // conversion() is called here, after the Just line, so any lines it emits are nested in that
      // branch's do block.
      const std::string converted = marshal::genConversion(cg, j, conversion());
      cg.line("return " + converted);
    });
  });
  return m;
}

}  // namespace

void bindInArrayLengths(CodeGen& cg, const gir::Name& name, const gir::Callable& callable,
                        const std::vector<Arg>& hInArgs) {
  const std::string label = name.namespace_ + "." + codegen::functionName(name);
  // Only arrays the wrapper takes count: the length is bound from the first
  // of them in this order even when an array it does not take comes earlier.
  std::map<Arg, Arg> previousOfLength;
  for (const auto& [array, length] : arrayLengthsMap(callable)) {
    if (std::find(hInArgs.begin(), hInArgs.end(), array) == hInArgs.end()) continue;
    const auto previous = previousOfLength.find(length);
    const std::string l = codegen::escapedArgName(length);
    if (previous == previousOfLength.end()) {
      bindLength(cg, l, array);
    } else {
      // Example: xs then ys sharing length n give "let n = <length of xs>", then "let
      // ys_expected_length_ = <length of ys>", and a runtime error when that differs from n.
      const std::string a = codegen::escapedArgName(array);
      const std::string expected = a + "_expected_length_";
      bindLength(cg, expected, array);
      cg.line("when (" + expected + " /= " + l + ") $");
      cg.indent([&] {
        cg.line("error \"" + label + " : length of '" + a + "' does not agree with that of '" +
                codegen::escapedArgName(previous->second) + "'.\"");
      });
    }
    // The current array is recorded, so a third array sharing n is still compared with n but is
    // named against ys in the message.
    previousOfLength.insert_or_assign(length, array);
  }
}

std::string convertInArg(CodeGen& cg, const Arg& arg) {
  return convertInArgWith(cg, arg, [&] { return marshal::hToF(cg, arg.argType, arg.transfer); });
}

std::string passInArg(CodeGen& cg, const Arg& arg) {
  return convertInArgWith(cg, arg, [] { return marshal::Conversion{}; });
}

}  // namespace corvane::gen
