/*
 * Emits the lines after a C call that turn its results into Haskell values. peekOutArrayLengths
 * runs first: it reads each out or in-out length argument, and convertOutCArray later reaches that
 * value through the primed LengthNaming. convertResult handles the return value and
 * unmarshalOutArgs handles each out-argument. A counted C array goes to convertOutCArray and
 * anything else to fToH, and a nullable value is converted inside convertIfNonNull.
 * freeContainerType then releases whatever the transfer hands over.
 */
#include "gen/callable/out_results.h"

#include <algorithm>

#include "codegen/symbol_naming.h"
#include "marshal/conversion.h"
#include "marshal/f_to_h.h"
#include "marshal/nullability.h"
#include "marshal/transfer.h"
#include "util/errors.h"
#include "util/text.h"

namespace corvane::gen {

using codegen::CodeGen;
using gir::Arg;
using gir::Transfer;

namespace {

std::string peek(CodeGen& cg, const std::string& var) {
  // Emits a peek of var and gives the variable bound to the value read.
  return marshal::genConversion(cg, var, marshal::apply(marshal::M{"peek"}));
}

// These are the two LengthNaming choices: the count peeked after the call, or the variable as
// passed in.
std::string primed(const std::string& var) { return util::prime(var); }
std::string asIs(const std::string& var) { return var; }

// A C array that is not zero-terminated.
const gir::TCArray* countedArray(const gir::Type& t) {
  const auto* a = t.as<gir::TCArray>();
  // Zero-terminated arrays and non-arrays give nullptr, so callers fall through to plain
  // conversion.
  return a && !a->zeroTerminated ? a : nullptr;
}

bool lacksLengthInfo(const gir::TCArray& a) { return a.fixedSize == -1 && a.lengthIndex == -1; }

// Whether the array's length argument is passed out and read back.
bool lengthReadBack(const gir::Callable& callable, const gir::TCArray& a) {
  if (a.fixedSize >= 0 || a.lengthIndex < 0) return false;
  // C writes an out or in-out length; an In length stays what the caller passed.
  return argAtIndex(callable, a.lengthIndex, "Array length").direction != gir::Direction::DirectionIn;
}

[[noreturn]] void noLengthInformation(const gir::Type& t) {
  CodeGen::badIntroError("`" + util::tshow(t) + "' is an array type, but contains no length information,\n" +
                         "so it cannot be unpacked.");
}

// fToH of the value in `var`, then the release of the container received.
std::string convertAndRelease(CodeGen& cg, const gir::Type& t, Transfer transfer, const std::string& var) {
  const std::string converted = marshal::genConversion(cg, var, marshal::fToH(cg, t, transfer));
  marshal::freeContainerType(cg, transfer, t, var, "");
  return converted;
}

std::string unmarshalResultValue(CodeGen& cg, const gir::Callable& callable, const NameMap& nameMap,
                                 const std::string& var) {
  const gir::Type& t = *callable.returnType;
  if (const auto* array = countedArray(t)) {
    if (lacksLengthInfo(*array)) noLengthInformation(t);
    // The return value's length is always named through primed, so it refers to the peeked value.
    return convertOutCArray(cg, callable, t, var, nameMap, callable.returnTransfer, primed);
  }
  return convertAndRelease(cg, t, callable.returnTransfer, var);
}

// "maybeX <- convertIfNonNull x $ \x' -> do", the conversion of x' inside,
// and its result returned; gives "maybeX".
template <class Convert>
std::string convertIfNonNull(CodeGen& cg, const std::string& var, Convert&& convert) {
  const std::string maybe = maybeVariable(var);
  cg.line(maybe + " <- convertIfNonNull " + var + " $ \\" + util::prime(var) + " -> do");
  cg.indent([&] {
    const std::string converted = convert(util::prime(var));
    cg.line("return " + converted);
  });
  return maybe;
}

}  // namespace

void peekOutArrayLengths(CodeGen& cg, const gir::Callable& callable, const NameMap& nameMap) {
  std::vector<std::string> names;
  for (const Arg& a : arrayLengths(callable)) {
    if (a.direction == gir::Direction::DirectionIn) continue;
    const std::string name = codegen::escapedArgName(a);
    // Several arrays can share one length argument, so each name is kept once, in first-seen
    // order, and peeked once.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  for (const std::string& name : names) {
    const auto found = nameMap.find(name);
    if (found == nameMap.end()) CodeGen::badIntroError("Couldn't find out array length " + name);
    // The peeked variable is not used here; later code reaches it by priming the mapped name.
    peek(cg, found->second);
  }
}

std::optional<std::string> convertResult(CodeGen& cg, const gir::Name& name, const gir::Callable& callable,
                                         const NameMap& nameMap) {
  if (skipRetVal(callable) || !callable.returnType) return std::nullopt;
  const bool nullable = marshal::typeIsNullable(cg, *callable.returnType);
  // A nullable type that the GIR marks as possibly NULL becomes a Maybe, converted only when it is
  // non-null.
  if (callable.returnMayBeNull && nullable) {
    return convertIfNonNull(cg, "result",
                            [&](const std::string& var) { return unmarshalResultValue(cg, callable, nameMap, var); });
  }
  // A nullable type not marked that way gets a runtime NULL check, naming the function, before
  // conversion.
  if (nullable) cg.line("checkUnexpectedReturnNULL \"" + codegen::functionName(name) + "\" result");
  return unmarshalResultValue(cg, callable, nameMap, "result");
}

std::vector<std::string> unmarshalOutArgs(CodeGen& cg, const gir::Callable& callable, const NameMap& nameMap,
                                          const std::vector<Arg>& outArgs) {
  std::vector<std::string> results;
  for (const Arg& a : outArgs) {
    const std::string name = codegen::escapedArgName(a);
    const auto found = nameMap.find(name);
    if (found == nameMap.end()) CodeGen::badIntroError("Parameter " + name + " not found!");
    const std::string& x = found->second;

    if (const auto* array = countedArray(a.argType)) {
      if (lacksLengthInfo(*array)) {
        // An array with no length information is handed back unconverted, and only when the caller
        // allocated it.
        if (!a.argCallerAllocates) noLengthInformation(a.argType);
        results.push_back(x);
        continue;
      }
      // For a caller-allocated array the variable holds the array itself; otherwise it is a cell,
      // peeked to get the array pointer.
      const std::string arrayVar = a.argCallerAllocates ? x : peek(cg, x);
      // The length of an array the caller allocates is its capacity, as
      // passed in, unless C writes the count back through it.
      const bool capacity = a.argCallerAllocates && !lengthReadBack(callable, *array);
      // Example: with length argument n mapped to variable n, capacity gives n (the value passed
      // in) and otherwise primed gives n' (the count peeked after the call).
      const LengthNaming naming = capacity ? LengthNaming(asIs) : LengthNaming(primed);
      auto unpack = [&](const std::string& var) {
        return convertOutCArray(cg, callable, a.argType, var, nameMap, a.transfer, naming);
      };
      results.push_back(wrapMaybe(cg, a) ? convertIfNonNull(cg, arrayVar, unpack) : unpack(arrayVar));
      continue;
    }

    const std::string pointer = a.argCallerAllocates ? x : peek(cg, x);
    // The wrapper allocated this memory itself, so conversion and release use full transfer
    // whatever the GIR says.
    const Transfer transfer = a.argCallerAllocates ? Transfer::TransferEverything : a.transfer;
    auto convert = [&](const std::string& var) {
      return marshal::genConversion(cg, var, marshal::fToH(cg, a.argType, transfer));
    };
    results.push_back(wrapMaybe(cg, a) ? convertIfNonNull(cg, pointer, convert) : convert(pointer));
    marshal::freeContainerType(cg, transfer, a.argType, pointer, "");
  }
  return results;
}

std::string convertOutCArray(CodeGen& cg, const gir::Callable& callable, const gir::Type& t, const std::string& var,
                             const NameMap& nameMap, Transfer transfer, const LengthNaming& lengthNaming) {
  const gir::TCArray* array = countedArray(t);
  if (!array) util::terror("convertOutCArray : unexpected " + util::tshow(t));
  // The release is given the length only when a length argument holds it.
  std::string length;
  std::string releaseLength;
  if (array->fixedSize >= 0) {
    // A fixed size becomes a literal; for example, fixedSize 4 unpacks with the length "4".
    length = std::to_string(array->fixedSize);
  } else {
    if (array->lengthIndex == -1) CodeGen::badIntroError("Unknown length for \"" + var + "\"");
    const std::string lengthName = codegen::escapedArgName(argAtIndex(callable, array->lengthIndex, "Array length"));
    const auto found = nameMap.find(lengthName);
    if (found == nameMap.end()) CodeGen::badIntroError("Couldn't find out array length " + lengthName);
    // lengthNaming picks either the caller's value or the peeked count, for example n or n'.
    length = lengthNaming(found->second);
    releaseLength = length;
  }
  const std::string unpacked = marshal::genConversion(cg, var, marshal::unpackCArray(cg, length, t, transfer));
  marshal::freeContainerType(cg, transfer, t, var, releaseLength);
  return unpacked;
}

}  // namespace corvane::gen
