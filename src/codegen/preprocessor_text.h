// Text that the C preprocessor, which GHC runs over every generated module
// (traditional mode, `gcc -E -undef -traditional`), passes on unchanged: the
// macros a binding package's build defines, and their escapes in comments and
// string literals.
#pragma once

#include <string>
#include <string_view>

namespace corvane::codegen {

enum class MacroKind { None, ObjectLike, FunctionLike };

// Whether the preprocessing of a binding package's modules defines the
// identifier as a macro, and of which kind:
// - the preprocessor's own: __FILE__, __LINE__, __DATE__, __TIME__,
//   __TIMESTAMP__, __COUNTER__, __INCLUDE_LEVEL__, __BASE_FILE__,
//   __FILE_NAME__, and those GHC's invocation predefines (__ASSEMBLER__,
//   __STDC_HOSTED__ and the C library's stdc-predef.h);
// - GHC's: __GLASGOW_HASKELL__ and its relatives from ghcversion.h,
//   __GLASGOW_HASKELL_TH__, __GLASGOW_HASKELL_LLVM__, __HADDOCK_VERSION__,
//   the instruction-set macros (__SSE__ ... __AVX512PF__), the I/O manager's,
//   and OS_HOST_OS, ARCH_HOST_ARCH, OS_BUILD_OS, ARCH_BUILD_ARCH for any
//   OS or ARCH name that starts with a letter;
// - Cabal's and GHC's package macros: VERSION_p, MIN_VERSION_p(a,b,c),
//   TOOL_VERSION_t, MIN_TOOL_VERSION_t(a,b,c) for any package or tool name p
//   or t as the macro spells it (components of ASCII letters and digits,
//   each holding a letter, joined by "_"), and CURRENT_COMPONENT_ID,
//   CURRENT_PACKAGE_KEY, CURRENT_PACKAGE_VERSION;
// - the generated modules' own ENABLE_OVERLOADING.
MacroKind predefinedMacro(std::string_view identifier);

// How escapeMacroNames reads the text.
enum class MacroContext {
  // Comment lines as the preprocessor reads them from their start: a name
  // inside a quote that the preprocessor sees (from ' or " to the same quote
  // or the end of the line; a backslash takes a backslash or quote after it
  // along) is not expanded, nor is a function-like one that
  // some other character than "(" follows (blanks and line ends aside); one
  // that the end of the text follows is escaped, as the code after it is
  // unknown. The escape is "\", which Haddock shows as nothing.
  Comment,
  // The inside of a Haskell string literal, whose line the preprocessor may
  // read with other quotes than Haskell does (the ' of a name such as C'x
  // opens one): every name is escaped, but a function-like one that no "("
  // follows within the literal. The escape is "\&", the empty string.
  StringLiteral,
};

// Escapes every identifier of text[from..] that predefinedMacro names and the
// preprocessor would expand, by writing the escape of the context before its
// first "_" ("MIN\_VERSION_base"), or, when it starts with "_", before its
// first other character ("__\FILE__", which keeps Haddock's "__" marks
// whole); the part after the escape is read again.
void escapeMacroNames(std::string& text, size_t from, MacroContext context);

// The Haskell string literal of a text, as util::quoteString writes it, with
// "\&" inside every "/*" and every macro name that the preprocessor could
// otherwise see (the literal reads back as the same string).
std::string hsStringLiteral(std::string_view text);

}  // namespace corvane::codegen
