// The vocabulary of the declaration model: qualified names, alias names, GIR
// type expressions, basic C types and ownership transfer. All are immutable
// values with structural equality, a total order and a textual form.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "util/box.h"
#include "util/show.h"

namespace corvane::gir {

struct Name {
  std::string namespace_;
  std::string name;
  bool operator==(const Name&) const = default;
  std::strong_ordering operator<=>(const Name&) const = default;
};

// The qualified name of a GIR alias; kept apart from declaration names.
struct Alias {
  Name name;
  bool operator==(const Alias&) const = default;
  std::strong_ordering operator<=>(const Alias&) const = default;
};

enum class Transfer { TransferNothing, TransferContainer, TransferEverything };

enum class BasicType {
  TBoolean, TInt, TUInt, TLong, TULong, TInt8, TUInt8, TInt16, TUInt16, TInt32, TUInt32,
  TInt64, TUInt64, TFloat, TDouble, TUniChar, TGType, TUTF8, TFileName, TPtr, TIntPtr,
  TUIntPtr, TShort, TUShort, TSize, TSSize, Ttime_t, Toff_t, Tdev_t, Tgid_t, Tpid_t,
  Tsocklen_t, Tuid_t,
  // A gboolean whose C type is C99's one-byte bool (`_Bool`, `bool`); made by
  // the c:type reading, never read from a GIR type name.
  TCBool,
};

const char* basicTypeName(BasicType t);
const char* transferName(Transfer t);

struct Type;
using TypeBox = util::Box<Type>;

struct TBasicType {
  BasicType type;
  bool operator==(const TBasicType&) const = default;
  std::strong_ordering operator<=>(const TBasicType&) const = default;
};
struct TError {
  bool operator==(const TError&) const = default;
  std::strong_ordering operator<=>(const TError&) const = default;
};
struct TVariant {
  bool operator==(const TVariant&) const = default;
  std::strong_ordering operator<=>(const TVariant&) const = default;
};
struct TGValue {
  bool operator==(const TGValue&) const = default;
  std::strong_ordering operator<=>(const TGValue&) const = default;
};
struct TParamSpec {
  bool operator==(const TParamSpec&) const = default;
  std::strong_ordering operator<=>(const TParamSpec&) const = default;
};
// A C array; -1 marks an absent fixed size or length index.
struct TCArray {
  bool zeroTerminated;
  int64_t fixedSize;
  int64_t lengthIndex;
  TypeBox elementType;
  bool operator==(const TCArray&) const = default;
  std::strong_ordering operator<=>(const TCArray&) const = default;
};
struct TGArray {
  TypeBox elementType;
  bool operator==(const TGArray&) const = default;
  std::strong_ordering operator<=>(const TGArray&) const = default;
};
struct TPtrArray {
  TypeBox elementType;
  bool operator==(const TPtrArray&) const = default;
  std::strong_ordering operator<=>(const TPtrArray&) const = default;
};
struct TByteArray {
  bool operator==(const TByteArray&) const = default;
  std::strong_ordering operator<=>(const TByteArray&) const = default;
};
struct TGList {
  TypeBox elementType;
  bool operator==(const TGList&) const = default;
  std::strong_ordering operator<=>(const TGList&) const = default;
};
struct TGSList {
  TypeBox elementType;
  bool operator==(const TGSList&) const = default;
  std::strong_ordering operator<=>(const TGSList&) const = default;
};
struct TGHash {
  TypeBox keyType;
  TypeBox valueType;
  bool operator==(const TGHash&) const = default;
  std::strong_ordering operator<=>(const TGHash&) const = default;
};
struct TGClosure {
  std::optional<TypeBox> closureType;
  bool operator==(const TGClosure&) const = default;
  std::strong_ordering operator<=>(const TGClosure&) const = default;
};
struct TInterface {
  Name name;
  bool operator==(const TInterface&) const = default;
  std::strong_ordering operator<=>(const TInterface&) const = default;
};
// A raw pointer to a value of the target type: the C type has one more level
// of pointer than the GIR type gives (`guint8*` on a guint8). Made by the
// c:type reading, never read from a GIR file.
struct TPtrTo {
  TypeBox target;
  bool operator==(const TPtrTo&) const = default;
  std::strong_ordering operator<=>(const TPtrTo&) const = default;
};

template <class A>
concept IsTypeAlternative =
    std::is_same_v<A, TBasicType> || std::is_same_v<A, TError> || std::is_same_v<A, TVariant> ||
    std::is_same_v<A, TGValue> || std::is_same_v<A, TParamSpec> || std::is_same_v<A, TCArray> ||
    std::is_same_v<A, TGArray> || std::is_same_v<A, TPtrArray> || std::is_same_v<A, TByteArray> ||
    std::is_same_v<A, TGList> || std::is_same_v<A, TGSList> || std::is_same_v<A, TGHash> ||
    std::is_same_v<A, TGClosure> || std::is_same_v<A, TInterface> || std::is_same_v<A, TPtrTo>;

// A GIR type expression. Ordered by alternative, then field by field.
struct Type {
  using Variant = std::variant<TBasicType, TError, TVariant, TGValue, TParamSpec, TCArray, TGArray,
                               TPtrArray, TByteArray, TGList, TGSList, TGHash, TGClosure, TInterface, TPtrTo>;
  Variant v;

  template <class A>
    requires IsTypeAlternative<A>
  Type(A alt) : v(std::move(alt)) {}

  template <class A>
  bool is() const {
    return std::holds_alternative<A>(v);
  }
  template <class A>
  const A* as() const {
    return std::get_if<A>(&v);
  }

  bool operator==(const Type&) const = default;
  std::strong_ordering operator<=>(const Type&) const = default;
};

// Whether the type is a boolean: gboolean, or C99's bool.
bool isBoolean(const Type& t);

// Shorthands for building types.
inline Type basic(BasicType t) { return TBasicType{t}; }
inline Type interfaceType(std::string ns, std::string name) {
  return TInterface{Name{std::move(ns), std::move(name)}};
}

util::Show toShow(const Name& n);
util::Show toShow(const Alias& a);
util::Show toShow(Transfer t);
util::Show toShow(BasicType t);
util::Show toShow(const Type& t);

}  // namespace corvane::gir
