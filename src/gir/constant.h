// Namespace-level constants.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "gir/basic_types.h"
#include "gir/documentation.h"
#include "gir/parser.h"
#include "util/show.h"

namespace corvane::gir {

struct Constant {
  Type constantType;
  std::string constantValue;  // the raw value text, whatever the type
  std::string constantCType;  // the c:type, or else the c:identifier
  Documentation constantDocumentation;
  std::optional<DeprecationInfo> constantDeprecated;
  bool operator==(const Constant&) const = default;
};

// A "constant" element.
std::pair<Name, Constant> parseConstant(const ParseContext& ctx);

util::Show toShow(const Constant& c);

}  // namespace corvane::gir
