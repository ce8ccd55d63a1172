// How GIR names become Haskell identifiers: upper camel case for types,
// constructors and module components, lower camel case for functions and
// values, escaped argument names, signal names, documentation anchors and the
// names of the items generated around a callback type. All pure.
#pragma once

#include <string>
#include <string_view>

#include "codegen/module_path.h"
#include "gir/arg.h"
#include "gir/basic_types.h"
#include "load/api.h"

namespace corvane::codegen {

// Anchor prefixes of property and signal documentation.
inline constexpr std::string_view haddockAttrAnchor = "g:attr:";
inline constexpr std::string_view haddockSignalAnchor = "g:signal:";

// "size-allocate" -> "SizeAllocate": every hyphen disappears.
std::string hyphensToCamelCase(std::string_view text);

// "foo_bar" -> "FooBar"; each empty part (leading, trailing or doubled
// underscore) leaves one "_". Never empty: "" gives "_".
std::string underscoresToCamelCase(std::string_view text);

// Leading underscores moved to the end: "_private" -> "private_".
std::string sanitize(std::string_view text);

// The Haskell name of a type, constructor or module component. A name that
// does not start with a letter (after sanitising) takes its namespace as a
// prefix. An empty name ends the run.
std::string upperName(const gir::Name& name);

// The lower camel case name of a C symbol; never empty.
std::string lowerSymbol(std::string_view symbol);

// The Haskell name of a function or value; prefixed like upperName.
std::string lowerName(const gir::Name& name);

// Whether the text is one of Haskell's reserved words, which no variable or
// function may be named.
bool isHaskellKeyword(std::string_view text);

// The Haskell name of the wrapper of a function, or of a method given by its
// owner-qualified name (owner "_" method): lowerName, with a trailing "_" when
// that is a Haskell keyword ("default" -> "default_"), as arguments get.
std::string functionName(const gir::Name& name);

// "size-allocate" -> "sizeAllocate": the first word stays exactly as it is.
std::string signalHaskellName(std::string_view signalName);

// The Haskell variable name of an argument with the given C name: lower camel
// case, with reserved words and set_/get_ prefixes escaped; names starting
// with "_" stay as they are. A name that the preprocessor would expand
// (predefinedMacro: "__LINE__", "linux__HOST__OS") takes a "_" at its end, as
// every use of the variable goes through here.
std::string escapedArgCName(std::string_view cName);
inline std::string escapedArgName(const gir::Arg& arg) { return escapedArgCName(arg.argCName); }

// The Haskell name of the foreign import of a C symbol, `prefix` first (empty,
// or the start of a Haskell variable that names no macro when "_" follows
// it). A symbol that is a C identifier starting with an ASCII letter follows
// the prefix as it is, when that gives a Haskell variable (starting with a
// lower-case letter or "_", no reserved word) that names no macro
// (predefinedMacro). Any other symbol is written "_'" and its bytes, ASCII
// letters and digits as they are and every other byte as "'" and two
// lower-case hex digits: "fz-get" -> "_'fz'2dget", "__LINE__" ->
// "_''5f'5fLINE'5f'5f". Only this form holds a "'", and after its "_'" no
// "_" that could make a macro name, so for one prefix no two symbols share a
// name and the preprocessor expands none.
std::string foreignImportName(std::string_view prefix, std::string_view symbol);

// Names of the items generated for a callback type; only the last dotted
// component of the given (bare or qualified) name changes.
std::string callbackCType(std::string_view name);                         // C_X
std::string callbackHTypeWithClosures(std::string_view name);             // X_WithClosures
std::string callbackDynamicWrapper(std::string_view name);                // dynamic_X
std::string callbackHaskellToForeign(std::string_view name);              // wrap_X
std::string callbackHaskellToForeignWithClosures(std::string_view name);  // with_closures_X
std::string callbackDropClosures(std::string_view name);                  // drop_closures_X
std::string callbackWrapperAllocator(std::string_view name);              // mk_X
std::string callbackClosureGenerator(std::string_view name);              // genClosure_X

// ---- Module locations ---------------------------------------------------------
//
// Constants, functions, callbacks, enumerations and flags of a namespace share
// one module per kind; interfaces, objects, structs and unions have one each.

// The location below the namespace: "Constants", ..., or "Objects" and the
// entry's upperName, and so on.
ModulePath submoduleLocation(const gir::Name& name, const load::API& api);

// The path of the entry's module in the module tree: the namespace (with its
// first letter upper-cased), then submoduleLocation.
ModulePath moduleTreePath(const gir::Name& name, const load::API& api);

// The full location, "GI" first; its dotted form is the full module name.
ModulePath moduleLocation(const gir::Name& name, const load::API& api);

}  // namespace corvane::codegen
