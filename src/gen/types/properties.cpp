/*
 * Writes the property code of objects and interfaces. Each own property gets its documentation,
 * the get, set, construct and clear accessors its flags allow, and an attribute information inside
 * the overloading block; then one attribute list covers own and inherited properties. A failing
 * property is caught and replaced by a placeholder information under the same name, so its list
 * entry still resolves. genNamespacedPropLabels writes per-type label proxies for properties whose
 * label no method of the type uses.
 */
#include "gen/types/properties.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "codegen/qualified.h"
#include "codegen/symbol_naming.h"
#include "codegen/type_rep.h"
#include "doc/haddock.h"
#include "gen/types/attribute_list.h"
#include "gen/types/inheritance.h"
#include "gen/types/property_accessors.h"
#include "gen/types/property_attr_info.h"
#include "gen/types/property_values.h"
#include "marshal/haskell_types.h"
#include "marshal/nullability.h"
#include "util/show.h"
#include "util/text.h"

namespace corvane::gen {

using codegen::CodeGen;
using codegen::CPPOverloading;
using gir::PropertyFlag;

namespace {

// Linear search over the flag list; a repeated flag changes nothing.
bool hasFlag(const gir::Property& property, PropertyFlag flag) {
  return std::find(property.propFlags.begin(), property.propFlags.end(), flag) != property.propFlags.end();
}

std::string attrLabel(const gir::Property& property) {
  return util::lcFirst(codegen::hyphensToCamelCase(property.propName));
}

codegen::HaddockSection propertySection(const std::string& label) {
  return codegen::NamedSubsection{codegen::NamedSection::PropertySection, label};
}

// The property's label and its information type, named after the
// property's defining owner.
AttrListEntry propertyListEntry(CodeGen& cg, const OwnedProperty& pair) {
  // Named after the defining owner, so an inherited property's entry points at its parent's
  // information type.
  std::string info = propertyInfoName(cg, pair.first, pair.second);
  return AttrListEntry{attrLabel(pair.second), std::move(info)};
}

// The accessor name built from the prefix, the owner's GIR name and the
// camel name, qualified by the owner's module; "undefined" when the accessor
// does not exist.
std::string accessorName(CodeGen& cg, bool exists, const std::string& prefix, const gir::Name& owner,
                         const std::string& camel) {
  // "undefined" doubles as the marker genOneProperty compares against to skip writing the
  // accessor.
  if (!exists) return "undefined";
  return codegen::qualifiedSymbol(cg, prefix + owner.name + camel, owner);
}

void genOneProperty(CodeGen& cg, const gir::Name& owner, const gir::Property& property) {
  const std::string ownerType = codegen::upperName(owner);
  const std::string camel = codegen::hyphensToCamelCase(property.propName);
  const std::string label = util::lcFirst(camel);
  const codegen::HaddockSection section = propertySection(label);
  const std::string fullName = ownerType + camel;
  const bool readable = hasFlag(property, PropertyFlag::PropertyReadable);
  const bool constructOnly = hasFlag(property, PropertyFlag::PropertyConstructOnly);
  // Construct-only wins over writable: flags [Writable, ConstructOnly] give writable false, so no
  // setter is written but a constructor still is.
  const bool writable = hasFlag(property, PropertyFlag::PropertyWritable) && !constructOnly;

  doc::addSectionDocumentation(cg, section, property.propDoc);
  checkPropertyTransfer(property, fullName);
  const bool nullable = marshal::typeIsNullable(cg, property.propType);
  // A property with none of the three capabilities raises an error here, which genPropertyCode's
  // handler turns into the placeholder.
  if (!readable && !writable && !constructOnly) {
    CodeGen::notImplementedError("Property is not readable, writable, or constructible: " + util::tshow(fullName));
  }
  cg.group([&] { genPropertyComment(cg, property); });

  // An unset write nullability counts as allowed; only an explicit false, a non-nullable type or a
  // non-writable property suppresses the clear accessor.
  const bool clearable = nullable && writable && property.propWriteNullable != false;
  // The five string fields start empty and are filled just below, each with a name or "undefined".
  PropertyAttr attr{owner, ownerType, label, section, readable, writable, constructOnly, nullable, "", "", "", "", ""};
  attr.getter = accessorName(cg, readable, "get", owner, camel);
  attr.setter = accessorName(cg, writable, "set", owner, camel);
  attr.constructor = accessorName(cg, writable || constructOnly, "construct", owner, camel);
  attr.clear = accessorName(cg, clearable, "clear", owner, camel);

  // Each accessor is written only when its name was computed, in the order getter, setter,
  // constructor, clear.
  if (attr.getter != "undefined") cg.group([&] { genPropGetter(cg, attr.getter, owner, property, section); });
  if (attr.setter != "undefined") cg.group([&] { genPropSetter(cg, attr.setter, owner, property, section); });
  if (attr.constructor != "undefined") {
    cg.group([&] { genPropConstructor(cg, attr.constructor, owner, property, section); });
  }
  if (attr.clear != "undefined") cg.group([&] { genPropClear(cg, attr.clear, owner, property, section); });

  if (!readable) {
    // An unreadable property's get type is the unit type.
    attr.getType = "()";
  } else {
    codegen::TypeRep type = marshal::isoHaskellType(cg, property.propType);
    // Readable nullable properties read as Maybe unless the read nullability is explicitly false.
    if (nullable && property.propReadNullable != false) type = codegen::maybeT(std::move(type));
    attr.getType = codegen::typeOperand(codegen::typeShow(type));
  }
  cg.cppIf(CPPOverloading{}, [&] { genAttrInfo(cg, property, attr); });
}

// What a property whose generation failed leaves: the failure comment, the
// error and an attribute information that allows nothing.
void genFailedProperty(CodeGen& cg, const gir::Name& owner, const gir::Property& property, const codegen::CGError& e) {
  const std::string ownerType = codegen::upperName(owner);
  cg.commentLine("XXX Generation of property \"" + property.propName + "\" of object \"" + ownerType + "\" failed.");
  cg.printCGError(e);
  cg.cppIf(CPPOverloading{}, [&] {
    const std::string info = propertyInfoName(cg, owner, property);
    // The placeholder allows no operations, uses unit types throughout and an empty label, so any
    // attempt to use the attribute is rejected by its types rather than at run time.
    cg.line("-- XXX Placeholder");
    cg.export_(propertySection(attrLabel(property)), info);
    cg.bline("data " + info);
    cg.line("instance AttrInfo " + info + " where");
    cg.indent([&] {
      cg.line("type AttrAllowedOps " + info + " = '[]");
      cg.line("type AttrSetTypeConstraint " + info + " = (~) ()");
      cg.line("type AttrTransferTypeConstraint " + info + " = (~) ()");
      cg.line("type AttrTransferType " + info + " = ()");
      cg.line("type AttrBaseTypeConstraint " + info + " = (~) ()");
      cg.line("type AttrGetType " + info + " = ()");
      cg.line("type AttrLabel " + info + " = \"\"");
      cg.line("type AttrOrigin " + info + " = " + ownerType);
      cg.line("attrGet = undefined");
      cg.line("attrSet = undefined");
      cg.line("attrConstruct = undefined");
      cg.line("attrClear = undefined");
      cg.line("attrTransfer = undefined");
    });
  });
}

// The own properties one by one, each failure caught, then the attribute
// list over all of them.
void genPropertyCode(CodeGen& cg, const gir::Name& owner, const std::vector<gir::Property>& own,
                     const std::vector<OwnedProperty>& all) {
  std::vector<AttrListEntry> entries;
  // Entries are built from the full list before any own property is generated, so a property that
  // fails still keeps its entry, which its placeholder information satisfies.
  entries.reserve(all.size());
  for (const OwnedProperty& pair : all) entries.push_back(propertyListEntry(cg, pair));
  for (const gir::Property& property : own) {
    cg.handleCGExc([&](const codegen::CGError& e) { genFailedProperty(cg, owner, property, e); },
                   [&] { genOneProperty(cg, owner, property); });
  }
  // The attribute list is written once, after all own properties.
  genAttributeList(cg, codegen::upperName(owner), entries);
}

}  // namespace

void genObjectProperties(CodeGen& cg, const gir::Name& name, const gir::Object& object) {
  // Objects not descending from GObject get no property code; interfaces below always do.
  if (!objectIsGObject(cg, name, object)) return;
  const std::vector<OwnedProperty> all = fullObjectPropertyList(cg, name, object);
  genPropertyCode(cg, name, object.objProperties, all);
}

void genInterfaceProperties(CodeGen& cg, const gir::Name& name, const gir::Interface& iface) {
  const std::vector<OwnedProperty> all = fullInterfacePropertyList(cg, name, iface);
  genPropertyCode(cg, name, iface.ifProperties, all);
}

void genNamespacedPropLabels(CodeGen& cg, const gir::Name& name, const std::vector<gir::Property>& properties,
                             const std::vector<gir::Method>& methods) {
  // The proxy name is the type name with a lower-case first letter plus the label with an
  // upper-case first letter, e.g. type "Button" and label "label" give "buttonLabel".
  const std::string prefix = util::lcFirst(codegen::upperName(name));
  std::set<std::string> methodNames;
  for (const gir::Method& method : methods) methodNames.insert(codegen::lowerName(method.methodName));
  for (const gir::Property& property : properties) {
    const std::string label = attrLabel(property);
    // Skipped when a method of the type has the same label, so the proxy cannot clash with that
    // method's name in the methods section.
    if (methodNames.contains(label)) continue;
    const std::string upper = util::ucFirst(label);
    const std::string labelName = prefix + upper;
    const std::string quoted = util::lcFirst(upper);
    cg.group([&] {
      cg.line(labelName + " :: AttrLabelProxy \"" + quoted + "\"");
      cg.line(labelName + " = AttrLabelProxy");
      cg.export_(propertySection(quoted), labelName);
    });
  }
}

}  // namespace corvane::gen
