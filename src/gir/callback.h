// Callback types: a named callable with a C type.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "gir/basic_types.h"
#include "gir/callable.h"
#include "gir/documentation.h"
#include "gir/parser.h"
#include "util/show.h"

namespace corvane::gir {

struct Callback {
  Callable cbCallable;
  std::optional<std::string> cbCType;
  Documentation cbDocumentation;
  bool operator==(const Callback&) const = default;
};

// A "callback" element, at namespace level or inside a struct field.
std::pair<Name, Callback> parseCallback(const ParseContext& ctx);

util::Show toShow(const Callback& c);

}  // namespace corvane::gir
