// One method of an object, interface, struct or union, written into the
// module of its type.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "gir/callable.h"
#include "gir/method.h"

namespace corvane::gen {

// The marker comments, the wrapper named after the type and the method, its
// export in the methods section and its overloading information. Generation
// errors travel to the caller's handler.
void genMethod(codegen::CodeGen& cg, const gir::Name& typeName, const gir::Method& method);

// The name the wrapper of a method is generated under: the type's namespace,
// the type's name, "_" and the method's name. functionName gives the
// wrapper's Haskell name.
gir::Name methodWrapperName(const gir::Name& typeName, const gir::Method& method);

// The method's callable as the wrapper sees it: a constructor of a GObject
// type (`returnsGObject`) returns the owning type itself; an ordinary method,
// whose argument list starts with the instance argument, has its argument
// indices shifted by one and an input instance argument. An index that names
// no declared argument ends the run naming the method's symbol.
gir::Callable adjustMethodCallable(const gir::Name& typeName, const gir::Method& method, bool returnsGObject);

// Whether a loaded namespace-level function that is not moved has exactly
// this C symbol.
bool isNamespaceFunctionSymbol(const codegen::CodeGen& cg, std::string_view symbol);

}  // namespace corvane::gen
