/*
 * Answers questions about GIR types for the marshalling code: whether a type is managed or a
 * callback, what a container's elements are and which combinator maps over them, the size and
 * boxing of structs and unions, and how to allocate a caller-allocated value. Named types are
 * resolved through CodeGen::findAPI. A type with no API entry counts as unmanaged, not a callback
 * and of size zero.
 */
#include "marshal/type_queries.h"

#include "util/text.h"

namespace corvane::marshal {

using gir::BasicType;

// The GLib value kinds are managed outright, as is any name resolving to an object, interface,
// struct or union. Enums, flags, callbacks, basic types and containers are not.
bool isManaged(const codegen::CodeGen& cg, const gir::Type& t) {
  if (t.is<gir::TError>() || t.is<gir::TVariant>() || t.is<gir::TGValue>() || t.is<gir::TParamSpec>() ||
      t.is<gir::TGClosure>()) {
    return true;
  }
  const load::API* api = cg.findAPI(t);
  if (!api) return false;
  return api->is<load::APIInterface>() || api->is<load::APIObject>() || api->is<load::APIStruct>() ||
         api->is<load::APIUnion>();
}

bool typeIsCallback(const codegen::CodeGen& cg, const gir::Type& t) {
  const load::API* api = cg.findAPI(t);
  return api && api->is<load::APICallback>();
}

// True when any argument has a closure index other than -1 or is flagged as callback user data.
bool callableHasClosures(const gir::Callable& c) {
  for (const gir::Arg& a : c.args) {
    if (a.argClosure != -1 || a.argCallbackUserData) return true;
  }
  return false;
}

// Only an in-argument C array with no terminator, fixed size or length index qualifies; it is
// handed over as a bare pointer.
bool passedAsCPointer(const gir::Arg& a) {
  const auto* array = a.argType.as<gir::TCArray>();
  return a.direction == gir::Direction::DirectionIn && array && !array->zeroTerminated && array->fixedSize == -1 &&
         array->lengthIndex == -1;
}

const gir::Type* listElementType(const gir::Type& t) {
  if (const auto* l = t.as<gir::TGList>()) return &*l->elementType;
  if (const auto* l = t.as<gir::TGSList>()) return &*l->elementType;
  return nullptr;
}

// Zero covers both a missing or non-struct entry and an unknown size, so callers treat zero as "no
// size".
int64_t structOrUnionSize(const load::API* api) {
  if (!api) return 0;
  if (const auto* s = api->as<load::APIStruct>()) return s->value.structSize.get();
  if (const auto* u = api->as<load::APIUnion>()) return u->value.unionSize.get();
  return 0;
}

bool structOrUnionIsBoxed(const load::API* api) {
  if (!api) return false;
  if (const auto* s = api->as<load::APIStruct>()) return s->value.structIsBoxed.get();
  if (const auto* u = api->as<load::APIUnion>()) return u->value.unionIsBoxed;
  return false;
}

namespace {

// The struct the type names, if it names one.
const gir::Struct* namedStruct(const codegen::CodeGen& cg, const gir::Type& t) {
  const load::API* api = cg.findAPI(t);
  if (!api) return nullptr;
  const auto* s = api->as<load::APIStruct>();
  return s ? &s->value : nullptr;
}

}  // namespace

// GValue always takes 24 bytes. A GArray whose element is a struct is allocated with that struct's
// size. A struct uses the boxed allocator if boxed, so a boxed struct of size 16 gives
// "SP.callocBoxedBytes 16". Zero size or a non-struct gives none.
std::optional<TypeAllocInfo> typeAllocInfo(const codegen::CodeGen& cg, const gir::Type& t) {
  if (t.is<gir::TGValue>()) return TypeAlloc{"SP.callocBytes 24", 24};
  if (const auto* array = t.as<gir::TGArray>()) {
    const gir::Struct* s = namedStruct(cg, *array->elementType);
    if (!s) return std::nullopt;
    const int64_t size = s->structSize.get();
    if (size == 0) return std::nullopt;
    return TypeAlloc{"B.GArray.allocGArray " + std::to_string(size), size};
  }
  const gir::Struct* s = namedStruct(cg, t);
  if (!s) return std::nullopt;
  const int64_t size = s->structSize.get();
  if (size == 0) return std::nullopt;
  const std::string allocator = s->structIsBoxed.get() ? "SP.callocBoxedBytes" : "SP.callocBytes";
  return TypeAlloc{allocator + " " + std::to_string(size), size};
}

// guint8 arrays yield none, as they are handled whole as ByteStrings. A zero-terminated array of
// utf8 maps with mapZeroTerminatedCArray, a fixed size of 4 gives "(mapCArrayWithLength 4)", and
// any other C array splices in lengthName.
std::optional<std::pair<gir::Type, std::string>> elementTypeAndMap(const gir::Type& t, const std::string& lengthName) {
  if (const auto* a = t.as<gir::TCArray>()) {
    const gir::Type& e = *a->elementType;
    if (e == gir::basic(BasicType::TUInt8)) return std::nullopt;
    if (a->zeroTerminated) return std::pair{e, std::string("mapZeroTerminatedCArray")};
    if (e.is<gir::TGValue>())
      return std::pair{e, util::parenthesize("B.GValue.mapGValueArrayWithLength " + lengthName)};
    if (a->fixedSize != -1) {
      return std::pair{e, util::parenthesize("mapCArrayWithLength " + std::to_string(a->fixedSize))};
    }
    return std::pair{e, util::parenthesize("mapCArrayWithLength " + lengthName)};
  }
  if (const auto* a = t.as<gir::TGArray>()) return std::pair{*a->elementType, std::string("mapGArray")};
  if (const auto* a = t.as<gir::TPtrArray>()) return std::pair{*a->elementType, std::string("mapPtrArray")};
  if (const auto* l = t.as<gir::TGList>()) return std::pair{*l->elementType, std::string("mapGList")};
  if (const auto* l = t.as<gir::TGSList>()) return std::pair{*l->elementType, std::string("mapGSList")};
  return std::nullopt;
}

// The length name is irrelevant when only the type is wanted, so it is left empty.
std::optional<gir::Type> elementType(const gir::Type& t) {
  auto answer = elementTypeAndMap(t, "");
  if (!answer) return std::nullopt;
  return std::move(answer->first);
}

std::optional<std::string> elementMap(const gir::Type& t, const std::string& lengthName) {
  auto answer = elementTypeAndMap(t, lengthName);
  if (!answer) return std::nullopt;
  return std::move(answer->second);
}

// Class structures and names ending in "Private" are hidden unless structForceVisible is set. For
// example, "FooPrivate" without the flag returns true.
bool ignoreStruct(const gir::Name& name, const gir::Struct& s) {
  if (s.gtypeStructFor || util::endsWith(name.name, "Private")) return !s.structForceVisible;
  return false;
}

}  // namespace corvane::marshal
