/*
 * Maps GIR types to TypeRep values on two sides. haskellType gives the type users of the bindings
 * see, foreignType gives the type foreign imports declare, and isoHaskellType gives the variant
 * used for values passed without conversion. Each of the first two dispatches over the type's
 * variant with a visitor struct; basic types go through a per-side switch that falls back to
 * commonBasicType for types spelled the same on both sides. Interface, closure and C array cases
 * consult the CodeGen's loaded APIs, and every interface lookup passes through usableAPI, so a
 * reference to an entry that is not generated raises a not-implemented error naming it. Container
 * cases recurse on their element types, and the two sides call each other for pointers and unsized
 * byte buffers.
 */
#include "marshal/haskell_types.h"

#include "codegen/qualified.h"
#include "codegen/symbol_naming.h"
#include "marshal/c_types.h"
#include "marshal/type_queries.h"

namespace corvane::marshal {

using codegen::CodeGen;
using codegen::con;
using codegen::con0;
using codegen::ptr;
using codegen::TypeRep;
using gir::BasicType;

namespace {

// Sizes in bytes of the POSIX types on the 64-bit Linux target.
constexpr int64_t sizeofSSize = 8;
constexpr int64_t sizeofOffT = 8;
constexpr int64_t sizeofDevT = 8;
constexpr int64_t sizeofGidT = 4;
constexpr int64_t sizeofPidT = 4;
constexpr int64_t sizeofSocklenT = 4;
constexpr int64_t sizeofUidT = 4;

// The types that are the same on both sides.
TypeRep commonBasicType(BasicType b) {
  switch (b) {
    case BasicType::TInt: return con0("Int32");
    case BasicType::TUInt: return con0("Word32");
    case BasicType::TLong: return con0("FCT.CLong");
    case BasicType::TULong: return con0("FCT.CULong");
    case BasicType::TInt8: return con0("Int8");
    case BasicType::TUInt8: return con0("Word8");
    case BasicType::TInt16: return con0("Int16");
    case BasicType::TUInt16: return con0("Word16");
    case BasicType::TInt32: return con0("Int32");
    case BasicType::TUInt32: return con0("Word32");
    case BasicType::TInt64: return con0("Int64");
    case BasicType::TUInt64: return con0("Word64");
    case BasicType::TPtr: return ptr(con0("()"));
    case BasicType::TIntPtr: return con0("CIntPtr");
    case BasicType::TUIntPtr: return con0("CUIntPtr");
    case BasicType::TShort: return con0("FCT.CShort");
    case BasicType::TUShort: return con0("FCT.CUShort");
    case BasicType::TSize: return con0("FCT.CSize");
    // Worked case: TSSize goes through sizedIntType(8), which multiplies by 8 to get 64 bits and
    // yields "DI.Int64"; the four-byte uid_t becomes "DW.Word32" the same way.
    case BasicType::TSSize: return sizedIntType(sizeofSSize);
    case BasicType::Ttime_t: return con0("FCT.CTime");
    case BasicType::Toff_t: return sizedIntType(sizeofOffT);
    case BasicType::Tdev_t: return sizedWordType(sizeofDevT);
    case BasicType::Tgid_t: return sizedWordType(sizeofGidT);
    case BasicType::Tpid_t: return sizedIntType(sizeofPidT);
    case BasicType::Tsocklen_t: return sizedWordType(sizeofSocklenT);
    case BasicType::Tuid_t: return sizedWordType(sizeofUidT);
    default: break;
  }
  // Reached for any basic type not listed above. That includes the types haskellBasicType and
  // foreignBasicType handle themselves, so a direct call with TBoolean, TUTF8 or TGType reports an
  // error naming the type.
  util::terror(std::string("commonBasicType: no common type for ") + gir::basicTypeName(b));
}

// The entry `name` names, which must be generated: a callback whose c:types
// have no sound reading, a callback that the walk leaves out and a struct
// that gets no module have nothing to refer to, so what refers to them is
// left out too.
const load::API& usableAPI(const CodeGen& cg, const load::API& api, const gir::Name& name) {
  // Wraps "Namespace.Name" in curly double quotes for use in the error messages below.
  const auto quoted = [](const gir::Name& n) { return "\u201c" + n.namespace_ + "." + n.name + "\u201d"; };
  // For a callback, its callable's c:types must first pass requireCTypesRead; then any reason from
  // leftOutReason becomes the text of the error.
  if (const auto* cb = api.as<load::APICallback>()) {
    requireCTypesRead(cb->value.cbCallable);
    if (const std::string* reason = cg.leftOutReason(name))
      CodeGen::notImplementedError("Callback " + quoted(name) + " is not generated (" + *reason + ")");
  }
  // ignoreStruct is true only for class structures and names ending in "Private" that are not
  // forced visible. A set gtypeStructFor therefore picks the class-structure message, and
  // otherwise the name must end in "Private".
  if (const auto* s = api.as<load::APIStruct>(); s && ignoreStruct(name, s->value)) {
    if (const auto& owner = s->value.gtypeStructFor) {
      CodeGen::notImplementedError("Struct " + quoted(name) + " is not generated, as the class structure of " +
                                   quoted(*owner));
    }
    CodeGen::notImplementedError("Struct " + quoted(name) +
                                 " is not generated, as its name ends in \u201cPrivate\u201d");
  }
  // Returns the same entry it was given, so callers can wrap a lookup in the check and keep using
  // the result.
  return api;
}

// The C type name of a callback's function pointer, qualified by its module.
std::string callbackCTypeName(CodeGen& cg, const gir::Name& n) {
  // The name is passed to qualifiedSymbol along with the symbol, so the reference is qualified by
  // the callback's own module rather than the current one.
  return codegen::qualifiedSymbol(cg, codegen::callbackCType(codegen::upperName(n)), n);
}

// A closure whose closureType is an interface naming a callback gets GClosure applied to that
// callback's C type. Any other closure, including one with no closureType, gets a fresh type
// variable, leaving the generated signature polymorphic.
TypeRep closureHaskellType(CodeGen& cg, const gir::TGClosure& c) {
  if (c.closureType) {
    if (const auto* iface = (*c.closureType)->as<gir::TInterface>()) {
      const load::API& api = usableAPI(cg, cg.getAPI(**c.closureType), iface->name);
      if (api.is<load::APICallback>()) return con("GClosure", {con0(callbackCTypeName(cg, iface->name))});
    }
  }
  return con("GClosure", {con0(cg.getFreshTypeVariable())});
}

// Flags are exposed as a list of their constructors, so a flags type F becomes [F]; every other
// interface is its qualified name.
TypeRep interfaceHaskellType(CodeGen& cg, const gir::Type& t, const gir::Name& n) {
  const load::API& api = usableAPI(cg, cg.getAPI(t), n);
  const std::string q = codegen::qualifiedAPI(cg, api, n);
  if (api.is<load::APIFlags>()) return con("[]", {con0(q)});
  return con0(q);
}

// Callbacks cross as a FunPtr to their C type, and enums and flags as their integer storage type.
// Objects, interfaces, structs, unions and any other entry cross as a Ptr to the qualified type.
TypeRep interfaceForeignType(CodeGen& cg, const gir::Type& t, const gir::Name& n) {
  const load::API& api = usableAPI(cg, cg.getAPI(t), n);
  if (api.is<load::APICallback>()) return codegen::funptr(con0(callbackCTypeName(cg, n)));
  if (const auto* e = api.as<load::APIEnum>()) return foreignEnumType(e->value);
  if (const auto* f = api.as<load::APIFlags>()) return foreignEnumType(f->value.enumeration);
  return ptr(con0(codegen::qualifiedAPI(cg, api, n)));
}

// A guint8 array with no zero terminator, fixed size or length index has no length to build a
// ByteString from, so it keeps its foreign type (a Ptr to the element). Every other guint8 array
// is a ByteString, and the remaining arrays become Haskell lists of the converted element.
TypeRep cArrayHaskellType(CodeGen& cg, const gir::Type& t, const gir::TCArray& a) {
  const bool bytes = *a.elementType == gir::basic(BasicType::TUInt8);
  if (bytes && !a.zeroTerminated && a.fixedSize == -1 && a.lengthIndex == -1) return foreignType(cg, t);
  if (bytes) return con0("ByteString");
  const TypeRep element = haskellType(cg, *a.elementType);
  return con("[]", {element});
}

// Elements that are structs or unions of nonzero size are laid out inline. Because their foreign
// type is already a Ptr, that pointer addresses the array directly. Any other element, or a
// zero-terminated array of structs, gets a further Ptr as an array of pointers: for example, Ptr
// (Ptr S) rather than Ptr S.
TypeRep cArrayForeignType(CodeGen& cg, const gir::TCArray& a) {
  const gir::Type& e = *a.elementType;
  if (e.is<gir::TGValue>()) return ptr(con0("B.GValue.GValue"));
  const load::API* api = cg.findAPI(e);
  const TypeRep element = foreignType(cg, e);
  const bool sized = api && (api->is<load::APIStruct>() || api->is<load::APIUnion>()) && structOrUnionSize(api) != 0;
  if (sized && !a.zeroTerminated) return element;
  return ptr(element);
}

// A type constructor applied to the converted element type.
template <class Convert>
TypeRep container(CodeGen& cg, const std::string& name, const gir::Type& e, Convert convertType) {
  const TypeRep element = convertType(cg, e);
  return con(name, {element});
}

}  // namespace

// The width in bits is eight times the byte count: 4 bytes gives "DI.Int32", and 8 bytes given to
// sizedWordType gives "DW.Word64".
TypeRep sizedIntType(int64_t bytes) { return con0("DI.Int" + std::to_string(8 * bytes)); }
TypeRep sizedWordType(int64_t bytes) { return con0("DW.Word" + std::to_string(8 * bytes)); }

// TBoolean and TCBool both become Bool here but differ on the foreign side (CInt versus
// FCT.CBool). In the same way, TFileName is [Char] here against CString there, so these types need
// a conversion rather than a plain pass-through.
TypeRep haskellBasicType(BasicType b) {
  switch (b) {
    case BasicType::TBoolean:
    case BasicType::TCBool: return con0("Bool");
    case BasicType::TFloat: return con0("Float");
    case BasicType::TDouble: return con0("Double");
    case BasicType::TUniChar: return con0("Char");
    case BasicType::TGType: return con0("GType");
    case BasicType::TUTF8: return con0("T.Text");
    case BasicType::TFileName: return con0("[Char]");
    default: return commonBasicType(b);
  }
}

TypeRep foreignBasicType(BasicType b) {
  switch (b) {
    case BasicType::TBoolean: return con0("CInt");
    case BasicType::TCBool: return con0("FCT.CBool");
    case BasicType::TFloat: return con0("CFloat");
    case BasicType::TDouble: return con0("CDouble");
    case BasicType::TUniChar: return con0("CInt");
    case BasicType::TGType: return con0("CGType");
    case BasicType::TUTF8: return con0("CString");
    case BasicType::TFileName: return con0("CString");
    default: return commonBasicType(b);
  }
}

// A single negative member makes the type signed, and eight-byte storage uses the long types. For
// example, members {0, -1} with four-byte storage give CInt, while eight-byte storage with no
// negatives gives CULong.
TypeRep foreignEnumType(const gir::Enumeration& e) {
  bool negative = false;
  for (const auto& m : e.enumMembers) negative = negative || m.enumMemberValue < 0;
  // C's 64-bit enumerations are longs.
  if (e.enumStorageBytes == 8) return con0(negative ? "CLong" : "CULong");
  return con0(negative ? "CInt" : "CUInt");
}

// The visitor keeps the whole type t beside the alternative, because C arrays fall back to
// foreignType(cg, t) and interface lookups call getAPI(t). GArray, GPtrArray, GList and GSList all
// become Haskell lists and GHashTable becomes Map.Map. TPtrTo stays a Ptr over the target's
// foreign type, unconverted.
TypeRep haskellType(CodeGen& cg, const gir::Type& t) {
  struct V {
    CodeGen& cg;
    const gir::Type& t;
    TypeRep operator()(const gir::TBasicType& b) const { return haskellBasicType(b.type); }
    TypeRep operator()(const gir::TError&) const { return con0("GError"); }
    TypeRep operator()(const gir::TVariant&) const { return con0("GVariant"); }
    TypeRep operator()(const gir::TGValue&) const { return con0("GValue"); }
    TypeRep operator()(const gir::TParamSpec&) const { return con0("GParamSpec"); }
    TypeRep operator()(const gir::TCArray& a) const { return cArrayHaskellType(cg, t, a); }
    TypeRep operator()(const gir::TGArray& a) const { return container(cg, "[]", *a.elementType, haskellType); }
    TypeRep operator()(const gir::TPtrArray& a) const { return container(cg, "[]", *a.elementType, haskellType); }
    TypeRep operator()(const gir::TByteArray&) const { return con0("ByteString"); }
    TypeRep operator()(const gir::TGList& l) const { return container(cg, "[]", *l.elementType, haskellType); }
    TypeRep operator()(const gir::TGSList& l) const { return container(cg, "[]", *l.elementType, haskellType); }
    TypeRep operator()(const gir::TGHash& h) const {
      const TypeRep key = haskellType(cg, *h.keyType);
      const TypeRep value = haskellType(cg, *h.valueType);
      return con("Map.Map", {key, value});
    }
    TypeRep operator()(const gir::TGClosure& c) const { return closureHaskellType(cg, c); }
    TypeRep operator()(const gir::TInterface& i) const { return interfaceHaskellType(cg, t, i.name); }
    TypeRep operator()(const gir::TPtrTo& p) const { return ptr(foreignType(cg, *p.target)); }
  };
  return std::visit(V{cg, t}, t.v);
}

// Every non-basic value crosses under a Ptr, and containers keep their converted element types as
// parameters. For example, a GList of utf8 strings becomes Ptr (GList CString).
TypeRep foreignType(CodeGen& cg, const gir::Type& t) {
  struct V {
    CodeGen& cg;
    const gir::Type& t;
    TypeRep operator()(const gir::TBasicType& b) const { return foreignBasicType(b.type); }
    TypeRep operator()(const gir::TError&) const { return ptr(con0("GError")); }
    TypeRep operator()(const gir::TVariant&) const { return ptr(con0("GVariant")); }
    TypeRep operator()(const gir::TGValue&) const { return ptr(con0("GValue")); }
    TypeRep operator()(const gir::TParamSpec&) const { return ptr(con0("GParamSpec")); }
    TypeRep operator()(const gir::TCArray& a) const { return cArrayForeignType(cg, a); }
    TypeRep operator()(const gir::TGArray& a) const {
      return ptr(container(cg, "GArray", *a.elementType, foreignType));
    }
    TypeRep operator()(const gir::TPtrArray& a) const {
      return ptr(container(cg, "GPtrArray", *a.elementType, foreignType));
    }
    TypeRep operator()(const gir::TByteArray&) const { return ptr(con0("GByteArray")); }
    TypeRep operator()(const gir::TGList& l) const { return ptr(container(cg, "GList", *l.elementType, foreignType)); }
    TypeRep operator()(const gir::TGSList& l) const {
      return ptr(container(cg, "GSList", *l.elementType, foreignType));
    }
    TypeRep operator()(const gir::TGHash& h) const {
      const TypeRep key = foreignType(cg, *h.keyType);
      const TypeRep value = foreignType(cg, *h.valueType);
      return ptr(con("GHashTable", {key, value}));
    }
    // With no callback type the closure is fixed to GClosure (); otherwise the Ptr wraps the
    // Haskell GClosure type, whose argument is the callback's C type.
    TypeRep operator()(const gir::TGClosure& c) const {
      if (!c.closureType) return ptr(con("GClosure", {con0("()")}));
      return ptr(haskellType(cg, t));
    }
    TypeRep operator()(const gir::TInterface& i) const { return interfaceForeignType(cg, t, i.name); }
    TypeRep operator()(const gir::TPtrTo& p) const { return ptr(foreignType(cg, *p.target)); }
  };
  return std::visit(V{cg, t}, t.v);
}

// Differs from haskellType in two cases. A closure without a callback type is pinned to GClosure
// () instead of a fresh variable. A callback is its qualified name, switched to the
// "_WithClosures" name when some argument carries a closure index or user data; anything else
// falls through to haskellType.
TypeRep isoHaskellType(CodeGen& cg, const gir::Type& t) {
  if (const auto* c = t.as<gir::TGClosure>(); c && !c->closureType) return con("GClosure", {con0("()")});
  if (const auto* iface = t.as<gir::TInterface>()) {
    const load::API* api = cg.findAPI(t);
    if (const auto* cb = usableAPI(cg, *api, iface->name).as<load::APICallback>()) {
      const std::string q = codegen::qualifiedAPI(cg, *api, iface->name);
      if (callableHasClosures(cb->value.cbCallable)) return con0(codegen::callbackHTypeWithClosures(q));
      return con0(q);
    }
  }
  return haskellType(cg, t);
}

}  // namespace corvane::marshal
