// Structs ("record" elements).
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

struct Struct {
  // Pending after parsing ("[boxed] unfixed struct " and the name) until the
  // typelib completion assigns it.
  util::Deferred<bool> structIsBoxed;
  AllocationInfo structAllocationInfo;
  std::optional<std::string> structTypeInit;
  std::optional<std::string> structCType;
  // Pending after parsing ("[size] unfixed struct " and the name).
  util::Deferred<int64_t> structSize;
  std::optional<Name> gtypeStructFor;
  bool structIsDisguised;
  bool structForceVisible;
  std::vector<Field> structFields;
  std::vector<Method> structMethods;  // constructors, methods, functions
  std::optional<DeprecationInfo> structDeprecated;
  Documentation structDocumentation;
  // The union and struct members that are not fields (see
  // parseNestedMembers); not part of the textual form.
  std::vector<NestedMember> structNestedMembers = {};
  // The fields and methods left out for want of a name (see gir/unnamed.h);
  // not part of the textual form.
  std::vector<Unnamed> structUnnamed = {};
  // A disguised record whose C type the GIRs hold without a star: its C type
  // is a typedef of a pointer (GdkAtom), whose level C counts. Set by the
  // loader; not part of the textual form.
  bool structCTypeIsPointer = false;
};

// A "record" element.
std::pair<Name, Struct> parseStruct(const ParseContext& ctx);

util::Show toShow(const Struct& s);

}  // namespace corvane::gir
