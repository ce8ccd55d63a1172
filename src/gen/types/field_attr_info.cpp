/*
 * Writes the AttrInfo instance and exported label proxy for one struct or union field, and returns
 * the attribute-list entry that names them. The field's type is sorted through the marshal
 * helpers: whether it is a pointer, whether it is embedded in its owner, whether it is nullable,
 * and whether it is a callback that does not throw. Those answers decide the allowed operations
 * and what attrSet, attrClear and attrTransfer become. The getter, setter and clearer come in
 * through FieldNames and are only referred to here by name.
 */
#include "gen/types/field_attr_info.h"

#include <optional>
#include <string>

#include "codegen/module_path.h"
#include "codegen/qualified.h"
#include "codegen/symbol_naming.h"
#include "codegen/type_rep.h"
#include "marshal/haskell_types.h"
#include "marshal/nullability.h"
#include "util/text.h"

namespace corvane::gen {

using codegen::CodeGen;

namespace {

// The callback entry a field's type names, when its values can be wrapped
// from Haskell functions (the callback does not throw).
const gir::Name* wrappableCallback(CodeGen& cg, const gir::Type& t) {
  // Only an interface reference can name a callback, so any other field type gives null here.
  const auto* i = t.as<gir::TInterface>();
  if (!i) return nullptr;
  const auto* cb = cg.getAPI(t).as<load::APICallback>();
  // A throwing callback also gives null, so its field transfers like any other pointer field.
  return cb && !cb->value.cbCallable.callableThrows ? &i->name : nullptr;
}

}  // namespace

AttrListEntry genFieldAttrInfo(CodeGen& cg, const gir::Name& owner, const gir::Field& field, const FieldNames& names) {
  const gir::Type& t = field.fieldType;
  const std::string& typeName = names.typeName;
  const std::optional<marshal::FFIPtrType> ptrKind = marshal::typePtrType(cg, t);
  const bool embedded = fieldIsEmbedded(cg, t, field.fieldIsPointer);
  const std::optional<std::string> converter = marshal::maybeNullConvert(cg, t);
  codegen::TypeRep getType = marshal::isoHaskellType(cg, t);
  // A non-embedded field with a null converter reads as Maybe of its Haskell type, e.g. T becomes
  // Maybe T. An embedded field, or one without a converter, keeps the bare type.
  if (!embedded && converter) getType = codegen::maybeT(std::move(getType));
  const std::string foreign = codegen::typeShow(marshal::foreignType(cg, t));
  const bool pointer = ptrKind.has_value();
  const gir::Name* callback = wrappableCallback(cg, t);
  // Non-pointer fields and wrappable callbacks take the Haskell-side type for transfer. Every
  // other pointer field takes the foreign type.
  const std::string transferType =
      !pointer || callback ? codegen::typeShow(marshal::isoHaskellType(cg, t)) : foreign;

  const load::API& ownerAPI = cg.findAPIByName(owner);
  const std::string modulePath = codegen::dotModulePath(codegen::moduleLocation(owner, ownerAPI));
  const std::string docLink = codegen::hackageModuleLink(cg, owner);

  // e.g. typeName "Rect" and camel "Width" give the info type "RectWidthFieldInfo".
  const std::string info = typeName + names.camel + "FieldInfo";
  std::string allowedOps = " = '[ 'AttrGet]";
  std::string attrSet = "undefined";
  std::string attrClear = "undefined";
  // Embedded fields stay read-only: only AttrGet is allowed, and attrSet and attrClear remain
  // undefined. A non-embedded pointer field also gains AttrClear and the clearer.
  if (!embedded) {
    allowedOps = pointer ? " = '[ 'AttrSet, 'AttrGet, 'AttrClear]" : " = '[ 'AttrSet, 'AttrGet]";
    attrSet = names.setter;
    if (pointer) attrClear = names.clearer;
  }

  cg.line("data " + info);
  cg.line("instance AttrInfo " + info + " where");
  cg.indent([&] {
    cg.line("type AttrBaseTypeConstraint " + info + " = (~) " + typeName);
    cg.line("type AttrAllowedOps " + info + allowedOps);
    cg.line("type AttrSetTypeConstraint " + info + " = (~) " + codegen::typeOperand(foreign));
    cg.line("type AttrTransferTypeConstraint " + info + " = (~)" + codegen::typeOperand(transferType));
    cg.line("type AttrTransferType " + info + " = " + codegen::typeOperand(foreign));
    cg.line("type AttrGetType " + info + " = " + codegen::typeShow(getType));
    cg.line("type AttrLabel " + info + " = \"" + field.fieldName + "\"");
    cg.line("type AttrOrigin " + info + " = " + typeName);
    cg.line("attrGet = " + names.getter);
    cg.line("attrSet = " + attrSet);
    cg.line("attrConstruct = undefined");
    cg.line("attrClear = " + attrClear);
    if (embedded) {
      cg.line("attrTransfer = undefined");
    } else {
      cg.line("attrTransfer _ v = do");
      cg.indent([&] {
        // For a callback, the wrapper turns the Haskell function v into a foreign one, with
        // Nothing as its first argument, and the callback's wrapper allocator produces the stored
        // value. Any other value is returned unchanged.
        if (callback) {
          const std::string hName = codegen::upperName(*callback);
          const std::string allocator =
              codegen::qualifiedSymbol(cg, codegen::callbackWrapperAllocator(hName), *callback);
          const std::string wrapper = codegen::qualifiedSymbol(cg, codegen::callbackHaskellToForeign(hName), *callback);
          cg.line(allocator + " (" + wrapper + " Nothing v)");
        } else {
          cg.line("return v");
        }
      });
    }
    // The debug info names the attribute as the owner's module path plus the label. Its URL is the
    // owner's documentation link with the attribute anchor and the label appended.
    cg.line("dbgAttrInfo = P.Just (O.ResolvedSymbolInfo {");
    cg.indent([&] {
      cg.line("O.resolvedSymbolName = \"" + modulePath + "." + names.label + "\"");
      cg.line(", O.resolvedSymbolURL = \"" + docLink + "#" + std::string(codegen::haddockAttrAnchor) + names.label +
              "\"");
      cg.line("})");
    });
  });
  cg.blank();

  // e.g. typeName "Rect" and label "width" give the proxy "rect_width", since lcFirst lowers only
  // the first letter.
  const std::string proxy = util::lcFirst(typeName) + "_" + names.label;
  cg.group([&] {
    cg.line(proxy + " :: AttrLabelProxy \"" + names.label + "\"");
    cg.line(proxy + " = AttrLabelProxy");
    cg.export_(names.section, proxy);
  });
  return AttrListEntry{names.label, info};
}

}  // namespace corvane::gen
