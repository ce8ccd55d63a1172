// Parsed documentation: a GtkDoc is the list of Tokens of one documentation
// string; a CRef is a reference to a symbol inside it. CRef keys the map from
// C identifiers to generated names, so it and DocSymbolName are ordered (by
// alternative, then field by field).
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "gir/basic_types.h"
#include "util/show.h"

namespace corvane::codegen {

// ---- Symbol names and references -------------------------------------------

struct RelativeName {
  std::string name;
  // Defaulted comparisons compare the name string; every reference type below follows this pattern
  // so that all can be ordered as map keys.
  bool operator==(const RelativeName&) const = default;
  std::strong_ordering operator<=>(const RelativeName&) const = default;
};
// Ordered by namespace first, then by name, following the field order.
struct AbsoluteName {
  std::string namespace_;
  std::string name;
  bool operator==(const AbsoluteName&) const = default;
  std::strong_ordering operator<=>(const AbsoluteName&) const = default;
};
using DocSymbolName = std::variant<RelativeName, AbsoluteName>;

// A DocSymbolName compares first by alternative, so every RelativeName sorts before every
// AbsoluteName whatever the strings; likewise CRef compares first by the position of its
// alternative in the variant list, so reordering that list changes the order of any map keyed by
// CRef.
struct FunctionRef {
  DocSymbolName name;
  bool operator==(const FunctionRef&) const = default;
  std::strong_ordering operator<=>(const FunctionRef&) const = default;
};
// Holds the bare symbol text rather than a DocSymbolName, so it is never resolved against a
// namespace.
struct OldFunctionRef {
  std::string symbol;
  bool operator==(const OldFunctionRef&) const = default;
  std::strong_ordering operator<=>(const OldFunctionRef&) const = default;
};
struct MethodRef {
  DocSymbolName owner;
  std::string method;
  bool operator==(const MethodRef&) const = default;
  std::strong_ordering operator<=>(const MethodRef&) const = default;
};
struct ParamRef {
  std::string param;
  bool operator==(const ParamRef&) const = default;
  std::strong_ordering operator<=>(const ParamRef&) const = default;
};
struct ConstantRef {
  std::string constant;
  bool operator==(const ConstantRef&) const = default;
  std::strong_ordering operator<=>(const ConstantRef&) const = default;
};
struct SignalRef {
  DocSymbolName owner;
  std::string signal;
  bool operator==(const SignalRef&) const = default;
  std::strong_ordering operator<=>(const SignalRef&) const = default;
};
// The owner is kept as a C type string, not a DocSymbolName as in SignalRef.
struct OldSignalRef {
  std::string ownerCType;
  std::string signal;
  bool operator==(const OldSignalRef&) const = default;
  std::strong_ordering operator<=>(const OldSignalRef&) const = default;
};
// A signal named without any owner.
struct LocalSignalRef {
  std::string signal;
  bool operator==(const LocalSignalRef&) const = default;
  std::strong_ordering operator<=>(const LocalSignalRef&) const = default;
};
struct PropertyRef {
  DocSymbolName owner;
  std::string property;
  bool operator==(const PropertyRef&) const = default;
  std::strong_ordering operator<=>(const PropertyRef&) const = default;
};
struct OldPropertyRef {
  std::string ownerCType;
  std::string property;
  bool operator==(const OldPropertyRef&) const = default;
  std::strong_ordering operator<=>(const OldPropertyRef&) const = default;
};
struct VMethodRef {
  std::string ownerCType;
  std::string method;
  bool operator==(const VMethodRef&) const = default;
  std::strong_ordering operator<=>(const VMethodRef&) const = default;
};
struct VFuncRef {
  DocSymbolName owner;
  std::string vfunc;
  bool operator==(const VFuncRef&) const = default;
  std::strong_ordering operator<=>(const VFuncRef&) const = default;
};
struct StructFieldRef {
  std::string ownerCType;
  std::string field;
  bool operator==(const StructFieldRef&) const = default;
  std::strong_ordering operator<=>(const StructFieldRef&) const = default;
};
// The member name is held in lower case (full Unicode lower-casing), so that
// a reference finds its member whatever case the documentation used.
struct EnumMemberRef {
  DocSymbolName enumeration;
  std::string member;
  bool operator==(const EnumMemberRef&) const = default;
  std::strong_ordering operator<=>(const EnumMemberRef&) const = default;
};
struct CTypeRef {
  std::string ctype;
  bool operator==(const CTypeRef&) const = default;
  std::strong_ordering operator<=>(const CTypeRef&) const = default;
};
struct TypeRef {
  DocSymbolName name;
  bool operator==(const TypeRef&) const = default;
  std::strong_ordering operator<=>(const TypeRef&) const = default;
};

using CRef = std::variant<FunctionRef, OldFunctionRef, MethodRef, ParamRef, ConstantRef, SignalRef, OldSignalRef,
                          LocalSignalRef, PropertyRef, OldPropertyRef, VMethodRef, VFuncRef, StructFieldRef,
                          EnumMemberRef, CTypeRef, TypeRef>;

// A RelativeName takes the current namespace; an AbsoluteName ignores it.
gir::Name resolveDocSymbol(const DocSymbolName& symbol, const std::string& currentNamespace);

// The AbsoluteName of a name.
DocSymbolName docName(const gir::Name& name);

// ---- Tokens -----------------------------------------------------------------

struct Language {
  // Token types carry only equality; unlike the reference types above they define no ordering.
  std::string name;
  bool operator==(const Language&) const = default;
};

struct Link {
  std::string linkName;
  std::string linkAddress;
  bool operator==(const Link&) const = default;
};

// Return references into the Link, which stay valid only while that Link lives.
inline const std::string& linkName(const Link& link) { return link.linkName; }
inline const std::string& linkAddress(const Link& link) { return link.linkAddress; }

// Declared ahead because GtkDoc holds a vector of Token while several Token alternatives hold
// GtkDoc values.
struct Token;

// The special members are defined after Token is complete: some compilers
// (Clang 14) check them while Token is still incomplete, inside the lists
// that hold documents.
struct GtkDoc {
  std::vector<Token> tokens;
  GtkDoc();
  // Left implicit so a std::vector<Token> can be passed wherever a GtkDoc is expected.
  GtkDoc(std::vector<Token> tokens);  // NOLINT: a list of tokens is a document
  GtkDoc(const GtkDoc&);
  GtkDoc(GtkDoc&&) noexcept;
  GtkDoc& operator=(const GtkDoc&);
  GtkDoc& operator=(GtkDoc&&) noexcept;
  ~GtkDoc();
  // Compares the token lists; defined below once Token is complete.
  bool operator==(const GtkDoc&) const;
};

struct Literal {
  std::string text;
  bool operator==(const Literal&) const = default;
};
struct Comment {
  std::string text;
  bool operator==(const Comment&) const = default;
};
struct Verbatim {
  std::string text;
  bool operator==(const Verbatim&) const = default;
};
struct CodeBlock {
  // Empty when the block names no language; an empty optional and a Language with an empty name
  // compare unequal.
  std::optional<Language> language;
  std::string code;
  bool operator==(const CodeBlock&) const = default;
};
struct ExternalLink {
  Link link;
  bool operator==(const ExternalLink&) const = default;
};
struct Image {
  Link link;
  bool operator==(const Image&) const = default;
};
struct UnnumberedList {
  std::vector<GtkDoc> items;
  bool operator==(const UnnumberedList&) const = default;
};
struct NumberedList {
  // Each item pairs a string with its document; equality compares both parts, item by item in
  // order.
  std::vector<std::pair<std::string, GtkDoc>> items;
  bool operator==(const NumberedList&) const = default;
};
struct SectionHeader {
  // A signed 64-bit level; no range is checked here.
  int64_t level;
  GtkDoc title;
  bool operator==(const SectionHeader&) const = default;
};
struct SymbolRef {
  CRef ref;
  bool operator==(const SymbolRef&) const = default;
};

struct Token {
  using Variant = std::variant<Literal, Comment, Verbatim, CodeBlock, ExternalLink, Image, UnnumberedList,
                               NumberedList, SectionHeader, SymbolRef>;
  Variant v;

  // Accepts any value the variant can be built from, so Token t = Literal{"x"} works; the
  // constraint leaves Token itself out so that copies and moves use the defaulted special members
  // instead of this template.
  template <class A>
    requires(!std::is_same_v<std::remove_cvref_t<A>, Token> && std::is_constructible_v<Variant, A &&>)
  Token(A&& alt) : v(std::forward<A>(alt)) {}

  // is<A>() tests the active alternative; as<A>() below returns a pointer to it, or null when
  // another alternative is held.
  template <class A>
  bool is() const {
    return std::holds_alternative<A>(v);
  }
  template <class A>
  const A* as() const {
    return std::get_if<A>(&v);
  }

  // Equal only when both hold the same alternative with equal contents.
  bool operator==(const Token&) const = default;
};

// Defined only here, once Token is complete, as the note on GtkDoc requires.
inline GtkDoc::GtkDoc() = default;
inline GtkDoc::GtkDoc(std::vector<Token> t) : tokens(std::move(t)) {}
inline GtkDoc::GtkDoc(const GtkDoc&) = default;
inline GtkDoc::GtkDoc(GtkDoc&&) noexcept = default;
inline GtkDoc& GtkDoc::operator=(const GtkDoc&) = default;
inline GtkDoc& GtkDoc::operator=(GtkDoc&&) noexcept = default;
inline GtkDoc::~GtkDoc() = default;
// Element-wise comparison through Token::operator==; documents of different lengths are unequal.
inline bool GtkDoc::operator==(const GtkDoc& o) const { return tokens == o.tokens; }

enum class IndentParsingMode { Lenient, Strict };

// ---- Textual forms (diagnostics only) -----------------------------------------

util::Show toShow(const DocSymbolName& n);
util::Show toShow(const CRef& r);
util::Show toShow(const Language& l);
util::Show toShow(const Link& l);
util::Show toShow(const Token& t);
util::Show toShow(const GtkDoc& d);

}  // namespace corvane::codegen
