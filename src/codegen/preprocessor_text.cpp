#include "codegen/preprocessor_text.h"

#include <algorithm>
#include <array>

#include "util/show.h"
#include "util/text.h"

namespace corvane::codegen {

namespace {

// The object-like macros that are defined whatever the package: the
// preprocessor's built-in ones, those its call by GHC defines (`gcc -dM` with
// the flags that `ghc -E -v` shows) and those GHC adds under other options
// (instruction sets, the LLVM back end, Haddock), Cabal's fixed ones and the
// generated modules' own.
constexpr std::array<std::string_view, 40> kFixedMacros = {
    // Built into the preprocessor.
    "__FILE__", "__LINE__", "__DATE__", "__TIME__", "__TIMESTAMP__", "__COUNTER__", "__INCLUDE_LEVEL__",
    "__BASE_FILE__", "__FILE_NAME__",
    // Predefined by GHC's invocation of it, and by the C library's
    // stdc-predef.h, which it includes.
    "__ASSEMBLER__", "__STDC_HOSTED__", "_STDC_PREDEF_H", "__STDC_IEC_559__", "__STDC_IEC_559_COMPLEX__",
    "__STDC_IEC_60559_BFP__", "__STDC_IEC_60559_COMPLEX__", "__STDC_ISO_10646__",
    // GHC's, with its ghcversion.h.
    "__GHCVERSION_H__", "__GLASGOW_HASKELL__", "__GLASGOW_HASKELL_FULL_VERSION__", "__GLASGOW_HASKELL_PATCHLEVEL1__",
    "__GLASGOW_HASKELL_PATCHLEVEL2__", "__GLASGOW_HASKELL_TH__", "__GLASGOW_HASKELL_LLVM__", "__HADDOCK_VERSION__",
    "__IO_MANAGER_MIO__", "__IO_MANAGER_WINIO__", "__SSE__", "__SSE2__", "__SSE4_2__", "__AVX__", "__AVX2__",
    "__AVX512CD__", "__AVX512ER__", "__AVX512F__", "__AVX512PF__",
    // Cabal's.
    "CURRENT_COMPONENT_ID", "CURRENT_PACKAGE_KEY", "CURRENT_PACKAGE_VERSION",
    // The generated modules' own.
    "ENABLE_OVERLOADING"};

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isIdentifierStart(char c) { return isAsciiLetter(c) || c == '_'; }
bool isIdentifierChar(char c) { return isIdentifierStart(c) || isAsciiDigit(c); }

// A package or tool name as a version macro spells it: "-" made "_".
bool isMacroPackageName(std::string_view name) {
  if (name.empty()) return false;
  for (const std::string& component : util::splitOn('_', name)) {
    if (component.empty() || !std::any_of(component.begin(), component.end(), isAsciiLetter)) return false;
    if (!std::all_of(component.begin(), component.end(), [](char c) { return isAsciiLetter(c) || isAsciiDigit(c); }))
      return false;
  }
  return true;
}

// An OS or architecture name of GHC's platform macros.
bool isPlatformName(std::string_view name) { return !name.empty() && isAsciiLetter(name[0]); }

bool hasPrefixedName(std::string_view identifier, std::string_view prefix) {
  return identifier.starts_with(prefix) && isMacroPackageName(identifier.substr(prefix.size()));
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r' || c == '\n'; }

// Whether the preprocessor, looking for the arguments of a function-like
// macro whose name ends at `pos`, finds them: the next character that is no
// blank or line end is "(". At the end of the text, `atEnd`.
bool argumentsFollow(std::string_view text, size_t pos, bool atEnd) {
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  return pos == text.size() ? atEnd : text[pos] == '(';
}

}  // namespace

MacroKind predefinedMacro(std::string_view identifier) {
  // Every name below has a "_" after its first character.
  if (identifier.find('_', 1) == std::string_view::npos) return MacroKind::None;
  if (hasPrefixedName(identifier, "MIN_VERSION_") || hasPrefixedName(identifier, "MIN_TOOL_VERSION_"))
    return MacroKind::FunctionLike;
  if (hasPrefixedName(identifier, "VERSION_") || hasPrefixedName(identifier, "TOOL_VERSION_"))
    return MacroKind::ObjectLike;
  for (const std::string_view suffix : {"_HOST_OS", "_HOST_ARCH", "_BUILD_OS", "_BUILD_ARCH"}) {
    if (identifier.ends_with(suffix) && isPlatformName(identifier.substr(0, identifier.size() - suffix.size())))
      return MacroKind::ObjectLike;
  }
  if (std::find(kFixedMacros.begin(), kFixedMacros.end(), identifier) != kFixedMacros.end())
    return MacroKind::ObjectLike;
  return MacroKind::None;
}

void escapeMacroNames(std::string& text, size_t from, MacroContext context) {
  const bool comment = context == MacroContext::Comment;
  const std::string_view escape = comment ? "\\" : "\\&";
  const std::string_view in = std::string_view(text).substr(from);
  std::string out;
  size_t written = 0;  // in[0, written) is in `out`
  char quote = 0;      // the quote the preprocessor is inside, in a comment
  for (size_t i = 0; i < in.size();) {
    const char c = in[i];
    if (comment) {
      if (c == '\n' || c == '\r') quote = 0;
      if (c == '\\' && i + 1 < in.size() && (in[i + 1] == '\\' || in[i + 1] == '"' || in[i + 1] == '\'')) {
        i += 2;
        continue;
      }
      if (c == '\'' || c == '"') quote = quote == 0 ? c : (quote == c ? 0 : quote);
    }
    if (!isIdentifierStart(c)) {
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < in.size() && isIdentifierChar(in[end])) ++end;
    const MacroKind kind = quote != 0 ? MacroKind::None : predefinedMacro(in.substr(i, end - i));
    const bool expands =
        kind == MacroKind::ObjectLike || (kind == MacroKind::FunctionLike && argumentsFollow(in, end, comment));
    if (!expands) {
      i = end;
      continue;
    }
    // The first part holds no "_" but leading ones, so it names no macro;
    // the rest is read again, as the preprocessor will.
    const size_t split = c == '_' ? in.find_first_not_of('_', i) : in.find('_', i + 1);
    out.append(in.substr(written, split - written));
    out += escape;
    written = split;
    i = split;
  }
  if (written == 0) return;
  out.append(in.substr(written));
  text.replace(from, std::string::npos, out);
}

std::string hsStringLiteral(std::string_view text) {
  std::string literal = util::quoteString(text);
  if (literal.find("/*") != std::string::npos) literal = util::replaceAll(literal, "/*", "/\\&*");
  escapeMacroNames(literal, 0, MacroContext::StringLiteral);
  return literal;
}

}  // namespace corvane::codegen
