/*
 * Converts GIR names into Haskell identifiers and module paths. Most helpers chain sanitize, which
 * moves leading underscores to the end, with underscoresToCamelCase and a first-letter case
 * change. upperName and lowerName put the namespace in front when the sanitised name does not
 * start with a letter. Argument and foreign-import names are also checked against Haskell keywords
 * and predefinedMacro, so the C preprocessor that GHC runs leaves them alone. Module locations
 * come from visiting the API variant: one shared module per kind for constants, functions,
 * callbacks, enums and flags, and one module per entry for the other kinds.
 */
#include "codegen/symbol_naming.h"

#include <algorithm>
#include <array>
#include <utility>

#include "codegen/preprocessor_text.h"
#include "util/errors.h"
#include "util/text.h"
#include "util/unicode.h"
#include "util/utf8.h"

namespace corvane::codegen {
namespace {

bool startsWithLetter(std::string_view text) {
  size_t pos = 0;
  // The emptiness test comes first, so a code point is read only when the text has one.
  return !text.empty() && util::isLetter(util::nextCodePoint(text, pos));
}

// sanitize(name), ending the run when it is empty (only for an empty name).
std::string sanitizedOrFatal(const gir::Name& name, const char* operation) {
  std::string s = sanitize(name.name);
  // sanitize only moves characters, so only an empty name gives an empty result; "___" stays
  // "___".
  if (s.empty()) {
    util::terror(std::string(operation) + ": empty name in namespace " + util::quoteString(name.namespace_));
  }
  return s;
}

std::string prefixed(std::string_view prefix, std::string_view name) {
  // Only the last dotted component takes the prefix, so "M.X" with "C_" becomes "M.C_X".
  return util::modifyQualified([&](const std::string& last) { return std::string(prefix) + last; }, name);
}

}  // namespace

std::string hyphensToCamelCase(std::string_view text) {
  std::string out;
  for (const auto& part : util::splitOn('-', text)) out += util::ucFirst(part);
  return out;
}

std::string underscoresToCamelCase(std::string_view text) {
  // Walks the pieces between underscores in place instead of splitting the
  // text into a vector of copies first.
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  while (true) {
    const size_t at = text.find('_', start);
    // When no '_' remains, npos is passed as the length and takes the rest of the text. Tracing
    // "foo__bar" gives the parts "foo", "" and "bar", so the result is "Foo_Bar".
    const std::string_view part = text.substr(start, at == std::string_view::npos ? at : at - start);
    if (part.empty()) {
      out += '_';
    } else {
      out += util::ucFirst(part);
    }
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

std::string sanitize(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && text[n] == '_') ++n;
  // With "__init", n is 2 and the result is "init__".
  return std::string(text.substr(n)) + std::string(n, '_');
}

std::string upperName(const gir::Name& name) {
  const std::string s = sanitizedOrFatal(name, "upperName");
  if (startsWithLetter(s)) return underscoresToCamelCase(s);
  // The fallback for a name that starts with something other than a letter: name "2d" in namespace
  // "Foo" gives "Foo2d". The joined text is sanitised again, so leading underscores of the
  // namespace also move to the end.
  return underscoresToCamelCase(sanitize(name.namespace_ + name.name));
}

std::string lowerSymbol(std::string_view symbol) { return util::lcFirst(underscoresToCamelCase(sanitize(symbol))); }

std::string lowerName(const gir::Name& name) {
  const std::string s = sanitizedOrFatal(name, "lowerName");
  // The raw name is passed because lowerSymbol sanitises it again.
  if (startsWithLetter(s)) return lowerSymbol(name.name);
  return lowerSymbol(name.namespace_ + name.name);
}

bool isHaskellKeyword(std::string_view text) {
  static constexpr std::array<std::string_view, 22> keywords = {
      "case",  "class",  "data",   "default",  "deriving", "do",     "else",    "foreign", "if",   "import", "in",
      "infix", "infixl", "infixr", "instance", "let",      "module", "newtype", "of",      "then", "type",   "where",
  };
  return std::find(keywords.begin(), keywords.end(), text) != keywords.end();
}

std::string functionName(const gir::Name& name) {
  std::string n = lowerName(name);
  // The keyword test runs on the camel-cased result, so "default" becomes "default_".
  if (isHaskellKeyword(n)) n += '_';
  return n;
}

std::string signalHaskellName(std::string_view signalName) {
  const auto parts = util::splitOn('-', signalName);
  std::string out = parts.front();
  for (size_t i = 1; i < parts.size(); ++i) out += util::ucFirst(parts[i]);
  return out;
}

std::string escapedArgCName(std::string_view cName) {
  static const std::array<std::pair<std::string_view, std::string_view>, 24> reserved = {{
      {"type", "type_"},
      {"in", "in_"},
      {"data", "data_"},
      {"instance", "instance_"},
      {"where", "where_"},
      {"module", "module_"},
      {"result", "result_"},
      {"return", "return_"},
      {"show", "show_"},
      {"fromEnum", "fromEnum_"},
      {"toEnum", "toEnum_"},
      {"undefined", "undefined_"},
      {"error", "error_"},
      {"map", "map_"},
      {"length", "length_"},
      {"mapM", "mapM__"},
      {"mapM_", "mapM___"},
      {"fromIntegral", "fromIntegral_"},
      {"realToFrac", "realToFrac_"},
      {"peek", "peek_"},
      {"poke", "poke_"},
      {"sizeOf", "sizeOf_"},
      {"when", "when_"},
      {"default", "default_"},
  }};
  // A lone "_" is Haskell's wildcard pattern, not a variable, so it becomes "_'", which is a
  // usable variable name.
  if (cName == "_") return "_'";
  std::string v;
  if (cName.starts_with('_')) {
    // Names that start with "_" skip camel casing and the reserved table; "_foo" stays "_foo".
    v = cName;
  } else {
    v = util::lcFirst(underscoresToCamelCase(cName));
    const auto* word = std::find_if(reserved.begin(), reserved.end(), [&](const auto& r) { return r.first == v; });
    if (word != reserved.end()) {
      // A table hit replaces the name outright and skips the keyword and prefix test.
      v = word->second;
    } else if (isHaskellKeyword(v) || v.starts_with("set_") || v.starts_with("get_")) {
      v += '_';
    }
  }
  // A macro's name followed by "_" names none.
  if (predefinedMacro(v) != MacroKind::None) v += '_';
  return v;
}

std::string foreignImportName(std::string_view prefix, std::string_view symbol) {
  const auto isAsciiLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  const auto isAsciiAlnum = [&](char c) { return isAsciiLetter(c) || (c >= '0' && c <= '9'); };
  // A symbol that starts with "_" or a digit, or is empty, fails this test and goes to the hex
  // form.
  const bool cIdentifier = !symbol.empty() && isAsciiLetter(symbol[0]) &&
                           std::all_of(symbol.begin(), symbol.end(),
                                       [&](char c) { return isAsciiAlnum(c) || c == '_'; });
  std::string name = std::string(prefix);
  if (cIdentifier) {
    name += symbol;
    // The test looks at the first character of the whole name, which is the prefix's first
    // character when a prefix is given.
    const bool variable = name[0] == '_' || (name[0] >= 'a' && name[0] <= 'z');
    if (variable && !isHaskellKeyword(name) && predefinedMacro(name) == MacroKind::None) return name;
    // The appended symbol is cut off again, so the hex form starts from the bare prefix.
    name.resize(prefix.size());
  }
  static constexpr std::string_view hex = "0123456789abcdef";
  name += "_'";
  for (const char c : symbol) {
    if (isAsciiAlnum(c)) {
      name += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      name += '\'';
      // Each byte is written as two lower-case hex digits, high nibble first; '.' (0x2e) gives
      // "'2e".
      name += hex[byte >> 4];
      name += hex[byte & 0xf];
    }
  }
  return name;
}

std::string callbackCType(std::string_view name) { return prefixed("C_", name); }

std::string callbackHTypeWithClosures(std::string_view name) {
  return util::modifyQualified([](const std::string& last) { return last + "_WithClosures"; }, name);
}

std::string callbackDynamicWrapper(std::string_view name) { return prefixed("dynamic_", name); }
std::string callbackHaskellToForeign(std::string_view name) { return prefixed("wrap_", name); }
std::string callbackHaskellToForeignWithClosures(std::string_view name) { return prefixed("with_closures_", name); }
std::string callbackDropClosures(std::string_view name) { return prefixed("drop_closures_", name); }
std::string callbackWrapperAllocator(std::string_view name) { return prefixed("mk_", name); }
std::string callbackClosureGenerator(std::string_view name) { return prefixed("genClosure_", name); }

ModulePath submoduleLocation(const gir::Name& name, const load::API& api) {
  struct V {
    const gir::Name& n;
    ModulePath operator()(const load::APIConst&) const { return toModulePath("Constants"); }
    ModulePath operator()(const load::APIFunction&) const { return toModulePath("Functions"); }
    ModulePath operator()(const load::APICallback&) const { return toModulePath("Callbacks"); }
    ModulePath operator()(const load::APIEnum&) const { return toModulePath("Enums"); }
    ModulePath operator()(const load::APIFlags&) const { return toModulePath("Flags"); }
    // Per-entry modules take upperName, so an empty entry name ends the run here.
    ModulePath operator()(const load::APIInterface&) const { return toModulePath("Interfaces") / upperName(n); }
    ModulePath operator()(const load::APIObject&) const { return toModulePath("Objects") / upperName(n); }
    ModulePath operator()(const load::APIStruct&) const { return toModulePath("Structs") / upperName(n); }
    ModulePath operator()(const load::APIUnion&) const { return toModulePath("Unions") / upperName(n); }
  };
  return std::visit(V{name}, api.v);
}

ModulePath moduleTreePath(const gir::Name& name, const load::API& api) {
  // A namespace "foo" and an object "Bar" give the path Foo, Objects, Bar.
  return toModulePath(util::ucFirst(name.namespace_)) + submoduleLocation(name, api);
}

ModulePath moduleLocation(const gir::Name& name, const load::API& api) {
  return toModulePath("GI") + moduleTreePath(name, api);
}

}  // namespace corvane::codegen
