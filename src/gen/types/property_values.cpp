/*
 * Maps a property's GIR type to what the accessor generators need: the runtime function suffix,
 * the Haskell value type of setters, a cast for special class values and the name of the info
 * type. propertyGValueSuffix tries basic types first, then a fixed set of special types, then
 * looks named interface types up among the loaded APIs. Any type outside these ends in
 * unsupported, which raises a not-implemented error showing the type.
 */
#include "gen/types/property_values.h"

#include "codegen/gobject.h"
#include "codegen/qualified.h"
#include "codegen/symbol_naming.h"
#include "codegen/type_rep.h"
#include "marshal/argument_type.h"
#include "marshal/haskell_types.h"
#include "marshal/type_queries.h"
#include "util/show.h"
#include "util/text.h"

namespace corvane::gen {

using codegen::CodeGen;

namespace {

// It never returns, so the switch default and the ends of the string-returning functions below
// need no return value.
[[noreturn]] void unsupported(const std::string& lead, const gir::Type& type) {
  CodeGen::notImplementedError(lead + util::tshow(type));
}

std::string basicSuffix(gir::BasicType basic, const gir::Type& type) {
  using B = gir::BasicType;
  switch (basic) {
    case B::TBoolean: return "Bool";
    // int and gint32 share the Int32 family, and the unsigned pair likewise shares UInt32.
    case B::TInt: case B::TInt32: return "Int32";
    case B::TUInt: case B::TUInt32: return "UInt32";
    case B::TLong: return "Long";
    case B::TULong: return "ULong";
    case B::TInt64: return "Int64";
    case B::TUInt64: return "UInt64";
    case B::TFloat: return "Float";
    case B::TDouble: return "Double";
    case B::TGType: return "GType";
    // UTF-8 strings and file names both use the String family.
    case B::TUTF8: case B::TFileName: return "String";
    case B::TPtr: return "Ptr";
    default: unsupported("Don't know how to handle properties of type ", type);
  }
}

bool isTextType(const gir::Type& t) {
  const auto* basic = t.as<gir::TBasicType>();
  return basic && (basic->type == gir::BasicType::TUTF8 || basic->type == gir::BasicType::TFileName);
}

std::string interfaceSuffix(CodeGen& cg, const gir::Name& name, const gir::Type& type) {
  const load::API& api = cg.findAPIByName(name);
  if (api.is<load::APICallback>()) return "Callback";
  if (api.is<load::APIEnum>()) return "Enum";
  if (api.is<load::APIFlags>()) return "Flags";
  if (api.is<load::APIInterface>()) {
    if (codegen::isGObject(cg, type)) return "Object";
    unsupported("Non-GObject interface property : ", type);
  }
  // An object outside the GObject hierarchy is accepted only when it names both a GValue get
  // function and a set function; it then uses the IsGValueInstance family.
  if (const auto* object = api.as<load::APIObject>()) {
    if (codegen::isGObject(cg, type)) return "Object";
    if (object->value.objGetValueFunc && object->value.objSetValueFunc) return "IsGValueInstance";
    unsupported("Non-GObject object property without known gvalue_set and/or gvalue_get: ", type);
  }
  if (const auto* s = api.as<load::APIStruct>()) {
    // Structs and unions are accepted only when boxed.
    if (s->value.structIsBoxed.get()) return "Boxed";
    unsupported("Unboxed struct property : ", type);
  }
  if (const auto* u = api.as<load::APIUnion>()) {
    if (u->value.unionIsBoxed) return "Boxed";
    unsupported("Unboxed union property : ", type);
  }
  unsupported("Unknown interface property of type : ", type);
}

}  // namespace

std::string propertyGValueSuffix(CodeGen& cg, const gir::Type& type) {
  if (const auto* basic = type.as<gir::TBasicType>()) return basicSuffix(basic->type, type);
  if (type.is<gir::TError>()) return "GError";
  if (type.is<gir::TVariant>()) return "Variant";
  if (type.is<gir::TGValue>()) return "GValue";
  if (type.is<gir::TParamSpec>()) return "ParamSpec";
  // Only zero-terminated C arrays of strings have a suffix; any other C array falls through the
  // remaining checks to the unsupported error.
  if (const auto* array = type.as<gir::TCArray>()) {
    if (array->zeroTerminated && isTextType(*array->elementType)) return "StringArray";
  }
  if (type.is<gir::TByteArray>()) return "ByteArray";
  if (const auto* list = type.as<gir::TGList>()) {
    // Only GLists of raw pointers are handled; other lists fall through to the unsupported error.
    const auto* element = list->elementType->as<gir::TBasicType>();
    if (element && element->type == gir::BasicType::TPtr) return "PtrGList";
  }
  if (type.is<gir::TGHash>()) return "Hash";
  if (type.is<gir::TGClosure>()) return "Closure";
  if (const auto* iface = type.as<gir::TInterface>()) return interfaceSuffix(cg, iface->name, type);
  unsupported("Don't know how to handle properties of type ", type);
}

PropertyValueType propertyHaskellType(CodeGen& cg, const gir::Type& type) {
  // Resets the type variables, so each signature numbers its variables from the start.
  cg.resetTypeVariableScope();
  // A callback is taken as its foreign function pointer type with no constraints; every other type
  // uses the argument type without exposing closures.
  if (marshal::typeIsCallback(cg, type)) return {{}, codegen::typeShow(marshal::foreignType(cg, type))};
  marshal::ArgumentType argument = marshal::argumentType(cg, type, marshal::ExposeClosures::WithoutClosures);
  return {std::move(argument.constraints), std::move(argument.typeText)};
}

std::string propertyValueCast(CodeGen& cg, const gir::Type& type, const std::string& var) {
  // Each early return leaves var unchanged. The cast line is written only for a non-GObject object
  // with both GValue functions, the same objects interfaceSuffix sends to IsGValueInstance; for
  // var "val" it writes val' <- cast val and returns "val'".
  const auto* iface = type.as<gir::TInterface>();
  if (!iface) return var;
  const auto* object = cg.findAPIByName(iface->name).as<load::APIObject>();
  if (!object) return var;
  if (codegen::isGObject(cg, type)) return var;
  if (!object->value.objGetValueFunc || !object->value.objSetValueFunc) return var;
  const std::string cast = codegen::safeCast(cg, iface->name);
  cg.line(var + "' <- " + cast + " " + var);
  return var + "'";
}

std::string propertyInfoName(CodeGen& cg, const gir::Name& owner, const gir::Property& property) {
  // For an owner whose upper name is Widget and the property can-focus this gives
  // WidgetCanFocusPropertyInfo, then qualified by the owner's module.
  const std::string symbol = codegen::upperName(owner) + codegen::hyphensToCamelCase(property.propName) + "PropertyInfo";
  return codegen::qualifiedSymbol(cg, symbol, owner);
}

}  // namespace corvane::gen
