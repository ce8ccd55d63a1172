#include "gen/types/constant.h"

#include <string>
#include <variant>

#include "codegen/symbol_naming.h"
#include "codegen/type_rep.h"
#include "doc/haddock.h"
#include "marshal/haskell_types.h"
#include "util/show.h"
#include "util/text.h"

namespace corvane::gen {

using codegen::CodeGen;
using gir::BasicType;

namespace {

[[noreturn]] void unsupportedConstantType(const gir::Type& t) {
  CodeGen::notImplementedError("Don't know how to treat constants of type " + util::tshow(t));
}

std::string booleanValue(const std::string& v) {
  if (v == "0" || v == "false") return "P.False";
  if (v == "1" || v == "true") return "P.True";
  CodeGen::notImplementedError("Could not parse boolean \"" + v + "\"");
}

// The literal of a basic-typed value; numbers and characters are copied as
// the GIR gives them.
std::string basicValue(BasicType b, const std::string& v) {
  switch (b) {
    case BasicType::TBoolean:
      return booleanValue(v);
    case BasicType::TUniChar:
      return "'" + v + "'";
    case BasicType::TGType:
      return "GType " + v;
    case BasicType::TUTF8:
    case BasicType::TFileName:
      return util::quoteString(v);
    default:
      return v;
  }
}

std::string typeText(CodeGen& cg, const gir::Type& t) { return codegen::typeShow(marshal::haskellType(cg, t)); }

PatternSynonym chooseSynonym(CodeGen& cg, const gir::Type& t, const std::string& v) {
  if (const auto* b = t.as<gir::TBasicType>()) {
    const std::string type = typeText(cg, t);
    if (b->type == BasicType::TPtr) return ExplicitSynonym{"ptrToIntPtr", "intPtrToPtr", v, type};
    return SimpleSynonym{basicValue(b->type, v), type};
  }
  if (t.is<gir::TInterface>()) {
    const std::string type = typeText(cg, t);
    const load::API* api = cg.findAPI(t);
    if (api->is<load::APIEnum>()) return ExplicitSynonym{"fromEnum", "toEnum", v, type};
    if (api->is<load::APIFlags>()) return ExplicitSynonym{"gflagsToWord", "wordToGFlags", "(" + v + " :: Word64)", type};
  }
  unsupportedConstantType(t);
}

}  // namespace

void genPatternSynonym(CodeGen& cg, const std::string& name, const PatternSynonym& synonym) {
  const std::string n = util::ucFirst(name);
  if (const auto* s = std::get_if<SimpleSynonym>(&synonym)) {
    cg.line("pattern " + n + " = " + s->value + " :: " + s->type);
    return;
  }
  const auto& e = std::get<ExplicitSynonym>(synonym);
  cg.line("pattern " + n + " <- (" + e.view + " -> " + e.value + ") :: " + e.type + " where");
  cg.setModuleMinBase(codegen::BaseVersion::Base48);
  cg.indent([&] { cg.line(n + " = " + e.builder + " " + e.value + " :: " + e.type); });
}

void genConstant(CodeGen& cg, const gir::Name& name, const gir::Constant& constant) {
  const std::string patternName = util::ucFirst(name.name);
  cg.group([&] {
    cg.setLanguagePragmas({"PatternSynonyms", "ScopedTypeVariables", "ViewPatterns"});
    doc::deprecatedPragma(cg, patternName, constant.constantDeprecated);
    cg.handleCGExc(
        [&](const codegen::CGError& e) {
          cg.line("-- XXX: Could not generate constant");
          cg.printCGError(e);
        },
        [&] {
          doc::writeDocumentation(cg, doc::RelativeDocPosition::DocBeforeSymbol, constant.constantDocumentation);
          const PatternSynonym synonym = chooseSynonym(cg, constant.constantType, constant.constantValue);
          genPatternSynonym(cg, name.name, synonym);
          cg.export_(codegen::ToplevelSection{}, "pattern " + patternName);
        });
  });
}

}  // namespace corvane::gen
