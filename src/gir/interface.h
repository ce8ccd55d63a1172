// GObject interfaces.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gir/basic_types.h"
#include "gir/documentation.h"
#include "gir/method.h"
#include "gir/parser.h"
#include "gir/property.h"
#include "gir/signal.h"
#include "util/deferred.h"
#include "util/show.h"

namespace corvane::gir {

struct Interface {
  std::optional<std::string> ifTypeInit;
  std::optional<std::string> ifCType;
  Documentation ifDocumentation;
  // Pending after parsing ("unfixed interface " and the name) until the
  // typelib completion assigns it.
  util::Deferred<std::vector<Name>> ifPrerequisites;
  std::vector<Property> ifProperties;
  std::vector<Signal> ifSignals;
  std::vector<Method> ifMethods;  // constructors, methods, functions
  AllocationInfo ifAllocationInfo;
  std::optional<DeprecationInfo> ifDeprecated;
  // The signals and methods left out for want of a name (see
  // gir/unnamed.h); not part of the textual form.
  std::vector<Unnamed> ifUnnamed = {};
};

// An "interface" element.
std::pair<Name, Interface> parseInterface(const ParseContext& ctx);

util::Show toShow(const Interface& i);

}  // namespace corvane::gir
