// The symbol-reference alternatives of the documentation grammar: the gtk-doc
// sigil forms ("name()", "#Type", "%CONST", "@param", "::signal") and the
// bracket references ("[kind@Namespace.name]"). The token loop tries them
// first at every position, in the order of symbolReferenceAlternatives().
//
// Contract of every alternative: on success exactly one token (a SymbolRef;
// only parseOldFunctionRef may yield a Literal word instead) after consuming
// at least one character; on failure nothing consumed. None starts with a
// line feed, the start-of-text marker, a backslash, a backquote, "|", "!" or
// "<", and none consumes a line feed. No blank stands anywhere inside a
// reference.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "doc/doc_rule.h"

namespace corvane::doc {

// The four classes of names inside references, all ASCII only: a byte of
// 0x80 or above ends every name.
enum class NameClass {
  CIdentifier,       // letters, digits, "_"
  DashedIdentifier,  // letters, digits, "_", "-"
  Namespace,         // letters
  DashedWord,        // letters, "-"
};

bool inNameClass(NameClass cls, unsigned char c);

// The longest run of the class at `pos`, never empty, with the position after
// it; nothing when the first character is outside the class.
struct NameRun {
  std::string_view name;
  size_t end;
};
std::optional<NameRun> nameRun(const DocText& text, size_t pos, NameClass cls);

// The alternatives in the order the token loop tries them.
std::span<const Alternative> symbolReferenceAlternatives();

// A C identifier; with "()" right after it a function reference, otherwise
// the word as literal text. So every word starting with an ASCII letter,
// digit or "_" is taken here whole.
Outcome parseOldFunctionRef(const DocText& text, size_t pos);

// The other alternatives, in table order. Bracket references read
// "[kind@" Namespace "." Type ... "]"; the "#" forms read a C type name and
// what follows it, from the most specific form to the type alone.
Outcome parseFunctionRef(const DocText& text, size_t pos);      // [func@Ns.name]
Outcome parseMethodRef(const DocText& text, size_t pos);        // [method@Ns.Type.name], [func@Ns.Type.name]
Outcome parseConstructorRef(const DocText& text, size_t pos);   // [ctor@Ns.Type.name]
Outcome parseOldSignalRef(const DocText& text, size_t pos);     // #Type::signal-name
Outcome parseSignalRef(const DocText& text, size_t pos);        // [signal@Ns.Type::signal-name]
Outcome parseIdRef(const DocText& text, size_t pos);            // [id@c_symbol]
Outcome parseLocalSignalRef(const DocText& text, size_t pos);   // ::signal-name
Outcome parseOldPropertyRef(const DocText& text, size_t pos);   // #Type:property-name
Outcome parsePropertyRef(const DocText& text, size_t pos);      // [property@Ns.Type:property-name]
Outcome parseVMethodRef(const DocText& text, size_t pos);       // #Type.vmethod()
Outcome parseVFuncRef(const DocText& text, size_t pos);         // [vfunc@Ns.Type.name]
Outcome parseStructFieldRef(const DocText& text, size_t pos);   // #Type.field
Outcome parseTypeRef(const DocText& text, size_t pos);          // [class@Ns.Type], iface, enum, struct
Outcome parseCTypeRef(const DocText& text, size_t pos);         // #Type
Outcome parseConstantRef(const DocText& text, size_t pos);      // %NAME
Outcome parseEnumMemberRef(const DocText& text, size_t pos);    // [enum@Ns.Type.MEMBER], member lower-cased
Outcome parseParamRef(const DocText& text, size_t pos);         // @name

}  // namespace corvane::doc
