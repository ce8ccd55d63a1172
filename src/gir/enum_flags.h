// Enumerations and flags (bit-field) types, and the storage size of their
// values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gir/basic_types.h"
#include "gir/documentation.h"
#include "gir/parser.h"
#include "util/show.h"

// The storage size in bytes of an enumeration whose member values lie
// between `minimum` and `maximum`, as C (x86_64, GCC and Clang) gives it: 4
// when the values fit in an int or an unsigned int, else 8. Exported under
// this exact symbol for the code that generated bindings link with.
extern "C" __attribute__((visibility("default"))) int32_t _gi_get_enum_storage_bytes(int64_t minimum,
                                                                                     int64_t maximum);

namespace corvane::gir {

struct EnumerationMember {
  std::string enumMemberName;
  int64_t enumMemberValue;
  std::string enumMemberCId;
  Documentation enumMemberDoc;
  bool operator==(const EnumerationMember&) const = default;
};

struct Enumeration {
  std::vector<EnumerationMember> enumMembers;  // document order, repeats kept
  std::optional<std::string> enumErrorDomain;
  std::optional<std::string> enumTypeInit;
  Documentation enumDocumentation;
  std::string enumCType;
  int64_t enumStorageBytes;
  std::optional<DeprecationInfo> enumDeprecated;
  // The members left out for want of a name (see gir/unnamed.h). Not part
  // of the textual form.
  std::vector<Unnamed> enumUnnamed = {};
  bool operator==(const Enumeration&) const = default;
};

// A flags type has the content of an enumeration; only the wrapper differs.
struct Flags {
  Enumeration enumeration;
  bool operator==(const Flags&) const = default;
};

// An "enumeration" element.
std::pair<Name, Enumeration> parseEnum(const ParseContext& ctx);
// A "bitfield" element.
std::pair<Name, Flags> parseFlags(const ParseContext& ctx);

util::Show toShow(const EnumerationMember& m);
util::Show toShow(const Enumeration& e);
util::Show toShow(const Flags& f);

}  // namespace corvane::gir
