// GObject signals of classes and interfaces.
#pragma once

#include <optional>
#include <string>

#include "gir/callable.h"
#include "gir/documentation.h"
#include "gir/parser.h"
#include "util/show.h"

namespace corvane::gir {

struct Signal {
  std::string sigName;  // as written, hyphens kept
  Callable sigCallable;  // no instance argument
  std::optional<DeprecationInfo> sigDeprecated;
  bool sigDetailed;
  Documentation sigDoc;
  bool operator==(const Signal&) const = default;
};

// A glib:signal element.
Signal parseSignal(const ParseContext& ctx);

util::Show toShow(const Signal& s);

}  // namespace corvane::gir
