// Namespace-level C functions.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "gir/basic_types.h"
#include "gir/callable.h"
#include "gir/parser.h"
#include "util/show.h"

namespace corvane::gir {

struct Function {
  std::string fnSymbol;  // the c:identifier
  std::optional<std::string> fnMovedTo;
  Callable fnCallable;
  bool operator==(const Function&) const = default;
};

// The name under which a function or method is exposed: its qualified name,
// whose name part the "shadows" attribute replaces when present.
Name parseExposedName(const ParseContext& ctx);

// A "function" element.
std::pair<Name, Function> parseFunction(const ParseContext& ctx);

util::Show toShow(const Function& f);

}  // namespace corvane::gir
