/*
 * Writes accessors that read and write struct and union fields in place at their byte offset
 * inside the managed pointer, and gathers each field's attribute information into the type's
 * attribute list. genStructOrUnionFields runs genStructField for each field under an error
 * handler, so a failing field leaves only a comment and the remaining fields are still generated.
 * Every field with accessors gets a getter. A field that is not embedded also gets a setter, and a
 * clearer when its type has a null value. FieldContext carries the names and offset text that
 * these writers share.
 */
#include "gen/types/struct_fields.h"

#include <optional>
#include <string>

#include "codegen/symbol_naming.h"
#include "codegen/type_rep.h"
#include "doc/haddock.h"
#include "gen/types/attribute_list.h"
#include "gen/types/field_attr_info.h"
#include "gen/types/overloaded_doc.h"
#include "marshal/conversion.h"
#include "marshal/f_to_h.h"
#include "marshal/h_to_f.h"
#include "marshal/haskell_types.h"
#include "marshal/nullability.h"
#include "marshal/type_queries.h"
#include "util/text.h"

namespace corvane::gen {

using codegen::CodeGen;
using doc::RelativeDocPosition;

namespace {

// Privacy is judged by the name alone: an interface type whose name ends in Private, such as
// FooPrivate.
bool namesPrivateType(const gir::Type& t) {
  const auto* i = t.as<gir::TInterface>();
  return i && util::endsWith(i->name.name, "Private");
}

// The per-field values the accessors share, computed in the order the
// accessors need them.
struct FieldContext {
  // FieldContext holds references, so it must not outlive the field and the names it was built
  // from.
  const gir::Field& field;
  const FieldNames& names;
  std::string valueName;  // of the struct or union, in the examples
  // The field's byte offset as decimal text, ready to follow plusPtr in the generated code.
  std::string offset;
};

void genFieldGetter(CodeGen& cg, const FieldContext& fc) {
  const gir::Type& t = fc.field.fieldType;
  // An embedded field is never null-converted, because its value is an address inside the struct
  // and cannot be null.
  const bool embedded = fieldIsEmbedded(cg, t, fc.field.fieldIsPointer);
  std::optional<std::string> converter;
  // Only types that can be null have a converter, and when there is one the getter returns a
  // Maybe.
  if (!embedded) converter = marshal::maybeNullConvert(cg, t);
  codegen::TypeRep getterType = marshal::isoHaskellType(cg, t);
  if (converter) getterType = codegen::maybeT(std::move(getterType));
  const std::string foreign = codegen::typeOperand(codegen::typeShow(marshal::foreignType(cg, t)));

  doc::writeHaddock(cg, RelativeDocPosition::DocBeforeSymbol,
                    overloadedEquivalentDoc("Get the value of the \u201c@" + fc.field.fieldName + "@\u201d field.",
                                "'Data.GI.Base.Attributes.get' " + fc.valueName + " #" + fc.names.label));
  cg.line(fc.names.getter + " :: MonadIO m => " + fc.names.typeName + " -> m " +
          codegen::typeOperand(codegen::typeShow(getterType)));
  cg.line(fc.names.getter + " s = liftIO $ withManagedPtr s $ \\ptr -> do");
  cg.indent([&] {
    if (embedded) {
      // The embedded struct lives at the offset itself, so its address is the value; peeking would
      // instead read its first bytes as a pointer.
      cg.line("let val = ptr `plusPtr` " + fc.offset + " :: " + foreign);
    } else {
      cg.line("val <- peek (ptr `plusPtr` " + fc.offset + ") :: IO " + foreign);
    }
    const auto convertAndReturn = [&](const std::string& var) {
      // TransferNothing is used because the field still belongs to the struct, so the conversion
      // must not take ownership of it.
      const marshal::Conversion conversion = marshal::fToH(cg, t, gir::Transfer::TransferNothing);
      const std::string converted = marshal::genConversion(cg, var, conversion);
      cg.line("return " + converted);
    };
    if (converter) {
      // The converter is given val and a continuation that converts val'; whatever it yields is
      // returned as the result.
      cg.line("result <- " + *converter + " val $ \\val' -> do");
      cg.indent([&] { convertAndReturn("val'"); });
      cg.line("return result");
    } else {
      convertAndReturn("val");
    }
  });
}

void genFieldSetter(CodeGen& cg, const FieldContext& fc) {
  const gir::Type& t = fc.field.fieldType;
  // A pointer field takes the foreign type directly and stores the raw pointer without conversion;
  // any other field takes the Haskell type and is converted before the poke.
  const bool isPtr = marshal::typeIsPtr(cg, t);
  const std::string foreign = codegen::typeShow(marshal::foreignType(cg, t));
  const std::string valueType = isPtr ? foreign : codegen::typeShow(marshal::haskellType(cg, t));

  doc::writeHaddock(cg, RelativeDocPosition::DocBeforeSymbol,
                    overloadedEquivalentDoc("Set the value of the \u201c@" + fc.field.fieldName + "@\u201d field.",
                                "'Data.GI.Base.Attributes.set' " + fc.valueName + " [ #" + fc.names.label +
                                    " 'Data.GI.Base.Attributes.:=' value ]"));
  cg.line(fc.names.setter + " :: MonadIO m => " + fc.names.typeName + " -> " + valueType + " -> m ()");
  cg.line(fc.names.setter + " s val = liftIO $ withManagedPtr s $ \\ptr -> do");
  cg.indent([&] {
    std::string stored = "val";
    if (!isPtr) {
      const marshal::Conversion conversion = marshal::hToF(cg, t, gir::Transfer::TransferNothing);
      stored = marshal::genConversion(cg, "val", conversion);
    }
    // Only the foreign representation is written at the offset; for a pointer field that means the
    // pointer itself, not what it points to.
    cg.line("poke (ptr `plusPtr` " + fc.offset + ") (" + stored + " :: " + foreign + ")");
  });
}

void genFieldClearer(CodeGen& cg, const FieldContext& fc, const std::string& nullValue) {
  const std::string foreign = codegen::typeShow(marshal::foreignType(cg, fc.field.fieldType));
  doc::writeHaddock(cg, RelativeDocPosition::DocBeforeSymbol,
                    overloadedEquivalentDoc("Set the value of the \u201c@" + fc.field.fieldName + "@\u201d field to `Nothing`.",
                                "'Data.GI.Base.Attributes.clear' #" + fc.names.label));
  cg.line(fc.names.clearer + " :: MonadIO m => " + fc.names.typeName + " -> m ()");
  cg.line(fc.names.clearer + " s = liftIO $ withManagedPtr s $ \\ptr -> do");
  // Clearing pokes the type's null value at the offset, in the same way the setter stores a value.
  cg.indent([&] { cg.line("poke (ptr `plusPtr` " + fc.offset + ") (" + nullValue + " :: " + foreign + ")"); });
}

// The field's accessors and attribute information; nothing for a field
// without accessors.
std::optional<AttrListEntry> genStructField(CodeGen& cg, const gir::Name& owner, const std::string& valueName,
                                            const gir::Field& field) {
  // A field without accessors produces neither code nor a comment, and it gets no entry in the
  // attribute list.
  if (!fieldHasAccessors(field)) return std::nullopt;
  const FieldNames names = fieldNames(owner, field);
  return cg.group([&] {
    // A recorded C type error is raised before any code is written for the field.
    if (field.fieldCTypeError) CodeGen::badIntroError(*field.fieldCTypeError);
    if (field.fieldType.is<gir::TInterface>()) {
      const load::API& api = cg.getAPI(field.fieldType);
      const auto* s = api.as<load::APIStruct>();
      // A field whose interface type is a struct that ignoreStruct excludes is refused as not
      // implemented.
      if (s && marshal::ignoreStruct(field.fieldType.as<gir::TInterface>()->name, s->value)) {
        CodeGen::notImplementedError("Field type is an unsupported struct type");
      }
    }
    const std::optional<std::string> nullValue = marshal::nullPtrForType(cg, field.fieldType);
    const bool embedded = fieldIsEmbedded(cg, field.fieldType, field.fieldIsPointer);
    doc::addSectionDocumentation(cg, names.section, field.fieldDocumentation);

    const FieldContext fc{field, names, valueName, std::to_string(field.fieldOffset.get())};
    cg.group([&] { genFieldGetter(cg, fc); });
    cg.export_(names.section, names.getter);
    // An embedded field has no setter or clearer: the getter exposes only its address, and the
    // struct is changed through that address.
    if (!embedded) {
      cg.group([&] { genFieldSetter(cg, fc); });
      cg.export_(names.section, names.setter);
      if (nullValue) {
        cg.group([&] { genFieldClearer(cg, fc, *nullValue); });
        cg.export_(names.section, names.clearer);
      }
    }
    // The attribute information is written inside the overloading guard, and its entry is what the
    // caller adds to the list.
    return std::optional<AttrListEntry>(
        cg.cppIf(codegen::CPPOverloading{}, [&] { return genFieldAttrInfo(cg, owner, field, names); }));
  });
}

}  // namespace

bool fieldHasAccessors(const gir::Field& field) {
  return field.fieldVisible && !field.fieldBits && !field.fieldOffsetUnknown && !namesPrivateType(field.fieldType);
}

bool fieldIsEmbedded(CodeGen& cg, const gir::Type& type, const std::optional<bool>& isPointer) {
  // GValue and GClosure are records too, though their types are the
  // runtime's own; a GParamSpec or an object is an instance structure that a
  // record can hold by value (the parent instance of a derived one).
  const bool runtimeRecord = type.is<gir::TGValue>() || type.is<gir::TGClosure>() || type.is<gir::TParamSpec>();
  const load::API* api = cg.findAPI(type);
  const bool record = api && (api->is<load::APIStruct>() || api->is<load::APIUnion>() || api->is<load::APIObject>());
  if (!runtimeRecord && !record) return false;
  // A disguised record is a pointer typedef: C cannot embed its struct.
  if (const auto* s = api ? api->as<load::APIStruct>() : nullptr; s && s->value.structIsDisguised) return false;
  // The pointer flag is required only here; a type that is not a record is never embedded,
  // whatever the flag says.
  if (!isPointer) CodeGen::badIntroError("Cannot determine whether the field is embedded.");
  // The field is embedded exactly when GIR states that it is not a pointer.
  return !*isPointer;
}

FieldNames fieldNames(const gir::Name& owner, const gir::Field& field) {
  const std::string t = codegen::upperName(owner);
  const std::string camel = codegen::underscoresToCamelCase(field.fieldName);
  const std::string label = util::lcFirst(camel);
  // Every accessor name is a prefix plus the type name plus the camel name; for example, type Foo
  // and camel name Bar give getFooBar, setFooBar and clearFooBar.
  return FieldNames{t,
                    camel,
                    label,
                    "get" + t + camel,
                    "set" + t + camel,
                    "clear" + t + camel,
                    codegen::NamedSubsection{codegen::NamedSection::PropertySection, label}};
}

void genStructOrUnionFields(CodeGen& cg, const gir::Name& name, const std::vector<gir::Field>& fields) {
  // The lower-case value name appears only in the documentation examples of the accessors.
  const std::string valueName = codegen::lowerName(name);
  std::vector<AttrListEntry> entries;
  for (const gir::Field& field : fields) {
    std::optional<AttrListEntry> entry = cg.handleCGExc(
        [&](const codegen::CGError& e) {
          cg.commentLine("XXX Skipped attribute for \"" + codegen::upperName(name) + ":" + field.fieldName + "\"");
          cg.printCGError(e);
          return std::optional<AttrListEntry>();
        },
        [&] { return genStructField(cg, name, valueName, field); });
    // Only fields that produced attribute information enter the list; skipped fields and fields
    // without accessors do not.
    if (entry) entries.push_back(std::move(*entry));
  }
  cg.blank();
  genAttributeList(cg, codegen::upperName(name), entries);
}

}  // namespace corvane::gen
