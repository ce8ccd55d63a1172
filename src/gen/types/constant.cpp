#include "gen/types/constant.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "codegen/preprocessor_text.h"
#include "codegen/symbol_naming.h"
#include "codegen/type_rep.h"
#include "doc/haddock.h"
#include "marshal/haskell_types.h"
#include "util/show.h"
#include "util/text.h"
#include "util/utf8.h"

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

bool isDigitIn(char c, std::string_view digits) { return digits.find(c) != std::string_view::npos; }

// Counts the characters from `pos` that are among `digits`.
size_t digitRun(std::string_view v, size_t pos, std::string_view digits) {
  size_t end = pos;
  while (end < v.size() && isDigitIn(v[end], digits)) ++end;
  return end - pos;
}

constexpr std::string_view kDecimal = "0123456789";

// The Haskell literal of an integer literal of C, with an optional minus
// sign: decimal, hexadecimal (0x) or, with a leading zero, octal, which Haskell
// writes with 0o ("017" is 15 in C and in the typelib; Haskell would read 17).
// Nothing for any other text, "0o17" included.
std::optional<std::string> integerLiteral(std::string_view v) {
  const std::string_view sign = v.starts_with('-') ? "-" : "";
  const std::string_view digits = v.substr(sign.size());
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    if (digitRun(digits, 2, "0123456789abcdefABCDEF") != digits.size() - 2) return std::nullopt;
    return std::string(v);
  }
  if (digits.size() > 1 && digits[0] == '0') {
    if (digitRun(digits, 1, "01234567") != digits.size() - 1) return std::nullopt;
    return std::string(sign) + "0o" + std::string(digits.substr(1));
  }
  if (digits.empty() || digitRun(digits, 0, kDecimal) != digits.size()) return std::nullopt;
  return std::string(v);
}

// A floating-point literal of Haskell, with an optional minus sign: digits,
// optionally a point and digits, optionally an exponent; or an integer.
bool isFloatLiteral(std::string_view v) {
  if (v.starts_with('-')) v.remove_prefix(1);
  size_t pos = digitRun(v, 0, kDecimal);
  if (pos == 0) return false;
  if (pos < v.size() && v[pos] == '.') {
    const size_t fraction = digitRun(v, pos + 1, kDecimal);
    if (fraction == 0) return false;
    pos += 1 + fraction;
  }
  if (pos < v.size() && (v[pos] == 'e' || v[pos] == 'E')) {
    ++pos;
    if (pos < v.size() && (v[pos] == '+' || v[pos] == '-')) ++pos;
    const size_t exponent = digitRun(v, pos, kDecimal);
    if (exponent == 0) return false;
    pos += exponent;
  }
  return pos == v.size();
}

[[noreturn]] void unparsableValue(std::string_view what, const std::string& v) {
  CodeGen::notImplementedError("Could not parse " + std::string(what) + " " + util::quoteString(v));
}

std::string integerValue(const std::string& v) {
  std::optional<std::string> literal = integerLiteral(v);
  if (!literal) unparsableValue("integer", v);
  return std::move(*literal);
}

// The character literal of a value that is one character.
std::string characterValue(const std::string& v) {
  size_t pos = 0;
  if (v.empty() || (util::nextCodePoint(v, pos), pos != v.size())) unparsableValue("character", v);
  if (v == "'") return "'\\''";
  if (v == "\"") return "'\"'";
  const std::string quoted = util::quoteString(v);
  return "'" + quoted.substr(1, quoted.size() - 2) + "'";
}

// The literal of a basic-typed value. A value that is no literal of its type
// is a generation error, so that nothing the GIR holds ends up as code.
std::string basicValue(BasicType b, const std::string& v) {
  switch (b) {
    case BasicType::TBoolean:
      return booleanValue(v);
    case BasicType::TUniChar:
      return characterValue(v);
    case BasicType::TGType:
      // An argument of GType: no sign.
      if (v.starts_with('-')) unparsableValue("GType", v);
      return "GType " + integerValue(v);
    case BasicType::TUTF8:
    case BasicType::TFileName:
      return codegen::hsStringLiteral(v);
    case BasicType::TFloat:
    case BasicType::TDouble:
      if (!isFloatLiteral(v)) unparsableValue("floating-point number", v);
      return v;
    default:
      return integerValue(v);
  }
}

// An integer value as the argument of a function: a negative one in
// parentheses.
std::string integerArgument(const std::string& v) {
  const std::string literal = integerValue(v);
  return literal.starts_with('-') ? "(" + literal + ")" : literal;
}

std::string typeText(CodeGen& cg, const gir::Type& t) { return codegen::typeShow(marshal::haskellType(cg, t)); }

PatternSynonym chooseSynonym(CodeGen& cg, const gir::Type& t, const std::string& v) {
  if (const auto* b = t.as<gir::TBasicType>()) {
    const std::string type = typeText(cg, t);
    if (b->type == BasicType::TPtr) return ExplicitSynonym{"ptrToIntPtr", "intPtrToPtr", integerArgument(v), type};
    return SimpleSynonym{basicValue(b->type, v), type};
  }
  if (t.is<gir::TInterface>()) {
    const std::string type = typeText(cg, t);
    const load::API* api = cg.findAPI(t);
    if (api->is<load::APIEnum>()) return ExplicitSynonym{"fromEnum", "toEnum", integerArgument(v), type};
    if (api->is<load::APIFlags>())
      return ExplicitSynonym{"gflagsToWord", "wordToGFlags", "(" + integerValue(v) + " :: Word64)", type};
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
