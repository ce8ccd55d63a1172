/*
 * Writes the parts of a property's generated code that describe it: the transfer check, a header
 * comment and the AttrInfo instance that joins an attribute label to the accessors named in a
 * PropertyAttr. genAttrInfo chooses the set constraint, transfer constraint and transfer type by
 * the kind of the value type. It derives the allowed operations from the readable, writable and
 * construct-only flags and from which accessors exist, and calls genPropTransfer for the body of
 * attrTransfer. Both functions sort types in one order: plain closure, GObject, callback, anything
 * else.
 */
#include "gen/types/property_attr_info.h"

#include <vector>

#include "codegen/gobject.h"
#include "codegen/module_path.h"
#include "codegen/qualified.h"
#include "codegen/symbol_naming.h"
#include "codegen/type_rep.h"
#include "gen/types/property_values.h"
#include "marshal/haskell_types.h"
#include "util/show.h"
#include "util/text.h"

namespace corvane::gen {

using codegen::CodeGen;

namespace {

// A GClosure with no callback type attached; such closures are set and transferred as GClosure ().
bool isPlainClosure(const gir::Type& type) {
  const auto* closure = type.as<gir::TGClosure>();
  return closure && !closure->closureType;
}

// The callback a TInterface type names; nullptr for every other type.
const gir::Name* callbackName(const CodeGen& cg, const gir::Type& type) {
  // The name is read from the TInterface only once the looked-up API is known to be a callback.
  const load::API* api = cg.findAPI(type);
  if (!api || !api->is<load::APICallback>()) return nullptr;
  return &type.as<gir::TInterface>()->name;
}

const gir::Name& interfaceName(const gir::Type& type) { return type.as<gir::TInterface>()->name; }

// "(~) " and the type as one operand.
std::string equalTo(const codegen::TypeRep& type) {
  // typeOperand keeps a compound type as a single argument of (~).
  return "(~) " + codegen::typeOperand(codegen::typeShow(type));
}

}  // namespace

// Any transfer other than TransferNothing raises the not-implemented error, which names the
// property and the transfer.
void checkPropertyTransfer(const gir::Property& property, const std::string& fullName) {
  if (property.propTransfer == gir::Transfer::TransferNothing) return;
  CodeGen::notImplementedError("Property " + fullName + " has unsupported transfer type " +
                               gir::transferName(property.propTransfer));
}

// The lines after the VVV line are Haskell comments, indented three spaces.
void genPropertyComment(CodeGen& cg, const gir::Property& property) {
  cg.commentLine("VVV Prop \"" + property.propName + "\"");
  cg.line("   -- Type: " + util::tshow(property.propType));
  cg.line("   -- Flags: " + util::tshow(property.propFlags));
  cg.line("   -- Nullable: (" + util::tshow(property.propReadNullable) + "," + util::tshow(property.propWriteNullable) +
          ")");
}

// A property that is neither writable nor construct-only keeps the trivial (~) () constraints and
// the () transfer type, and its attrTransfer is undefined.
void genAttrInfo(CodeGen& cg, const gir::Property& property, const PropertyAttr& attr) {
  const gir::Type& t = property.propType;
  const bool settable = attr.writable || attr.constructOnly;

  const std::string baseConstraint = codegen::classConstraint(cg, attr.owner);
  std::string setConstraint = kTrivialConstraintText;
  std::string transferConstraint = kTrivialConstraintText;
  std::string transferType = "()";
  // Set constraint: any instance of the value's class for GObjects, the C function pointer type
  // for callbacks, GClosure () for plain closures, and otherwise exactly the Haskell type. The
  // transfer constraint uses the iso Haskell type for all but GObjects.
  if (settable) {
    if (isPlainClosure(t)) {
      setConstraint = kClosureConstraintText;
    } else if (codegen::isGObject(cg, t)) {
      setConstraint = codegen::classConstraint(cg, interfaceName(t));
    } else if (callbackName(cg, t)) {
      setConstraint = equalTo(marshal::foreignType(cg, t));
    } else {
      setConstraint = equalTo(marshal::haskellType(cg, t));
    }
    if (codegen::isGObject(cg, t)) {
      transferConstraint = codegen::classConstraint(cg, interfaceName(t));
    } else {
      transferConstraint = equalTo(marshal::isoHaskellType(cg, t));
    }
    if (isPlainClosure(t)) {
      transferType = kClosureTypeText;
    } else if (callbackName(cg, t)) {
      transferType = codegen::typeShow(marshal::foreignType(cg, t));
    } else {
      transferType = codegen::typeShow(marshal::haskellType(cg, t));
    }
  }

  const std::string info = propertyInfoName(cg, attr.owner, property);
  const load::API& api = cg.findAPIByName(attr.owner);
  cg.export_(attr.section, info);
  const std::string url = codegen::hackageModuleLink(cg, attr.owner);
  cg.bline("data " + info);
  // Compared as text: with getType Text, put is offered only when setConstraint is exactly "(~)
  // Text" and the property is both readable and writable.
  const bool put = attr.readable && attr.writable && setConstraint == "(~) " + attr.getType;

  std::vector<std::string> ops;
  // A writable property may also be set at construction, so it gets both AttrSet and
  // AttrConstruct; construct-only adds AttrConstruct alone.
  if (attr.writable) ops.insert(ops.end(), {"'AttrSet", "'AttrConstruct"});
  if (attr.constructOnly) ops.push_back("'AttrConstruct");
  if (attr.readable) ops.push_back("'AttrGet");
  // An accessor named "undefined" does not exist, so AttrClear appears only when a clear function
  // was generated.
  if (attr.clear != "undefined") ops.push_back("'AttrClear");
  if (put) ops.push_back("'AttrPut");

  // The module path and the owner's Hackage link feed dbgAttrInfo, which points at the attribute's
  // anchor in the owner's documentation.
  const std::string module = codegen::dotModulePath(codegen::moduleLocation(attr.owner, api));
  cg.line("instance AttrInfo " + info + " where");
  cg.indent([&] {
    cg.line("type AttrAllowedOps " + info + " = '[ " + util::joinWith(", ", ops) + "]");
    cg.line("type AttrBaseTypeConstraint " + info + " = " + baseConstraint);
    cg.line("type AttrSetTypeConstraint " + info + " = " + setConstraint);
    cg.line("type AttrTransferTypeConstraint " + info + " = " + transferConstraint);
    cg.line("type AttrTransferType " + info + " = " + transferType);
    cg.line("type AttrGetType " + info + " = " + attr.getType);
    cg.line("type AttrLabel " + info + " = \"" + property.propName + "\"");
    cg.line("type AttrOrigin " + info + " = " + attr.ownerTypeName);
    cg.line("attrGet = " + attr.getter);
    cg.line("attrSet = " + attr.setter);
    cg.line("attrPut = " + (put ? attr.setter : std::string("undefined")));
    if (settable) {
      cg.line("attrTransfer _ v = do");
      cg.indent([&] { genPropTransfer(cg, t); });
    } else {
      cg.line("attrTransfer _ = undefined");
    }
    cg.line("attrConstruct = " + attr.constructor);
    cg.line("attrClear = " + attr.clear);
    cg.line("dbgAttrInfo = P.Just (O.ResolvedSymbolInfo {");
    cg.indent([&] {
      cg.line("O.resolvedSymbolName = \"" + module + "." + attr.label + "\"");
      cg.line(", O.resolvedSymbolURL = \"" + url + "#" + std::string(codegen::haddockAttrAnchor) + attr.label + "\"");
      cg.line("})");
    });
  });
}

// Plain closures and other values are returned as they are, and GObject values are cast to the
// property's Haskell type. A Haskell callback is converted by the callback's Haskell-to-foreign
// function, with Nothing as its first argument, and the result is turned into a C function pointer
// by the callback's wrapper allocator; both names are qualified by the callback's module.
void genPropTransfer(CodeGen& cg, const gir::Type& type) {
  if (isPlainClosure(type)) {
    cg.line("return v");
  } else if (codegen::isGObject(cg, type)) {
    cg.line("unsafeCastTo " + codegen::typeShow(marshal::haskellType(cg, type)) + " v");
  } else if (const gir::Name* callback = callbackName(cg, type)) {
    const std::string wrap = codegen::qualifiedSymbol(cg, codegen::callbackHaskellToForeign(callback->name), *callback);
    const std::string make = codegen::qualifiedSymbol(cg, codegen::callbackWrapperAllocator(callback->name), *callback);
    cg.line(make + " " + util::parenthesize(wrap + " Nothing v"));
  } else {
    cg.line("return v");
  }
}

}  // namespace corvane::gen
