/*
 * Writes the Haskell function that adapts a Haskell callback to the C-side callback type, plus the
 * let bindings that feed a callback into it. genWrapperFunction writes the signature and head,
 * then runs writeWrapperBody under handleCGExc. If that fails, the body becomes one that errors
 * when called. The body does the following in order: it peeks in-out array lengths, converts each
 * in-argument with convertCallbackInArg (nullable ones through genNullableArgument), and calls the
 * callback. It then pokes out-arguments back into their C pointers, releases the function pointer
 * in the callback form, and converts the result for C.
 */
#include "gen/types/callback_wrapper.h"

#include <optional>
#include <set>
#include <vector>

#include "codegen/symbol_naming.h"
#include "doc/haddock.h"
#include "gen/callable/callable_signature.h"
#include "gen/types/callback_types.h"
#include "marshal/conversion.h"
#include "marshal/f_to_h.h"
#include "marshal/h_to_f.h"
#include "marshal/nullability.h"
#include "marshal/transfer.h"
#include "marshal/type_queries.h"
#include "util/errors.h"
#include "util/show.h"
#include "util/text.h"

namespace corvane::gen {

using codegen::CodeGen;
using gir::Arg;
using gir::Direction;

std::string convertCallbackInArg(CodeGen& cg, const gir::Callable& callable, const Arg& a) {
  const std::string e = codegen::escapedArgName(a);
  // Out-arguments are written back after the call by writeCallbackOutArg, so one arriving here is
  // an error.
  if (a.direction == Direction::DirectionOut) util::terror("Unexpected DirectionOut!");
  // An in-out argument arrives as a pointer: its value is peeked, then converted with fToH. It
  // returns before the nullable check below.
  if (a.direction == Direction::DirectionInout) {
    const std::string peeked = marshal::genConversion(cg, e, marshal::apply(marshal::M{"peek"}));
    return marshal::genConversion(cg, peeked, marshal::fToH(cg, a.argType, a.transfer));
  }
  // The default conversion. The branches below may replace it, and it runs only at the end,
  // possibly inside the non-null branch of genNullableArgument.
  std::function<std::string()> plain = [&] {
    return marshal::genConversion(cg, e, marshal::transientToH(cg, a.argType, a.transfer));
  };
  if (marshal::passedAsCPointer(a)) {
    // A C array of unknown size: the callback gets the pointer.
    plain = [&] { return e; };
  } else if (const auto* array = a.argType.as<gir::TCArray>(); array && !array->zeroTerminated) {
    if (array->fixedSize != -1) util::terror("convertOutCArray : unexpected " + util::tshow(a));
    // The array's length is another C argument, found by the array's lengthIndex.
    const Arg& lengthArg = argAtIndex(callable, array->lengthIndex, "Array length");
    std::string length = codegen::escapedArgName(lengthArg);
    // A length that C passes in and out through a pointer holds the count,
    // read by the wrapper's first lines.
    if (lengthArg.direction == Direction::DirectionInout) length = util::prime(length);
    // `length` is captured by value because it is a local of this block, while the lambda runs
    // after the block has ended.
    plain = [&, length] {
      const marshal::Conversion conv = marshal::unpackCArray(cg, length, a.argType, a.transfer);
      const std::string converted = marshal::genConversion(cg, e, conv);
      // The C container is freed after it has been converted, so the conversion reads it before
      // the free.
      marshal::freeContainerType(cg, a.transfer, a.argType, e, length);
      return converted;
    };
  }
  if (wrapMaybe(cg, a)) return genNullableArgument(cg, e, plain, a.argType);
  return plain();
}

namespace {

// Stores the Haskell result of an out-argument in the C out-argument.
void writeCallbackOutArg(CodeGen& cg, const Arg& a) {
  // "out" + name is the variable bound by the call line in writeWrapperBody.
  const std::string e = codegen::escapedArgName(a);
  const std::string o = "out" + e;
  // Only full transfer is supported: the converted value handed back through the pointer belongs
  // to C.
  if (a.transfer != gir::Transfer::TransferEverything) {
    CodeGen::notImplementedError("Unexpected transfer type for \"" + e + "\"");
  }
  if (!wrapMaybe(cg, a)) {
    const std::string y = marshal::genConversion(cg, o, marshal::hToF(cg, a.argType, gir::Transfer::TransferEverything));
    cg.line("poke " + e + " " + y);
    return;
  }
  // A function pointer has its own null value; a data pointer keeps the
  // unqualified nullPtr of the standard imports.
  const bool funPtr = marshal::typePtrType(cg, a.argType) == marshal::FFIPtrType::FFIFunPtr;
  // The nullable case binds the converted pointer, or the null value for Nothing, to the primed
  // name, then pokes it.
  const std::string oPrimed = util::prime(o);
  cg.line(oPrimed + " <- case " + o + " of");
  cg.indent([&] {
    cg.line(std::string("Nothing -> return ") + (funPtr ? "FP.nullFunPtr" : "nullPtr"));
    cg.line("Just " + oPrimed + " -> do");
    cg.indent([&] {
      const marshal::Conversion conv = marshal::hToF(cg, a.argType, gir::Transfer::TransferEverything);
      const std::string y = marshal::genConversion(cg, oPrimed, conv);
      cg.line("return " + y);
    });
  });
  cg.line("poke " + e + " " + oPrimed);
}

void writeReturnConversion(CodeGen& cg, const gir::Callable& callable, const std::string& var) {
  // The result is converted with the callable's return transfer.
  const marshal::Conversion conv = marshal::hToF(cg, *callable.returnType, callable.returnTransfer);
  const std::string y = marshal::genConversion(cg, var, conv);
  cg.line("return " + y);
}

void writeWrapperBody(CodeGen& cg, const gir::Callable& callable, WrapperForm form) {
  // The counts of the arrays passed in whose lengths C passes in and out.
  std::set<std::string> peeked;
  // If two arrays share one in-out length, the set makes it peeked only once.
  for (const auto& [array, length] : arrayLengthsMap(callable)) {
    // Out arrays and lengths that are not in-out need no peek.
    if (array.direction == Direction::DirectionOut || length.direction != Direction::DirectionInout) continue;
    const std::string name = codegen::escapedArgName(length);
    if (peeked.insert(name).second) marshal::genConversion(cg, name, marshal::apply(marshal::M{"peek"}));
  }
  std::vector<std::string> converted;
  // The wrapper's callback takes the closure arguments too, so it uses the WithClosures argument
  // list.
  for (const Arg& a : callableHInArgs(callable, marshal::ExposeClosures::WithClosures).first) {
    converted.push_back(convertCallbackInArg(cg, callable, a));
  }

  const std::vector<Arg> outArgs = callableHOutArgs(callable);
  std::vector<std::string> results;
  // For example, a return type plus out-argument "x" gives "(result, outx) <- ". No results gives
  // no binder.
  if (callable.returnType) results.emplace_back("result");
  for (const Arg& a : outArgs) results.push_back("out" + codegen::escapedArgName(a));
  std::string binder;
  if (results.size() == 1) binder = results.front() + " <- ";
  if (results.size() > 1) binder = "(" + util::joinWith(", ", results) + ") <- ";

  // In the signal form the raw self pointer is wrapped with withNewObject and coerced to the
  // handler's object type before the handler is called.
  std::string call = form == WrapperForm::Callback
                         ? binder + "gi'cb "
                         : binder + "B.ManagedPtr.withNewObject gi'selfPtr $ \\gi'self -> gi'cb (Coerce.coerce gi'self) ";
  for (const std::string& v : converted) call += " " + v;
  cg.line(call);

  // Out-arguments are poked after the call, in argument order.
  for (const Arg& a : outArgs) writeCallbackOutArg(cg, a);
  // Only the callback form has a stored function pointer to release, and it is released after the
  // call.
  if (form == WrapperForm::Callback) cg.line("maybeReleaseFunPtr gi'funptrptr");

  if (!callable.returnType) return;
  const bool nullable = marshal::typeIsNullable(cg, *callable.returnType);
  // Only a nullable type whose return may be null goes through maybeM. Nothing then becomes the
  // type's null value, with FP.nullPtr when it has none.
  if (nullable && callable.returnMayBeNull) {
    const std::optional<std::string> null = marshal::nullPtrForType(cg, *callable.returnType);
    cg.line("maybeM " + null.value_or("FP.nullPtr") + " result $ \\result' -> do");
    cg.indent([&] { writeReturnConversion(cg, callable, "result'"); });
  } else {
    writeReturnConversion(cg, callable, "result");
  }
}

}  // namespace

std::string genNullableArgument(CodeGen& cg, const std::string& name, const std::function<std::string()>& conversion,
                                const gir::Type& type) {
  // For example, name "x" binds "maybeX".
  const std::optional<std::string> null = marshal::nullPtrForType(cg, type);
  if (!null) util::terror("Unexpected non-pointer type " + util::tshow(type));
  const std::string maybe = "maybe" + util::ucFirst(name);
  cg.line(maybe + " <-");
  cg.indent([&] {
    cg.line("if " + name + " == " + *null);
    cg.line("then return Nothing");
    cg.line("else do");
    cg.indent([&] {
      // The conversion runs here so that its lines nest inside the else branch and run only for
      // non-null values.
      const std::string v = conversion();
      cg.line("return $ Just " + v);
    });
  });
  return maybe;
}

void genWrapperFunction(CodeGen& cg, const std::string& section, const gir::Callable& callable,
                        const std::string& name, WrapperForm form) {
  const std::string wrapper = codegen::callbackHaskellToForeign(name);
  const std::string cType = codegen::callbackCType(name);
  // A callable with closures is wrapped from its WithClosures Haskell type.
  const std::string hType =
      marshal::callableHasClosures(callable) ? codegen::callbackHTypeWithClosures(name) : name;
  cg.group([&] {
    // Only the callback form is exported and documented.
    if (form == WrapperForm::Callback) {
      exportCallbackSymbol(cg, section, wrapper);
      doc::writeHaddock(cg, doc::RelativeDocPosition::DocBeforeSymbol,
                        "Wrap a `" + name + "` into a `" + cType + "`.");
    }
    cg.group([&] {
      cg.line(wrapper + " :: ");
      cg.indent([&] {
        if (form == WrapperForm::Callback) {
          // The callback form takes the optional storage place of its own function pointer, then
          // the Haskell callback.
          cg.line("Maybe (Ptr (FunPtr " + cType + ")) ->");
          cg.line(hType + " ->");
        } else {
          // The signal form takes a function from the emitting object to the handler.
          cg.line("GObject a => (a -> " + name + ") ->");
        }
        cg.line(cType);
      });
      // The head's parameters follow the C type's order: gi'selfPtr is the object pointer, and in
      // the signal form the trailing "_" is the ignored user_data pointer.
      std::string head = form == WrapperForm::Callback ? wrapper + " gi'funptrptr gi'cb" : wrapper + " gi'cb gi'selfPtr";
      for (const Arg& a : callable.args) head += " " + codegen::escapedArgName(a);
      if (form == WrapperForm::Signal) head += " _";
      cg.line(head + " = do");
      // On a generation error the body becomes a commented error plus a P.error call.
      cg.handleCGExc(
          [&](const codegen::CGError& e) {
            cg.indent([&] {
              cg.commentLine("XXX Could not generate callback wrapper for " + name);
              cg.printCGError(e);
              cg.line("P.error \"The bindings for " + wrapper + " could not be generated, function unsupported.\"");
            });
          },
          [&] { cg.indent([&] { writeWrapperBody(cg, callable, form); }); });
    });
  });
}

std::string genCallbackWrapping(CodeGen& cg, const gir::Callable& callable, const std::string& var,
                                const std::string& name, WrapperForm form) {
  // For example, var "cb" with closures writes "let cb' = <drop> cb" and then "let cb'' =
  // <wrapper> Nothing cb'", and gives "cb''".
  std::string n = var;
  if (marshal::callableHasClosures(callable)) {
    cg.line("let " + util::prime(n) + " = " + codegen::callbackDropClosures(name) + " " + n);
    n = util::prime(n);
  }
  // Only the callback form's wrapper takes the Maybe function-pointer storage, and Nothing is
  // passed for it.
  const std::string fill = form == WrapperForm::Signal ? " " : " Nothing ";
  cg.line("let " + util::prime(n) + " = " + codegen::callbackHaskellToForeign(name) + fill + n);
  return util::prime(n);
}

}  // namespace corvane::gen
