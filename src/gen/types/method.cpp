#include "gen/types/method.h"

#include <string>
#include <string_view>

#include "codegen/gobject.h"
#include "codegen/symbol_naming.h"
#include "gen/callable/callable.h"
#include "gen/types/overloading.h"
#include "util/errors.h"
#include "util/show.h"

namespace corvane::gen {

using codegen::CodeGen;

namespace {

// Moves the argument indices of an ordinary method up by one: the GIR counts
// them without the instance argument, which the argument list starts with.
// Each index is checked before it is moved, so that one that names no
// declared argument (up to the 64-bit limit) ends the run with its own value
// instead of overflowing.
class InstanceShift {
 public:
  InstanceShift(const gir::Method& method, const gir::Callable& callable)
      : symbol_(method.methodSymbol),
        declared_(callable.args.empty() ? 0 : static_cast<int64_t>(callable.args.size()) - 1) {}

  // `what` says which index of the argument `owner` (the result when null)
  // it is, for the message.
  int64_t operator()(int64_t index, std::string_view what, const gir::Arg* owner) const {
    if (index < 0) return index;
    if (index >= declared_) {
      const std::string of = owner ? " of argument \"" + owner->argCName + "\"" : " of the result";
      util::terror(symbol_ + ": " + std::string(what) + of + " index " + std::to_string(index) +
                   " names no argument (the method has " + std::to_string(declared_) + " besides the instance)");
    }
    return index + 1;
  }

  // A C array's length index; array types nested inside other types are
  // left alone.
  void arrayLength(gir::Type& type, const gir::Arg* owner) const {
    if (auto* array = std::get_if<gir::TCArray>(&type.v))
      array->lengthIndex = (*this)(array->lengthIndex, "array length", owner);
  }

 private:
  const std::string& symbol_;
  int64_t declared_;
};

}  // namespace

gir::Callable adjustMethodCallable(const gir::Name& typeName, const gir::Method& method, bool returnsGObject) {
  gir::Callable callable = method.methodCallable;
  switch (method.methodType) {
    case gir::MethodType::Constructor:
      if (returnsGObject) callable.returnType = gir::Type(gir::TInterface{typeName});
      break;
    case gir::MethodType::OrdinaryMethod: {
      const InstanceShift shift(method, callable);
      for (gir::Arg& arg : callable.args) {
        shift.arrayLength(arg.argType, &arg);
        arg.argClosure = shift(arg.argClosure, "closure", &arg);
        arg.argDestroy = shift(arg.argDestroy, "destroy", &arg);
      }
      if (callable.returnType) shift.arrayLength(*callable.returnType, nullptr);
      if (!callable.args.empty()) callable.args.front().direction = gir::Direction::DirectionIn;
      break;
    }
    case gir::MethodType::MemberFunction:
      break;
  }
  return callable;
}

gir::Name methodWrapperName(const gir::Name& typeName, const gir::Method& method) {
  return gir::Name{typeName.namespace_, typeName.name + "_" + method.methodName.name};
}

void genMethod(CodeGen& cg, const gir::Name& typeName, const gir::Method& method) {
  const auto& returnType = method.methodCallable.returnType;
  const bool returnsGObject = returnType && codegen::isGObject(cg, *returnType);
  cg.commentLine("method " + codegen::upperName(typeName) + "::" + method.methodName.name);
  cg.commentLine("method type : " + util::tshow(method.methodType));

  gir::Method adjusted = method;
  adjusted.methodCallable = adjustMethodCallable(typeName, method, returnsGObject);
  const gir::Name wrapperName = methodWrapperName(typeName, method);
  genCCallableWrapper(cg, wrapperName, method.methodSymbol, adjusted.methodCallable);
  cg.export_(codegen::NamedSubsection{codegen::NamedSection::MethodSection, codegen::lowerName(method.methodName)},
             codegen::functionName(wrapperName));
  cg.cppIf(codegen::CPPOverloading{}, [&] { genMethodInfo(cg, typeName, adjusted); });
}

bool isNamespaceFunctionSymbol(const CodeGen& cg, std::string_view symbol) {
  return cg.getFunctionSymbols().contains(symbol);
}

}  // namespace corvane::gen
