#include "marshal/c_types.h"

#include <string_view>

#include "codegen/type_rep.h"
#include "gir/c_type.h"
#include "marshal/haskell_types.h"
#include "util/show.h"

namespace corvane::marshal {

using gir::BasicType;
using gir::Direction;

namespace {

const load::API* lookup(const codegen::APIMap& apis, const gir::Type& t) {
  const auto* iface = t.as<gir::TInterface>();
  if (!iface) return nullptr;
  const auto it = apis.find(iface->name);
  return it == apis.end() ? nullptr : &it->second;
}

bool isEnumOrFlags(const load::API* api) { return api && (api->is<load::APIEnum>() || api->is<load::APIFlags>()); }

// A value passed by value in C whatever its width: a number, a character, a
// boolean, an enumeration or flags.
bool isScalar(const codegen::APIMap& apis, const gir::Type& t) {
  if (const auto* b = t.as<gir::TBasicType>()) {
    return b->type != BasicType::TPtr && b->type != BasicType::TUTF8 && b->type != BasicType::TFileName;
  }
  return isEnumOrFlags(lookup(apis, t));
}

// A value the runtime manages: a record, object or interface, or one of the
// runtime's own records.
bool isRecord(const codegen::APIMap& apis, const gir::Type& t) {
  if (t.is<gir::TError>() || t.is<gir::TVariant>() || t.is<gir::TGValue>() || t.is<gir::TParamSpec>() ||
      t.is<gir::TGClosure>()) {
    return true;
  }
  const load::API* api = lookup(apis, t);
  return api && (api->is<load::APIInterface>() || api->is<load::APIObject>() || api->is<load::APIStruct>() ||
                 api->is<load::APIUnion>());
}

// The size of a struct or union entry, 0 when unknown.
int64_t knownSize(const load::API* api) {
  if (!api) return 0;
  if (const auto* s = api->as<load::APIStruct>()) return s->value.structSize.ready() ? s->value.structSize.get() : 0;
  if (const auto* u = api->as<load::APIUnion>()) return u->value.unionSize.ready() ? u->value.unionSize.get() : 0;
  return 0;
}

using gir::CTypeText;
using gir::isBoolName;
using gir::isCharName;
using gir::isOpaquePointerName;

// The c:type of a value a callable passes or returns, where an array
// declarator is a pointer as in a C parameter.
CTypeText splitValueCType(const std::string& cType) {
  CTypeText c = gir::splitCType(cType);
  c.stars += c.arrays;
  c.arrays = 0;
  return c;
}

// The C names of the types the runtime wraps itself.
std::optional<std::string_view> specialCName(const gir::Type& t) {
  if (t.is<gir::TError>()) return "GError";
  if (t.is<gir::TVariant>()) return "GVariant";
  if (t.is<gir::TGValue>()) return "GValue";
  if (t.is<gir::TParamSpec>()) return "GParamSpec";
  if (t.is<gir::TGClosure>()) return "GClosure";
  if (t.is<gir::TByteArray>()) return "GByteArray";
  if (t.is<gir::TGArray>()) return "GArray";
  if (t.is<gir::TPtrArray>()) return "GPtrArray";
  if (t.is<gir::TGList>()) return "GList";
  if (t.is<gir::TGSList>()) return "GSList";
  if (t.is<gir::TGHash>()) return "GHashTable";
  return std::nullopt;
}

// The C name of a struct, union, object or interface entry; nothing for a
// disguised record, whose C name may be a pointer typedef.
std::optional<std::string> recordCName(const load::API& api) {
  if (const auto* s = api.as<load::APIStruct>()) {
    if (s->value.structIsDisguised) return std::nullopt;
    return s->value.structCType;
  }
  if (const auto* u = api.as<load::APIUnion>()) return u->value.unionCType;
  if (const auto* o = api.as<load::APIObject>()) return o->value.objCType;
  if (const auto* i = api.as<load::APIInterface>()) return i->value.ifCType;
  return std::nullopt;
}

// The C name under which C holds a value of the entry by value, and what the
// value is: a record's or union's own structure (not a disguised record's),
// an object's instance structure (named by its type name when the GIR gives
// it no C type).
std::optional<std::pair<std::string, const char*>> byValueCName(const load::API& api) {
  if (const auto* s = api.as<load::APIStruct>()) {
    if (s->value.structIsDisguised || !s->value.structCType) return std::nullopt;
    return std::make_pair(*s->value.structCType, "record");
  }
  if (const auto* u = api.as<load::APIUnion>()) {
    if (!u->value.unionCType) return std::nullopt;
    return std::make_pair(*u->value.unionCType, "union");
  }
  if (const auto* o = api.as<load::APIObject>())
    return std::make_pair(o->value.objCType.value_or(o->value.objTypeName), "object instance");
  return std::nullopt;
}

// A disguised record whose C name is a typedef of a pointer, and so one
// level more than its stars.
bool isPointerTypedef(const load::API& api, const std::string& base) {
  const auto* s = api.as<load::APIStruct>();
  return s && s->value.structIsDisguised && s->value.structCTypeIsPointer && s->value.structCType == base;
}

// What a c:type tells of the pointer levels of a value of the type.
struct CLevels {
  int levels;  // its stars, and the pointer a callback's typedef hides
  bool exact;  // false when the base name may be a typedef of a pointer
};

// Exact levels for a base name whose own levels are known: a scalar's (any
// typedef of a number, such as hb_codepoint_t), a char for strings, the C
// name of the record, enumeration or callback the type names with at least
// one star. A lower bound for other names (GStrv, a disguised record, a
// record's typedef used without a star, which can only be a pointer). Nothing
// for gpointer, whose pointee can be anything, or a GIR gpointer.
std::optional<CLevels> cLevels(const codegen::APIMap& apis, const gir::Type& t, const CTypeText& c) {
  if (isOpaquePointerName(c.base)) return std::nullopt;
  const CLevels exact{c.stars, true};
  const CLevels atLeast{c.stars, false};
  if (isScalar(apis, t)) return exact;
  if (const auto* b = t.as<gir::TBasicType>()) {
    if (b->type == BasicType::TPtr) return std::nullopt;
    return isCharName(c.base) ? exact : atLeast;
  }
  if (const auto special = specialCName(t)) return c.base == *special ? exact : atLeast;
  if (const auto* a = t.as<gir::TCArray>()) return cLevels(apis, *a->elementType, c);
  if (const auto* p = t.as<gir::TPtrTo>()) return cLevels(apis, *p->target, c);
  const load::API* api = lookup(apis, t);
  if (!api) return atLeast;
  if (const auto* cb = api->as<load::APICallback>()) {
    if (cb->value.cbCType && c.base == *cb->value.cbCType) return CLevels{c.stars + 1, true};
    return atLeast;
  }
  if (isPointerTypedef(*api, c.base)) return CLevels{c.stars + 1, true};
  const auto name = recordCName(*api);
  return name && c.base == *name && c.stars > 0 ? exact : atLeast;
}

// Whether the c:type certainly disagrees with a foreign type of the depth.
bool disagrees(const CLevels& c, int foreignDepth) {
  return c.exact ? c.levels != foreignDepth : c.levels > foreignDepth;
}

// Whether the argument is passed through a pointer to its value: passed out
// (or in and out) into memory that the callee writes.
bool passedByReference(const gir::Arg& a) {
  return a.direction != Direction::DirectionIn && !a.argCallerAllocates;
}

int argForeignDepth(const codegen::APIMap& apis, const gir::Arg& a) {
  return foreignPointerDepth(apis, a.argType) + (passedByReference(a) ? 1 : 0);
}

// A gboolean that C declares as C99's bool.
gir::Type readBool(gir::Type type, const CTypeText& c) {
  if (type == gir::basic(BasicType::TBoolean) && isBoolName(c.base)) return gir::basic(BasicType::TCBool);
  return type;
}

// An integer whose c:type names an integer of another width is passed at
// the c:type's width: a gsize that C declares as int is an int.
// A name that gir::cIntegerType does not know keeps the GIR type.
gir::Type readIntegerWidth(gir::Type type, const CTypeText& c) {
  const auto* b = type.as<gir::TBasicType>();
  const int width = b ? gir::integerWidth(b->type) : 0;
  if (width == 0) return type;
  const auto cInteger = gir::cIntegerType(c.base);
  if (cInteger && gir::integerWidth(*cInteger) != width) return gir::basic(*cInteger);
  return type;
}

// Strings whose elements' own c:type is a char are a byte buffer.
gir::Type readByteBuffer(gir::Type type, const std::optional<std::string>& elementCType) {
  auto* a = std::get_if<gir::TCArray>(&type.v);
  if (!a || !elementCType) return type;
  const gir::Type& e = *a->elementType;
  if (e != gir::basic(BasicType::TUTF8) && e != gir::basic(BasicType::TFileName)) return type;
  const CTypeText element = gir::splitCType(*elementCType);
  if (element.stars == 0 && isCharName(element.base)) a->elementType = gir::basic(BasicType::TUInt8);
  return type;
}

// The elements of a C array read as a scalar is read by the c:type of the
// elements (gir::arrayElementCType): gbooleans declared as C99's bool are
// one byte each, integers are at the c:type's width.
gir::Type readElements(gir::Type type, const std::optional<CTypeText>& element) {
  auto* a = std::get_if<gir::TCArray>(&type.v);
  if (!a || !element) return type;
  a->elementType = readIntegerWidth(readBool(*a->elementType, *element), *element);
  return type;
}

// The elements of a C array passed or returned, by their own c:type or by
// the array's, on which `arrayLevels` levels of pointer hold the array.
gir::Type readArrayElements(gir::Type type, const std::string& cType, const std::optional<std::string>& elementCType,
                            int arrayLevels) {
  return readElements(std::move(type), gir::arrayElementCType(elementCType, cType, arrayLevels));
}

// A scalar one pointer deeper in C than in its foreign type is a raw pointer
// to it.
gir::Type readScalarPointer(const codegen::APIMap& apis, gir::Type type, int cDepth, int foreignDepth) {
  if (cDepth == foreignDepth + 1 && isScalar(apis, type)) return gir::TPtrTo{std::move(type)};
  return type;
}

// A value's type with its byte buffers and C99 bools read, and the pointer
// levels its c:type shows when they are exact.
struct ReadValue {
  gir::Type type;
  std::optional<int> levels;
};

// An array's elements are read apart (readArrayElements), once the levels
// that hold the array are known.
ReadValue readValue(const codegen::APIMap& apis, gir::Type type, const std::string& cType,
                    const std::optional<std::string>& elementCType) {
  const CTypeText c = splitValueCType(cType);
  type = readByteBuffer(std::move(type), elementCType);
  type = readBool(std::move(type), c);
  type = readIntegerWidth(std::move(type), c);
  const auto levels = cLevels(apis, type, c);
  if (!levels || !levels->exact) return {std::move(type), std::nullopt};
  return {std::move(type), levels->levels};
}

// Whether the caller allocates the value that the argument, passed by
// reference, says the callee writes through a pointer: a value passed out
// whose c:type has no pointer to write the callee's pointer through, or an
// array passed in and out, which the callee writes into the caller's buffer.
bool readAsCallerAllocated(const codegen::APIMap& apis, const gir::Arg& a, int cDepth, int foreignDepth) {
  const bool callerAllocatable =
      a.direction == Direction::DirectionOut ? foreignPointerDepth(apis, a.argType) > 0 : a.argType.is<gir::TCArray>();
  return cDepth == foreignDepth - 1 && passedByReference(a) && callerAllocatable;
}

gir::Arg readArg(const codegen::APIMap& apis, gir::Arg a) {
  if (!a.argCType) return a;
  ReadValue read = readValue(apis, std::move(a.argType), *a.argCType, a.argElementCType);
  a.argType = std::move(read.type);
  if (read.levels) {
    const int cDepth = *read.levels;
    const int foreignDepth = argForeignDepth(apis, a);
    // A scalar the caller is said to allocate is refused by the wrapper.
    if (!a.argCallerAllocates) a.argType = readScalarPointer(apis, std::move(a.argType), cDepth, foreignDepth);
    if (readAsCallerAllocated(apis, a, cDepth, foreignDepth)) a.argCallerAllocates = true;
  }
  // An array's elements with the levels that hold it as it is passed: the
  // pointer the callee writes through too, or only the buffer's pointer
  // where the caller allocates it (`GType*` on a buffer of GTypes).
  a.argType = readArrayElements(std::move(a.argType), *a.argCType, a.argElementCType, passedByReference(a) ? 2 : 1);
  return a;
}

std::string depthText(int levels) {
  return std::to_string(levels) + (levels == 1 ? " level of pointer" : " levels of pointer");
}

std::string directionText(Direction d) {
  switch (d) {
    case Direction::DirectionIn: return "in";
    case Direction::DirectionOut: return "out";
    case Direction::DirectionInout: break;
  }
  return "inout";
}

// How the reasons name an argument and a result.
std::string argumentText(const gir::Arg& a) {
  return "the argument \u201c" + a.argCName + "\u201d (" + util::tshow(a.argType) + ", " + directionText(a.direction) +
         ")";
}

std::string resultText(const gir::Type& t) { return "the result (" + util::tshow(t) + ")"; }

// The scalar a value holds: itself, the target of a pointer to it, or the
// elements of a C array.
const gir::Type& heldScalar(const gir::Type& t) {
  if (const auto* a = t.as<gir::TCArray>()) return heldScalar(*a->elementType);
  if (const auto* p = t.as<gir::TPtrTo>()) return heldScalar(*p->target);
  return t;
}

// A scalar that C declares as C99's one-byte bool and that is not read as
// one: any but a gboolean, whose width differs.
std::optional<std::string> boolMismatch(const codegen::APIMap& apis, const gir::Type& t, const CTypeText& c,
                                        const std::string& cType, const std::string& what) {
  const gir::Type& scalar = heldScalar(t);
  if (!isBoolName(c.base) || !isScalar(apis, scalar) || scalar == gir::basic(BasicType::TCBool)) return std::nullopt;
  return "The C type \u201c" + cType + "\u201d of " + what + " is C99's one-byte bool, which only a gboolean is read as";
}

// The reason a value cannot be generated, when its c:type and its foreign
// type disagree in pointer depth or width.
std::optional<std::string> mismatch(const codegen::APIMap& apis, const gir::Type& t, const CTypeText& c,
                                    const std::string& cType, int foreignDepth, const std::string& what) {
  if (auto m = boolMismatch(apis, t, c, cType, what)) return m;
  const auto levels = cLevels(apis, t, c);
  if (!levels || !disagrees(*levels, foreignDepth)) return std::nullopt;
  return "The C type \u201c" + cType + "\u201d of " + what + " has " + depthText(levels->levels) + " where " +
         std::to_string(foreignDepth) + " " + (foreignDepth == 1 ? "is" : "are") + " expected";
}

// A record, union or object instance that C passes or returns by value,
// which a foreign call cannot: its c:type names it without a star.
std::optional<std::string> byValueMismatch(const codegen::APIMap& apis, const gir::Type& t,
                                           const std::optional<std::string>& cType, const std::string& what) {
  const load::API* api = lookup(apis, t);
  if (!cType || !api) return std::nullopt;
  const auto held = byValueCName(*api);
  const CTypeText c = splitValueCType(*cType);
  if (!held || c.stars != 0 || c.base != held->first) return std::nullopt;
  return "The C type \u201c" + *cType + "\u201d of " + what + " holds the " + held->second +
         " by value, which a foreign call cannot pass";
}

// The same for a value a callable passes or returns.
std::optional<std::string> valueMismatch(const codegen::APIMap& apis, const gir::Type& t,
                                         const std::optional<std::string>& cType, int foreignDepth,
                                         const std::string& what) {
  if (!cType) return std::nullopt;
  return mismatch(apis, t, splitValueCType(*cType), *cType, foreignDepth, what);
}

// A length passed in whose c:type is a pointer (read above as a pointer to
// its scalar) is passed through that pointer: in and out when it measures an
// array passed in or one the caller allocates, so that C reads the count and
// may write it back; out when it only measures what C returns.
void readLengthPointers(gir::Callable& callable) {
  for (std::size_t i = 0; i < callable.args.size(); ++i) {
    gir::Arg& length = callable.args[i];
    const auto* pointer = length.argType.as<gir::TPtrTo>();
    if (length.direction != Direction::DirectionIn || !pointer) continue;
    const auto measures = [&](const gir::Type& t) {
      const auto* a = t.as<gir::TCArray>();
      return a && a->lengthIndex == static_cast<int64_t>(i);
    };
    bool measured = callable.returnType && measures(*callable.returnType);
    bool passedIn = false;
    for (const gir::Arg& a : callable.args) {
      if (!measures(a.argType)) continue;
      measured = true;
      passedIn = passedIn || a.direction != Direction::DirectionOut || a.argCallerAllocates;
    }
    if (!measured) continue;
    gir::Type scalar = *pointer->target;
    length.argType = std::move(scalar);
    length.direction = passedIn ? Direction::DirectionInout : Direction::DirectionOut;
  }
}

}  // namespace

int foreignPointerDepth(const codegen::APIMap& apis, const gir::Type& t) {
  if (const auto* b = t.as<gir::TBasicType>()) {
    const bool pointer = b->type == BasicType::TPtr || b->type == BasicType::TUTF8 || b->type == BasicType::TFileName;
    return pointer ? 1 : 0;
  }
  if (const auto* a = t.as<gir::TCArray>()) {
    const gir::Type& e = *a->elementType;
    if (e.is<gir::TGValue>()) return 1;
    const load::API* api = lookup(apis, e);
    const bool sized = api && (api->is<load::APIStruct>() || api->is<load::APIUnion>()) && knownSize(api) != 0;
    const int element = foreignPointerDepth(apis, e);
    return sized && !a->zeroTerminated ? element : element + 1;
  }
  if (const auto* p = t.as<gir::TPtrTo>()) return foreignPointerDepth(apis, *p->target) + 1;
  if (t.is<gir::TInterface>()) return isEnumOrFlags(lookup(apis, t)) ? 0 : 1;
  // Every other type is a pointer to a record of the runtime.
  return 1;
}

codegen::TypeRep argForeignType(codegen::CodeGen& cg, const gir::Arg& a) {
  codegen::TypeRep t = foreignType(cg, a.argType);
  if (passedByReference(a)) t = codegen::ptr(std::move(t));
  return t;
}

void requireCTypesRead(const gir::Callable& callable) {
  if (callable.callableCTypeError) codegen::CodeGen::badIntroError(*callable.callableCTypeError);
}

bool cTypeIsPointer(const std::optional<std::string>& cType) {
  return cType && splitValueCType(*cType).stars > 0;
}

// The integer a result's c:type names, gboolean included; nothing for any
// other c:type.
std::optional<gir::Type> cIntegerResult(const std::string& cType) {
  const CTypeText c = splitValueCType(cType);
  if (c.stars != 0) return std::nullopt;
  if (const auto cInteger = gir::cIntegerType(c.base)) return gir::basic(*cInteger);
  return std::nullopt;
}

gir::Callable readCallableCTypes(const codegen::APIMap& apis, gir::Callable callable) {
  for (gir::Arg& a : callable.args) a = readArg(apis, std::move(a));
  readLengthPointers(callable);
  // A result the GIR types none while its c:type is an integer (FPrint's
  // `<type name="none" c:type="gboolean"/>`): C returns it, so the import
  // reads it at its width, and the wrapper drops it as a skipped result.
  if (!callable.returnType && callable.returnCType) {
    if (auto t = cIntegerResult(*callable.returnCType)) {
      callable.returnType = std::move(t);
      callable.skipReturn = true;
    }
  }
  if (callable.returnType && callable.returnCType) {
    ReadValue read = readValue(apis, std::move(*callable.returnType), *callable.returnCType, callable.returnElementCType);
    if (read.levels) {
      const int foreignDepth = foreignPointerDepth(apis, read.type);
      read.type = readScalarPointer(apis, std::move(read.type), *read.levels, foreignDepth);
    }
    callable.returnType =
        readArrayElements(std::move(read.type), *callable.returnCType, callable.returnElementCType, 1);
  }
  return callable;
}

std::optional<std::string> cTypeMismatch(const codegen::APIMap& apis, const gir::Callable& adjusted) {
  for (const gir::Arg& a : adjusted.args) {
    if (auto m = byValueMismatch(apis, a.argType, a.argCType, argumentText(a))) return m;
  }
  if (adjusted.returnType) {
    if (auto m = byValueMismatch(apis, *adjusted.returnType, adjusted.returnCType, resultText(*adjusted.returnType)))
      return m;
  }
  for (const gir::Arg& a : adjusted.args) {
    // The wrapper refuses itself, with its own reason, a record passed in and
    // out through a single pointer, and a scalar or a struct of unknown size
    // the caller would allocate.
    if (a.direction == Direction::DirectionInout && !a.argCallerAllocates && isRecord(apis, a.argType)) continue;
    if (a.argCallerAllocates && isScalar(apis, a.argType)) continue;
    const load::API* api = lookup(apis, a.argType);
    if (a.argCallerAllocates && api && api->is<load::APIStruct>() && knownSize(api) == 0) continue;
    if (auto m = valueMismatch(apis, a.argType, a.argCType, argForeignDepth(apis, a), argumentText(a))) return m;
  }
  if (!adjusted.returnType) return std::nullopt;
  const gir::Type& t = *adjusted.returnType;
  return valueMismatch(apis, t, adjusted.returnCType, foreignPointerDepth(apis, t), resultText(t));
}

gir::Field readFieldCType(const codegen::APIMap& apis, gir::Field field) {
  const auto what = [&] { return "the field \u201c" + field.fieldName + "\u201d (" + util::tshow(field.fieldType) + ")"; };
  if (field.fieldType.is<gir::TCArray>()) {
    // Its elements, as the loader lays a fixed-size array out.
    const auto element = gir::arrayFieldElementCType(field);
    if (!element) return field;
    field.fieldType = readElements(std::move(field.fieldType), element);
    field.fieldCTypeError = boolMismatch(apis, field.fieldType, *element,
                                         field.fieldElementCType.value_or(field.fieldCType.value_or("")), what());
    return field;
  }
  if (!field.fieldCType) return field;
  const CTypeText c = gir::splitCType(*field.fieldCType);
  if (!isScalar(apis, field.fieldType)) {
    // A record held by value is embedded.
    const gir::Type& t = field.fieldType;
    if (isRecord(apis, t) && field.fieldIsPointer == false) return field;
    field.fieldCTypeError = mismatch(apis, t, c, *field.fieldCType, foreignPointerDepth(apis, t), what());
    return field;
  }
  field.fieldType = readBool(std::move(field.fieldType), c);
  if ((field.fieldCTypeError = boolMismatch(apis, field.fieldType, c, *field.fieldCType, what()))) return field;
  if (isOpaquePointerName(c.base)) return field;
  if (c.stars > 1) {
    field.fieldCTypeError = "The C type \u201c" + *field.fieldCType + "\u201d of " + what() + " has " +
                            depthText(c.stars) + " where at most 1 can be read";
    return field;
  }
  // Held by value, the loader lays the field out at the same width.
  field.fieldType = readIntegerWidth(std::move(field.fieldType), c);
  if (c.stars == 1) field.fieldType = gir::TPtrTo{std::move(field.fieldType)};
  return field;
}

}  // namespace corvane::marshal
