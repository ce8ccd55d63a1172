// The signature shared by functions, methods, constructors, callbacks and
// signals.
#pragma once

#include <optional>
#include <vector>

#include "gir/arg.h"
#include "gir/basic_types.h"
#include "gir/documentation.h"
#include "gir/parser.h"
#include "util/show.h"

namespace corvane::gir {

struct Callable {
  std::optional<Type> returnType;  // absent for the "none" type
  bool returnMayBeNull;
  Transfer returnTransfer;
  Documentation returnDocumentation;
  std::vector<Arg> args;  // without the instance parameter of a method
  bool skipReturn;
  bool callableThrows;
  std::optional<DeprecationInfo> callableDeprecated;
  Documentation callableDocumentation;
  // Whether the C symbol resolves in the typelib; absent until the typelib
  // completion sets it for functions and methods.
  std::optional<bool> callableResolvable;
  // The c:types of the result and of its elements when it is an array. Not
  // part of the textual form.
  std::optional<std::string> returnCType = std::nullopt;
  std::optional<std::string> returnElementCType = std::nullopt;
  // Set by the c:type reading when some value's C type has no sound reading:
  // why the callable cannot be generated. Not part of the textual form.
  std::optional<std::string> callableCTypeError = std::nullopt;
  bool operator==(const Callable&) const = default;
};

// Any element with "parameters" and "return-value" children.
Callable parseCallable(const ParseContext& ctx);

util::Show toShow(const Callable& c);

}  // namespace corvane::gir
