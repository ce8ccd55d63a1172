#include "gen/types/method.h"

#include <string>

#include "codegen/gobject.h"
#include "codegen/symbol_naming.h"
#include "gen/callable/callable.h"
#include "gen/types/overloading.h"
#include "util/show.h"

namespace corvane::gen {

using codegen::CodeGen;

namespace {

int64_t shifted(int64_t index) { return index >= 0 ? index + 1 : index; }

// A C array's length index counts the instance argument too; array types
// nested inside other types are left alone.
void shiftArrayLength(gir::Type& type) {
  if (auto* array = std::get_if<gir::TCArray>(&type.v)) array->lengthIndex = shifted(array->lengthIndex);
}

}  // namespace

gir::Callable adjustMethodCallable(const gir::Name& typeName, const gir::Method& method, bool returnsGObject) {
  gir::Callable callable = method.methodCallable;
  switch (method.methodType) {
    case gir::MethodType::Constructor:
      if (returnsGObject) callable.returnType = gir::Type(gir::TInterface{typeName});
      break;
    case gir::MethodType::OrdinaryMethod:
      for (gir::Arg& arg : callable.args) {
        shiftArrayLength(arg.argType);
        arg.argClosure = shifted(arg.argClosure);
        arg.argDestroy = shifted(arg.argDestroy);
      }
      if (callable.returnType) shiftArrayLength(*callable.returnType);
      if (!callable.args.empty()) callable.args.front().direction = gir::Direction::DirectionIn;
      break;
    case gir::MethodType::MemberFunction:
      break;
  }
  return callable;
}

void genMethod(CodeGen& cg, const gir::Name& typeName, const gir::Method& method) {
  const auto& returnType = method.methodCallable.returnType;
  const bool returnsGObject = returnType && codegen::isGObject(cg, *returnType);
  cg.line("-- method " + codegen::upperName(typeName) + "::" + method.methodName.name);
  cg.line("-- method type : " + util::tshow(method.methodType));

  gir::Method adjusted = method;
  adjusted.methodCallable = adjustMethodCallable(typeName, method, returnsGObject);
  const gir::Name wrapperName{typeName.namespace_, typeName.name + "_" + method.methodName.name};
  genCCallableWrapper(cg, wrapperName, method.methodSymbol, adjusted.methodCallable);
  cg.export_(codegen::NamedSubsection{codegen::NamedSection::MethodSection, codegen::lowerName(method.methodName)},
             codegen::lowerName(wrapperName));
  cg.cppIf(codegen::CPPOverloading{}, [&] { genMethodInfo(cg, typeName, adjusted); });
}

namespace {

// The innermost index in force on this thread.
thread_local const FunctionSymbolIndex* currentIndex = nullptr;

const std::string* namespaceFunctionSymbol(const load::API& api) {
  const auto* function = api.as<load::APIFunction>();
  return function && !function->value.fnMovedTo ? &function->value.fnSymbol : nullptr;
}

}  // namespace

FunctionSymbolIndex::FunctionSymbolIndex(const codegen::APIMap& apis) : apis_(&apis), previous_(currentIndex) {
  for (const auto& [name, api] : apis) {
    if (const std::string* symbol = namespaceFunctionSymbol(api)) symbols_.insert(*symbol);
  }
  currentIndex = this;
}

FunctionSymbolIndex::~FunctionSymbolIndex() { currentIndex = previous_; }

bool isNamespaceFunctionSymbol(const CodeGen& cg, std::string_view symbol) {
  if (currentIndex && &currentIndex->apis() == &cg.getAPIs()) return currentIndex->contains(symbol);
  for (const auto& [name, api] : cg.getAPIs()) {
    const std::string* s = namespaceFunctionSymbol(api);
    if (s && *s == symbol) return true;
  }
  return false;
}

}  // namespace corvane::gen
