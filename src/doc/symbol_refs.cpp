/*
 * Recognizes gtk-doc sigil references and bracket references at a given position. Each parser
 * returns one token and the position after it, or nothing with no input consumed. RefReader lets a
 * parser be written as a straight sequence of literal and name steps: a failed step latches, the
 * later steps do nothing, and yield turns the latch into the result. Three templates share the
 * shapes common to several forms. The alternatives table pairs each parser with the bytes it may
 * begin with, in the order the token loop tries them.
 */
#include "doc/symbol_refs.h"

#include <initializer_list>

#include "util/unicode.h"

namespace corvane::doc {

using namespace codegen;

// Example: "-" belongs only to the two dashed classes, and "4" only to the two identifier classes.
bool inNameClass(NameClass cls, unsigned char c) {
  switch (cls) {
    case NameClass::CIdentifier:
      return isAsciiAlphaNum(c) || c == '_';
    case NameClass::DashedIdentifier:
      return isAsciiAlphaNum(c) || c == '_' || c == '-';
    case NameClass::Namespace:
      return isAsciiLetter(c);
    case NameClass::DashedWord:
      return isAsciiLetter(c) || c == '-';
  }
  // Reached only for a value outside the four enumerators, as the switch has no default.
  return false;
}

std::optional<NameRun> nameRun(const DocText& text, size_t pos, NameClass cls) {
  const size_t end = text.runEnd(pos, [cls](unsigned char c) { return inNameClass(cls, c); });
  // An empty run counts as no match, so every name step that succeeds consumes at least one byte.
  if (end == pos) return std::nullopt;
  return NameRun{text.slice(pos, end), end};
}

Outcome parseOldFunctionRef(const DocText& text, size_t pos) {
  const auto name = nameRun(text, pos, NameClass::CIdentifier);
  if (!name) return std::nullopt;
  // Example: "foo()" gives OldFunctionRef "foo" ending at 5, and "foo bar" gives Literal "foo"
  // ending at 3. This parser comes first in the table and accepts any identifier byte, so every
  // identifier word is consumed here whole.
  if (text.startsAt(name->end, "()")) return matched(SymbolRef{OldFunctionRef{std::string(name->name)}}, name->end + 2);
  return matched(Literal{std::string(name->name)}, name->end);
}

namespace {

// Reads the steps of one reference in order. The first step that fails
// fails every later one, and the reference as a whole: nothing is consumed.
class RefReader {
 public:
  RefReader(const DocText& text, size_t pos) : text_(text), pos_(pos) {}

  // Advances only on a match. After a failure pos_ stays where it was, since yield discards it
  // anyway.
  void literal(std::string_view lit) {
    if (ok_ && text_.startsAt(pos_, lit)) {
      pos_ += lit.size();
    } else {
      ok_ = false;
    }
  }
  // The first of the literals that matches; they are tried in order.
  void oneOf(std::initializer_list<std::string_view> lits) {
    // Nothing is tried once an earlier step has failed. When no literal matches, the reader fails
    // without moving.
    if (!ok_) return;
    for (const std::string_view lit : lits) {
      if (text_.startsAt(pos_, lit)) {
        pos_ += lit.size();
        return;
      }
    }
    ok_ = false;
  }
  std::string run(NameClass cls) {
    // Returns an empty string on failure. The caller still builds its reference from it, and yield
    // throws that reference away.
    if (!ok_) return {};
    const auto name = nameRun(text_, pos_, cls);
    if (!name) {
      ok_ = false;
      return {};
    }
    pos_ = name->end;
    return std::string(name->name);
  }
  // "[kind@" Namespace "." Type, the opening of most bracket references.
  AbsoluteName bracketOwner(std::initializer_list<std::string_view> kinds) {
    oneOf(kinds);
    std::string ns = run(NameClass::Namespace);
    literal(".");
    std::string type = run(NameClass::CIdentifier);
    return AbsoluteName{std::move(ns), std::move(type)};
  }

  Outcome yield(CRef ref) const {
    // The reference was built from whatever the steps returned, empty strings included; a failed
    // reader returns nothing and reports no position.
    if (!ok_) return std::nullopt;
    return matched(SymbolRef{std::move(ref)}, pos_);
  }

 private:
  // Held by reference, so the reader must not outlive the text.
  const DocText& text_;
  size_t pos_;
  // Once false, it stays false for the rest of the reader's life.
  bool ok_ = true;
};

// Bracket references of a member: "[kind@" Namespace "." Type "." name "]".
template <class Make>
Outcome bracketMember(const DocText& text, size_t pos, std::initializer_list<std::string_view> kinds, Make make) {
  RefReader r(text, pos);
  AbsoluteName owner = r.bracketOwner(kinds);
  r.literal(".");
  std::string name = r.run(NameClass::CIdentifier);
  r.literal("]");
  return r.yield(make(std::move(owner), std::move(name)));
}

// "#" CType, the separator and a member name of the class.
template <class Make>
Outcome hashMember(const DocText& text, size_t pos, std::string_view separator, NameClass cls, Make make) {
  // Example: "#GtkWidget::destroy" with separator "::" yields type "GtkWidget" and member
  // "destroy". No closing delimiter is read, so the member ends at the first byte outside `cls`.
  RefReader r(text, pos);
  r.literal("#");
  std::string type = r.run(NameClass::CIdentifier);
  r.literal(separator);
  std::string member = r.run(cls);
  return r.yield(make(std::move(type), std::move(member)));
}

// "[kind@" Namespace "." Type, the separator, a dashed word and "]".
template <class Make>
Outcome bracketDashedMember(const DocText& text, size_t pos, std::string_view kind, std::string_view separator,
                            Make make) {
  RefReader r(text, pos);
  AbsoluteName owner = r.bracketOwner({kind});
  r.literal(separator);
  std::string member = r.run(NameClass::DashedWord);
  r.literal("]");
  return r.yield(make(std::move(owner), std::move(member)));
}

}  // namespace

Outcome parseFunctionRef(const DocText& text, size_t pos) {
  RefReader r(text, pos);
  r.literal("[func@");
  std::string ns = r.run(NameClass::Namespace);
  r.literal(".");
  std::string name = r.run(NameClass::CIdentifier);
  r.literal("]");
  return r.yield(FunctionRef{AbsoluteName{std::move(ns), std::move(name)}});
}

Outcome parseMethodRef(const DocText& text, size_t pos) {
  return bracketMember(text, pos, {"[method@", "[func@"},
                       [](AbsoluteName owner, std::string name) { return MethodRef{std::move(owner), std::move(name)}; });
}

Outcome parseConstructorRef(const DocText& text, size_t pos) {
  return bracketMember(text, pos, {"[ctor@"},
                       [](AbsoluteName owner, std::string name) { return MethodRef{std::move(owner), std::move(name)}; });
}

Outcome parseOldSignalRef(const DocText& text, size_t pos) {
  return hashMember(text, pos, "::", NameClass::DashedIdentifier,
                    [](std::string type, std::string signal) { return OldSignalRef{std::move(type), std::move(signal)}; });
}

Outcome parseSignalRef(const DocText& text, size_t pos) {
  return bracketDashedMember(text, pos, "[signal@", "::", [](AbsoluteName owner, std::string signal) {
    return SignalRef{std::move(owner), std::move(signal)};
  });
}

Outcome parseIdRef(const DocText& text, size_t pos) {
  RefReader r(text, pos);
  r.literal("[id@");
  std::string symbol = r.run(NameClass::CIdentifier);
  r.literal("]");
  // Yields the same token kind as "name()", so "[id@gtk_init]" and "gtk_init()" produce equal
  // references.
  return r.yield(OldFunctionRef{std::move(symbol)});
}

Outcome parseLocalSignalRef(const DocText& text, size_t pos) {
  RefReader r(text, pos);
  r.literal("::");
  std::string signal = r.run(NameClass::DashedIdentifier);
  return r.yield(LocalSignalRef{std::move(signal)});
}

Outcome parseOldPropertyRef(const DocText& text, size_t pos) {
  return hashMember(text, pos, ":", NameClass::DashedIdentifier, [](std::string type, std::string property) {
    return OldPropertyRef{std::move(type), std::move(property)};
  });
}

Outcome parsePropertyRef(const DocText& text, size_t pos) {
  return bracketDashedMember(text, pos, "[property@", ":", [](AbsoluteName owner, std::string property) {
    return PropertyRef{std::move(owner), std::move(property)};
  });
}

Outcome parseVMethodRef(const DocText& text, size_t pos) {
  RefReader r(text, pos);
  r.literal("#");
  std::string type = r.run(NameClass::CIdentifier);
  r.literal(".");
  std::string method = r.run(NameClass::CIdentifier);
  // Without the trailing "()" this fails, and "#Type.field" is left to parseStructFieldRef later
  // in the table.
  r.literal("()");
  return r.yield(VMethodRef{std::move(type), std::move(method)});
}

Outcome parseVFuncRef(const DocText& text, size_t pos) {
  return bracketMember(text, pos, {"[vfunc@"},
                       [](AbsoluteName owner, std::string name) { return VFuncRef{std::move(owner), std::move(name)}; });
}

Outcome parseStructFieldRef(const DocText& text, size_t pos) {
  return hashMember(text, pos, ".", NameClass::CIdentifier,
                    [](std::string type, std::string field) { return StructFieldRef{std::move(type), std::move(field)}; });
}

Outcome parseTypeRef(const DocText& text, size_t pos) {
  RefReader r(text, pos);
  AbsoluteName type = r.bracketOwner({"[class@", "[iface@", "[enum@", "[struct@"});
  r.literal("]");
  return r.yield(TypeRef{std::move(type)});
}

Outcome parseCTypeRef(const DocText& text, size_t pos) {
  RefReader r(text, pos);
  r.literal("#");
  std::string type = r.run(NameClass::CIdentifier);
  // This matches a prefix of every other "#" form, such as "#GtkWidget" out of
  // "#GtkWidget.show()", so it has to stay after them in the table.
  return r.yield(CTypeRef{std::move(type)});
}

Outcome parseConstantRef(const DocText& text, size_t pos) {
  RefReader r(text, pos);
  r.literal("%");
  // Example: "%TRUE." yields ConstantRef "TRUE" and ends before the ".", which the loop reads
  // next.
  std::string name = r.run(NameClass::CIdentifier);
  return r.yield(ConstantRef{std::move(name)});
}

Outcome parseEnumMemberRef(const DocText& text, size_t pos) {
  // The link map keys members by their lower-cased GIR names.
  return bracketMember(text, pos, {"[enum@"}, [](AbsoluteName owner, std::string member) {
    return EnumMemberRef{std::move(owner), util::toLowerFull(member)};
  });
}

Outcome parseParamRef(const DocText& text, size_t pos) {
  RefReader r(text, pos);
  r.literal("@");
  // Example: "@widget," yields ParamRef "widget" and ends before the ",".
  std::string name = r.run(NameClass::CIdentifier);
  return r.yield(ParamRef{std::move(name)});
}

namespace {

FirstBytes firstOfClass(NameClass cls) {
  // Every byte the class accepts may begin the run, so these parsers are offered at each such
  // byte.
  return FirstBytes::matching([cls](unsigned char c) { return inNameClass(cls, c); });
}

}  // namespace

std::span<const Alternative> symbolReferenceAlternatives() {
  // Built once, on the first call. Where several parsers match, the order decides which wins:
  // longer forms precede their prefixes. So "#Type.vmethod()" reaches parseVMethodRef before
  // parseStructFieldRef could stop at "#Type.vmethod".
  static const Alternative table[] = {
      {"parseOldFunctionRef", firstOfClass(NameClass::CIdentifier), parseOldFunctionRef},
      {"parseFunctionRef", FirstBytes::of("["), parseFunctionRef},
      {"parseMethodRef", FirstBytes::of("["), parseMethodRef},
      {"parseConstructorRef", FirstBytes::of("["), parseConstructorRef},
      {"parseOldSignalRef", FirstBytes::of("#"), parseOldSignalRef},
      {"parseSignalRef", FirstBytes::of("["), parseSignalRef},
      {"parseIdRef", FirstBytes::of("["), parseIdRef},
      {"parseLocalSignalRef", FirstBytes::of(":"), parseLocalSignalRef},
      {"parseOldPropertyRef", FirstBytes::of("#"), parseOldPropertyRef},
      {"parsePropertyRef", FirstBytes::of("["), parsePropertyRef},
      {"parseVMethodRef", FirstBytes::of("#"), parseVMethodRef},
      {"parseVFuncRef", FirstBytes::of("["), parseVFuncRef},
      {"parseStructFieldRef", FirstBytes::of("#"), parseStructFieldRef},
      {"parseTypeRef", FirstBytes::of("["), parseTypeRef},
      {"parseCTypeRef", FirstBytes::of("#"), parseCTypeRef},
      {"parseConstantRef", FirstBytes::of("%"), parseConstantRef},
      {"parseEnumMemberRef", FirstBytes::of("["), parseEnumMemberRef},
      {"parseParamRef", FirstBytes::of("@"), parseParamRef},
  };
  return table;
}

}  // namespace corvane::doc
