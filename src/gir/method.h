// Methods of structs, unions, classes and interfaces.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gir/basic_types.h"
#include "gir/callable.h"
#include "gir/parser.h"
#include "util/show.h"

namespace corvane::gir {

// Given by the element kind a method is read from: constructor, function
// (a static member) or method (with an instance parameter).
enum class MethodType { Constructor, MemberFunction, OrdinaryMethod };

struct Method {
  Name methodName;
  std::string methodSymbol;  // the c:identifier
  MethodType methodType;
  std::optional<std::string> methodMovedTo;
  // For an OrdinaryMethod the arguments begin with the instance parameter.
  Callable methodCallable;
  bool operator==(const Method&) const = default;
};

// A "constructor", "function" or "method" element inside a type.
Method parseMethod(const ParseContext& ctx, MethodType type);

// The children of the current element that declare methods of one type:
// "constructor", "method" or "function" elements, in document order. Those
// without a usable name are added to `unnamed` instead, or dropped when they
// carry moved-to.
std::vector<Method> parseMethodsOfType(const ParseContext& ctx, MethodType type, std::vector<Unnamed>& unnamed);

// The methods of a type as it keeps them: constructors, then ordinary
// methods, then static functions.
std::vector<Method> joinMethodGroups(std::vector<Method> constructors, std::vector<Method> ordinary,
                                     std::vector<Method> functions);

// The "constructor", then "method", then "function" children of the current
// element, each group read in document order; the result keeps that order.
std::vector<Method> parseConstructorsMethodsFunctions(const ParseContext& ctx, std::vector<Unnamed>& unnamed);

util::Show toShow(MethodType t);
util::Show toShow(const Method& m);

}  // namespace corvane::gir
