/*
 * Writes the Haskell accessor functions of one GObject property: a getter, a setter, a
 * construction value and a clear function. Each generator reads the property's GIR type and asks
 * propertyGValueSuffix which runtime function family to call. It then writes a Haddock comment,
 * the signature and the body lines, and exports the name into the given section. Setter and
 * constructor share genStoreBody, so values of special classes get the same cast and nullable
 * values the same Just wrapping in both. No state is kept between calls, and all output goes
 * through the CodeGen.
 */
#include "gen/types/property_accessors.h"

#include <vector>

#include "codegen/qualified.h"
#include "codegen/symbol_naming.h"
#include "codegen/type_rep.h"
#include "doc/haddock.h"
#include "gen/types/overloaded_doc.h"
#include "gen/types/property_values.h"
#include "marshal/haskell_types.h"
#include "marshal/nullability.h"
#include "marshal/type_queries.h"
#include "util/text.h"

namespace corvane::gen {

using codegen::CodeGen;

namespace {

// The overloaded attribute label used after # in the doc examples: the hyphenated GIR name in
// camel case with a lower first letter, as in canFocus.
std::string attrLabel(const gir::Property& property) {
  return util::lcFirst(codegen::hyphensToCamelCase(property.propName));
}

// The accessor's documentation: its sentence, the pointer to overloaded
// access and the equivalent overloaded call as a code block.
void writeAccessorDoc(CodeGen& cg, const std::string& sentence, const std::string& example) {
  // The combined text is placed before the symbol written next, so each generator calls this
  // before its signature line.
  doc::writeHaddock(cg, doc::RelativeDocPosition::DocBeforeSymbol, overloadedEquivalentDoc(sentence, example));
}

// Used together with the type's nullability: a nullable type whose reads are marked non-null gets
// a plain result type and a runtime check, not a Maybe.
bool readsNeverNull(const gir::Property& property) { return property.propReadNullable == false; }

// The indented body of a setter or constructor: the cast the value may need,
// then `call`, the quoted property name and the value, wrapped in `just`
// when the type is nullable and not a callback.
void genStoreBody(CodeGen& cg, const gir::Property& property, bool wrap, const std::string& call,
                  const std::string& just) {
  // propertyValueCast may write a line of its own, a binding of val' by a cast, so it runs inside
  // the indent to keep that line in the do block ahead of the store line; the store then uses val'
  // in place of val.
  cg.indent([&] {
    const std::string stored = propertyValueCast(cg, property.propType, "val");
    const std::string value = wrap ? "(" + just + " " + stored + ")" : stored;
    cg.line(call + " \"" + property.propName + "\" " + value);
  });
}

}  // namespace

// Nullability here means the type has a Maybe conversion at all; it is then refined by the
// property's read nullability.
void genPropGetter(CodeGen& cg, const std::string& name, const gir::Name& owner, const gir::Property& property,
                   const codegen::HaddockSection& section) {
  const gir::Type& t = property.propType;
  const bool nullable = marshal::maybeNullConvert(cg, t).has_value();
  const codegen::TypeRep h = marshal::isoHaskellType(cg, t);
  const std::string suffix = propertyGValueSuffix(cg, t);
  const std::string constraint = codegen::classConstraint(cg, owner);
  std::string typeArg;
  // Object and Boxed reads take the Haskell type as an extra argument, and callback reads take the
  // callback's dynamic wrapper; every other suffix leaves typeArg empty.
  if (suffix == "Object" || suffix == "Boxed") {
    typeArg = " " + codegen::typeShow(h);
  } else if (suffix == "Callback") {
    typeArg = " " + codegen::callbackDynamicWrapper(codegen::typeShow(marshal::haskellType(cg, t)));
  }
  writeAccessorDoc(cg, "Get the value of the \u201c@" + property.propName + "@\u201d property.",
                   "'Data.GI.Base.Attributes.get' " + codegen::lowerName(owner) + " #" + attrLabel(property));
  // For a nullable type T the result is m (Maybe T), unless the property reads never null; then it
  // is m T and the read below is wrapped in checkUnexpectedNothing, so a null at run time is
  // reported under the accessor's name instead of being returned.
  const codegen::TypeRep result = nullable && !readsNeverNull(property) ? codegen::maybeT(h) : h;
  cg.line(name + " :: (MonadIO m, " + constraint + " o) => o -> " + codegen::typeShow(codegen::con("m", {result})));
  std::string read = "B.Properties.getObjectProperty" + suffix;
  if (nullable && readsNeverNull(property)) read = "checkUnexpectedNothing \"" + name + "\" $ " + read;
  cg.line(name + " obj = MIO.liftIO $ " + read + " obj \"" + property.propName + "\"" + typeArg);
  cg.export_(section, name);
}

// The value's constraints from propertyHaskellType follow MonadIO and the owner's class
// constraint. Nullable values other than callbacks are stored as (Just val), while callbacks go in
// as their function pointer unwrapped.
void genPropSetter(CodeGen& cg, const std::string& name, const gir::Name& owner, const gir::Property& property,
                   const codegen::HaddockSection& section) {
  const gir::Type& t = property.propType;
  const PropertyValueType value = propertyHaskellType(cg, t);
  const bool nullable = marshal::maybeNullConvert(cg, t).has_value();
  const bool callback = marshal::typeIsCallback(cg, t);
  const std::string constraint = codegen::classConstraint(cg, owner);
  const std::string suffix = propertyGValueSuffix(cg, t);
  writeAccessorDoc(cg, "Set the value of the \u201c@" + property.propName + "@\u201d property.",
                   "'Data.GI.Base.Attributes.set' " + codegen::lowerName(owner) + " [ #" + attrLabel(property) +
                       " 'Data.GI.Base.Attributes.:=' value ]");
  std::vector<std::string> constraints{"MonadIO m", constraint + " o"};
  constraints.insert(constraints.end(), value.constraints.begin(), value.constraints.end());
  cg.line(name + " :: (" + util::joinWith(", ", constraints) + ") => o -> " + value.typeText + " -> m ()");
  cg.line(name + " obj val = MIO.liftIO $ do");
  genStoreBody(cg, property, nullable && !callback, "B.Properties.setObjectProperty" + suffix + " obj", "Just");
  cg.export_(section, name);
}

// Like the setter, but it takes no object and yields a GValueConstruct o for use when an object is
// built. The names are MIO- and P-qualified, and the store call is lifted again inside the outer
// liftIO do block.
void genPropConstructor(CodeGen& cg, const std::string& name, const gir::Name& owner, const gir::Property& property,
                        const codegen::HaddockSection& section) {
  const gir::Type& t = property.propType;
  const PropertyValueType value = propertyHaskellType(cg, t);
  const std::string suffix = propertyGValueSuffix(cg, t);
  const bool nullable = marshal::maybeNullConvert(cg, t).has_value();
  const bool callback = marshal::typeIsCallback(cg, t);
  const std::string constraint = codegen::classConstraint(cg, owner);
  doc::writeHaddock(cg, doc::RelativeDocPosition::DocBeforeSymbol,
                    "Construct a t'GValueConstruct' with valid value for the \u201c@" + property.propName +
                        "@\u201d property. This is rarely needed directly, but it is used by "
                        "`Data.GI.Base.Constructible.new`.\n");
  std::vector<std::string> constraints{constraint + " o", "MIO.MonadIO m"};
  constraints.insert(constraints.end(), value.constraints.begin(), value.constraints.end());
  cg.line(name + " :: " + util::parenthesize(util::joinWith(", ", constraints)) + " => " + value.typeText +
          " -> m (GValueConstruct o)");
  cg.line(name + " val = MIO.liftIO $ do");
  genStoreBody(cg, property, nullable && !callback, "MIO.liftIO $ B.Properties.constructObjectProperty" + suffix,
               "P.Just");
  cg.export_(section, name);
}

// Clearing stores a null value: FP.nullFunPtr for a callback, otherwise Nothing annotated with
// Maybe of the Haskell type, so the type of the polymorphic setter's argument is fixed.
void genPropClear(CodeGen& cg, const std::string& name, const gir::Name& owner, const gir::Property& property,
                  const codegen::HaddockSection& section) {
  const gir::Type& t = property.propType;
  const std::string constraint = codegen::classConstraint(cg, owner);
  const std::string suffix = propertyGValueSuffix(cg, t);
  writeAccessorDoc(cg, "Set the value of the \u201c@" + property.propName + "@\u201d property to `Nothing`.",
                   "'Data.GI.Base.Attributes.clear' #" + attrLabel(property));
  const codegen::TypeRep h = marshal::haskellType(cg, t);
  const bool callback = marshal::typeIsCallback(cg, t);
  cg.line(name + " :: (MonadIO m, " + constraint + " o) => o -> m ()");
  const std::string nothing =
      callback ? "FP.nullFunPtr" : "(Nothing :: " + codegen::typeShow(codegen::maybeT(h)) + ")";
  cg.line(name + " obj = liftIO $ B.Properties.setObjectProperty" + suffix + " obj \"" + property.propName + "\" " +
          nothing);
  cg.export_(section, name);
}

}  // namespace corvane::gen
