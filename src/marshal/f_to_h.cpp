/*
 * Generates the Haskell code text that turns a C value of a GIR type into its Haskell value.
 * fToHRule converts one value and tries its rules in a fixed order: equal types need nothing, then
 * the rules for interface entries, managed types, zero-terminated C arrays and byte arrays, and
 * last a table keyed by the printed foreign and Haskell type texts. fToH handles containers. It
 * picks an unpacker for C arrays, GArrays, pointer arrays, lists and hash tables, then maps the
 * per-element rule over the result, which it gets through ruleConstructor. transientToH and
 * unpackCArray are variants for borrowed boxed values and for arrays whose length comes from an
 * expression.
 */
#include "marshal/f_to_h.h"

#include <optional>

#include "codegen/symbol_naming.h"
#include "marshal/hash_table.h"
#include "marshal/haskell_types.h"
#include "marshal/nullability.h"
#include "marshal/type_queries.h"
#include "marshal/wrappers.h"
#include "util/text.h"

namespace corvane::marshal {

using codegen::CodeGen;
using gir::BasicType;
using gir::Transfer;

namespace {

// TransferEverything selects the first name passed to `either` (wrap the pointer); any other
// transfer selects the second (the fromPtr constructor). Types that are not managed give nullopt,
// so fToHRule moves on to its later rules.
std::optional<Constructor> managedRule(const gir::Type& t, Transfer transfer) {
  const bool everything = transfer == Transfer::TransferEverything;
  const auto either = [&](const char* wrap, const char* fresh) -> Constructor { return M{everything ? wrap : fresh}; };
  if (t.is<gir::TParamSpec>()) return either("B.GParamSpec.wrapGParamSpecPtr", "B.GParamSpec.newGParamSpecFromPtr");
  if (t.is<gir::TGValue>()) return either("B.GValue.wrapGValuePtr", "B.GValue.newGValueFromPtr");
  if (t.is<gir::TVariant>()) return either("B.GVariant.wrapGVariantPtr", "B.GVariant.newGVariantFromPtr");
  // GError takes the boxed wrapper, which receives the transfer itself instead of going through
  // `either`.
  if (t.is<gir::TError>()) return boxedWrapper("GError", transfer);
  if (const auto* c = t.as<gir::TGClosure>()) {
    // The closure pointer is untyped: cast before wrapping.
    if (!c->closureType) {
      return either("(B.GClosure.wrapGClosurePtr . FP.castPtr)", "(B.GClosure.newGClosureFromPtr . FP.castPtr)");
    }
    return either("B.GClosure.wrapGClosurePtr", "B.GClosure.newGClosureFromPtr");
  }
  return std::nullopt;
}

// Dispatches on the kind of entry the type names. Kinds not listed here give nullopt, so fToHRule
// goes on to the managed and text rules.
std::optional<Constructor> apiRule(const CodeGen& cg, const gir::Type& t, const load::API& api,
                                   const codegen::TypeRep& hType, Transfer transfer) {
  if (api.is<load::APIEnum>()) return P{"(toEnum . fromIntegral)"};
  if (api.is<load::APIFlags>()) return P{"wordToGFlags"};
  if (api.is<load::APIStruct>() || api.is<load::APIUnion>()) {
    // Structs and unions share one path: whether the entry is boxed decides the wrapper, and the
    // transfer is passed through unchanged.
    return structWrapper(structOrUnionIsBoxed(&api), hType, transfer);
  }
  if (api.is<load::APIObject>() || api.is<load::APIInterface>()) return objectWrapper(cg, t, hType, transfer);
  if (api.is<load::APICallback>()) {
    // Callbacks are accepted only with TransferNothing; any other transfer is reported before the
    // dynamic wrapper, named after the Haskell type constructor, is built.
    if (transfer != Transfer::TransferNothing) {
      CodeGen::notImplementedError(std::string("ForeignCallback with unsupported transfer type `") +
                                   gir::transferName(transfer) + "'");
    }
    return P{codegen::callbackDynamicWrapper(codegen::typeConName(hType))};
  }
  return std::nullopt;
}

// Handles only zero-terminated arrays whose elements are basic types; anything else gives nullopt,
// and fToHRule then reports the array as unsupported. For example, a zero-terminated TBoolean
// array yields "(unpackMapZeroTerminatedStorableArray (/= 0))". TUniChar has no case of its own
// and takes the plain storable unpacker.
std::optional<Constructor> zeroTerminatedUnpacker(const gir::TCArray& a) {
  const auto* b = a.elementType->as<gir::TBasicType>();
  if (!a.zeroTerminated || !b) return std::nullopt;
  switch (b->type) {
    case BasicType::TUTF8: return M{"unpackZeroTerminatedUTF8CArray"};
    case BasicType::TFileName: return M{"unpackZeroTerminatedFileNameArray"};
    case BasicType::TUInt8: return M{"unpackZeroTerminatedByteString"};
    case BasicType::TPtr: return M{"unpackZeroTerminatedPtrArray"};
    case BasicType::TBoolean:
    case BasicType::TCBool: return M{"(unpackMapZeroTerminatedStorableArray (/= 0))"};
    case BasicType::TGType: return M{"(unpackMapZeroTerminatedStorableArray GType)"};
    case BasicType::TFloat:
    case BasicType::TDouble: return M{"(unpackMapZeroTerminatedStorableArray realToFrac)"};
    default: return M{"unpackZeroTerminatedStorableArray"};
  }
}

// Values whose two representations differ only in form, by the foreign and
// the Haskell type texts.
std::optional<Constructor> textRule(const std::string& f, const std::string& h) {
  struct Row {
    const char* f;
    const char* h;
    Constructor c;
  };
  // Both texts must match exactly; the first matching row wins. For example, foreign "CInt" with
  // Haskell "Bool" gives "(/= 0)", while "CInt" with "Char" gives the chr conversion.
  static const Row rows[] = {
      {"CString", "T.Text", M{"cstringToText"}},
      {"CString", "[Char]", M{"cstringToString"}},
      {"CInt", "Char", P{"(chr . fromIntegral)"}},
      {"CInt", "Bool", P{"(/= 0)"}},
      {"FCT.CBool", "Bool", P{"(/= 0)"}},
      {"CFloat", "Float", P{"realToFrac"}},
      {"CDouble", "Double", P{"realToFrac"}},
      {"CGType", "GType", P{"GType"}},
  };
  for (const Row& row : rows) {
    if (f == row.f && h == row.h) return row.c;
  }
  return std::nullopt;
}

// Looks up the entry, computes both types and applies the rule table.
Constructor ruleConstructor(CodeGen& cg, const gir::Type& t, Transfer transfer) {
  // api stays nullptr for types that are not interfaces, and fToHRule skips its entry rules in
  // that case.
  const load::API* api = cg.findAPI(t);
  const codegen::TypeRep hType = haskellType(cg, t);
  const codegen::TypeRep fType = foreignType(cg, t);
  return fToHRule(cg, t, api, hType, fType, transfer);
}

// The container unpacked by `unpacker`, then the element rule mapped over it.
Conversion elementConversion(CodeGen& cg, const gir::Type& e, const std::string& unpacker, Transfer transfer) {
  // The element rule uses the same transfer as the container. For example, a GArray of utf8
  // strings becomes unpackGArray followed by cstringToText mapped over the list.
  const Constructor c = ruleConstructor(cg, e, transfer);
  return then(apply(M{unpacker}), mapC(c));
}

Conversion hashTableFToH(CodeGen& cg, const gir::TGHash& h, Transfer transfer) {
  // Pairs come out of unpackGHashTable as raw pointer slots. Each key is first decoded by
  // kOps.unpack and then converted by ck; values are handled the same way on the second component;
  // Map.fromList runs last. Only key and value types that hashTableElementOps accepts get this
  // far.
  const Constructor ck = ruleConstructor(cg, *h.keyType, transfer);
  const HashTableElementOps kOps = hashTableElementOps(*h.keyType);
  const Constructor cv = ruleConstructor(cg, *h.valueType, transfer);
  const HashTableElementOps vOps = hashTableElementOps(*h.valueType);
  return then(apply(M{"unpackGHashTable"}), mapC(Map::MapFirst, P{kOps.unpack}), mapC(Map::MapFirst, ck),
              mapC(Map::MapSecond, P{vOps.unpack}), mapC(Map::MapSecond, cv), apply(P{"Map.fromList"}));
}

// Each text ends in a space so the caller can append the length expression. For example, TUInt8
// with length "n" becomes "(unpackByteStringWithLength n)" once parenthesized.
const char* lengthUnpacker(BasicType b) {
  switch (b) {
    case BasicType::TBoolean:
    case BasicType::TCBool: return "unpackMapStorableArrayWithLength (/= 0) ";
    case BasicType::TUInt8: return "unpackByteStringWithLength ";
    case BasicType::TFloat:
    case BasicType::TDouble: return "unpackMapStorableArrayWithLength realToFrac ";
    case BasicType::TUniChar: return "unpackMapStorableArrayWithLength (SP.chr . P.fromIntegral) ";
    case BasicType::TGType: return "unpackMapStorableArrayWithLength GType ";
    case BasicType::TUTF8: return "unpackUTF8CArrayWithLength ";
    case BasicType::TFileName: return "unpackFileNameArrayWithLength ";
    case BasicType::TPtr: return "unpackPtrArrayWithLength ";
    default: return "unpackStorableArrayWithLength ";
  }
}

}  // namespace

Constructor fToHRule(const CodeGen& cg, const gir::Type& t, const load::API* api, const codegen::TypeRep& hType,
                     const codegen::TypeRep& fType, Transfer transfer) {
  // Equal Haskell and foreign representations need no code at all, so this check runs before any
  // other rule.
  if (hType == fType) return Id{};
  // Only interface types have an entry, so the entry rules and the rules of
  // the managed types never compete.
  if (api) {
    if (auto c = apiRule(cg, t, *api, hType, transfer)) return *c;
  }
  if (auto c = managedRule(t, transfer)) return *c;
  // Only zero-terminated arrays of basic types are converted here; arrays with a length are read
  // by unpackCArray.
  if (const auto* a = t.as<gir::TCArray>()) {
    if (auto c = zeroTerminatedUnpacker(*a)) return *c;
    CodeGen::notImplementedError("Don't know how to unpack C array of type " + util::tshow(t));
  }
  if (t.is<gir::TByteArray>()) return M{"unpackGByteArray"};
  // fToH unpacks hash tables itself through hashTableFToH. A hash table type reaches this rule
  // only as the element of another container.
  if (t.is<gir::TGHash>()) CodeGen::notImplementedError("Foreign Hashes not supported yet");
  // Last resort: compare the printed type texts against the fixed table; no match is reported
  // along with the internal type.
  const std::string f = codegen::typeShow(fType);
  const std::string h = codegen::typeShow(hType);
  if (auto c = textRule(f, h)) return *c;
  CodeGen::notImplementedError("Don't know how to convert " + f + " into " + h + ".\nInternal type: " + util::tshow(t));
}

Conversion fToH(CodeGen& cg, const gir::Type& t, Transfer transfer) {
  if (const auto* a = t.as<gir::TCArray>()) {
    const gir::Type& e = *a->elementType;
    // An inner array is stored as one pointer, so the outer array is read as a pointer array and
    // each inner array goes through the rule table.
    if (a->zeroTerminated) {
      if (e.is<gir::TCArray>()) return elementConversion(cg, e, "unpackZeroTerminatedPtrArray", transfer);
      if (e.is<gir::TInterface>()) {
        const load::API* api = cg.findAPI(e);
        // Enum and flag values sit inline in the array; other interface elements are stored as
        // pointers.
        const bool storable = api->is<load::APIEnum>() || api->is<load::APIFlags>();
        return elementConversion(cg, e, storable ? "unpackZeroTerminatedStorableArray" : "unpackZeroTerminatedPtrArray",
                                 transfer);
      }
      // Zero-terminated arrays of basic types are converted whole; the rule table picks the
      // unpacker through zeroTerminatedUnpacker.
      return apply(ruleConstructor(cg, t, transfer));
    }
    // A value of -1 marks that information as absent, so an array with neither a fixed size nor a
    // length index cannot be read.
    if (a->fixedSize == -1 && a->lengthIndex == -1) {
      CodeGen::badIntroError("`" + util::tshow(t) + "' is an array type, but contains no length information.");
    }
    return apply(ruleConstructor(cg, t, transfer));
  }
  if (const auto* a = t.as<gir::TGArray>()) return elementConversion(cg, *a->elementType, "unpackGArray", transfer);
  if (const auto* a = t.as<gir::TPtrArray>()) {
    return elementConversion(cg, *a->elementType, "unpackGPtrArray", transfer);
  }
  // GList and GSList nodes hold a single pointer, so elements that are not pointers are rejected
  // before an unpacker is chosen.
  if (const gir::Type* element = listElementType(t)) {
    const bool single = t.is<gir::TGSList>();
    const gir::Type& e = *element;
    const bool isPtr = typeIsPtr(cg, e);
    if (!isPtr) {
      CodeGen::badIntroError("`" + util::tshow(e) + "' is not a pointer type, cannot unpack from a " +
                             (single ? "GSList." : "GList."));
    }
    return elementConversion(cg, e, single ? "unpackGSList" : "unpackGList", transfer);
  }
  if (const auto* h = t.as<gir::TGHash>()) return hashTableFToH(cg, *h, transfer);
  return apply(ruleConstructor(cg, t, transfer));
}

// Only a boxed struct or union received with TransferNothing is used in place; any other type or
// transfer goes through fToH as usual.
Conversion transientToH(CodeGen& cg, const gir::Type& t, Transfer transfer) {
  if (t.is<gir::TInterface>() && transfer == Transfer::TransferNothing) {
    const load::API* api = cg.findAPI(t);
    if ((api->is<load::APIStruct>() || api->is<load::APIUnion>()) && structOrUnionIsBoxed(api)) {
      return lambdaConvert("B.ManagedPtr.withTransient ");
    }
  }
  return fToH(cg, t, transfer);
}

Conversion unpackCArray(CodeGen& cg, const std::string& length, const gir::Type& t, Transfer transfer) {
  const auto* a = t.as<gir::TCArray>();
  // Rejects anything that is not a C array, and also zero-terminated arrays, which fToH handles.
  if (!a || a->zeroTerminated) CodeGen::notImplementedError("unpackCArray : unexpected array type.");
  const gir::Type& e = *a->elementType;
  if (const auto* b = e.as<gir::TBasicType>()) {
    // Basic elements are decoded inside the unpacker itself, with no element map. For example,
    // TDouble with length "len" gives "(unpackMapStorableArrayWithLength realToFrac len)".
    return apply(M{util::parenthesize(lengthUnpacker(b->type) + length)});
  }
  if (e.is<gir::TGValue>()) return apply(M{util::parenthesize("B.GValue.unpackGValueArrayWithLength " + length)});
  if (!e.is<gir::TInterface>()) {
    CodeGen::notImplementedError("unpackCArray : Don't know how to unpack C Array of type " + util::tshow(e));
  }
  const load::API* api = cg.findAPI(e);
  const codegen::TypeRep hType = haskellType(cg, e);
  const codegen::TypeRep fType = foreignType(cg, e);
  const bool boxed = structOrUnionIsBoxed(api);
  const int64_t size = structOrUnionSize(api);
  // The elements of a boxed array handed over with its container belong to
  // the caller too.
  const Transfer elementTransfer =
      boxed && transfer == Transfer::TransferContainer ? Transfer::TransferEverything : transfer;
  const Constructor c = fToHRule(cg, e, api, hType, fType, elementTransfer);
  std::string unpacker;
  // Enums and flags are stored inline. A size of 0 means the size is unknown, so elements are read
  // as pointers. Boxed entries of known size are copied as boxed values, and other sized ones as
  // raw blocks; for example, a boxed struct of size 16 with length "n" gives
  // "(unpackBoxedArrayWithLength 16 n)".
  if (api->is<load::APIEnum>() || api->is<load::APIFlags>()) {
    unpacker = "unpackStorableArrayWithLength " + length;
  } else if (size == 0) {
    unpacker = "unpackPtrArrayWithLength " + length;
  } else if (boxed) {
    unpacker = "unpackBoxedArrayWithLength " + std::to_string(size) + " " + length;
  } else {
    unpacker = "unpackBlockArrayWithLength " + std::to_string(size) + " " + length;
  }
  // The unpacker produces the list first; the element rule, using the adjusted transfer, is then
  // mapped over it.
  return then(apply(M{util::parenthesize(unpacker)}), mapC(c));
}

}  // namespace corvane::marshal
