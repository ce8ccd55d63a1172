// Unions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gir/basic_types.h"
#include "gir/documentation.h"
#include "gir/field.h"
#include "gir/method.h"
#include "gir/parser.h"
#include "util/deferred.h"
#include "util/show.h"

namespace corvane::gir {

struct Union {
  bool unionIsBoxed;  // exactly when the union has a type-init function
  AllocationInfo unionAllocationInfo;
  Documentation unionDocumentation;
  // Pending after parsing ("unfixed union size " and the name) until the
  // typelib completion assigns it.
  util::Deferred<int64_t> unionSize;
  std::optional<std::string> unionTypeInit;
  std::vector<Field> unionFields;
  std::vector<Method> unionMethods;  // constructors, methods, functions
  std::optional<std::string> unionCType;
  std::optional<DeprecationInfo> unionDeprecated;
  // The union and struct members that are not fields (see
  // parseNestedMembers); not part of the textual form.
  std::vector<NestedMember> unionNestedMembers = {};
  // The fields and methods left out for want of a name (see gir/unnamed.h);
  // not part of the textual form.
  std::vector<Unnamed> unionUnnamed = {};
};

// A "union" element.
std::pair<Name, Union> parseUnion(const ParseContext& ctx);

util::Show toShow(const Union& u);

}  // namespace corvane::gir
