#include "doc/symbol_refs.h"

namespace corvane::doc {

using namespace codegen;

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
  return false;
}

std::optional<NameRun> nameRun(const DocText& text, size_t pos, NameClass cls) {
  const size_t end = text.runEnd(pos, [cls](unsigned char c) { return inNameClass(cls, c); });
  if (end == pos) return std::nullopt;
  return NameRun{text.slice(pos, end), end};
}

Outcome parseOldFunctionRef(const DocText& text, size_t pos) {
  const auto name = nameRun(text, pos, NameClass::CIdentifier);
  if (!name) return std::nullopt;
  if (text.startsAt(name->end, "()")) return matched(SymbolRef{OldFunctionRef{std::string(name->name)}}, name->end + 2);
  return matched(Literal{std::string(name->name)}, name->end);
}

namespace {

FirstBytes firstOfClass(NameClass cls) {
  return FirstBytes::matching([cls](unsigned char c) { return inNameClass(cls, c); });
}

}  // namespace

std::span<const Alternative> symbolReferenceAlternatives() {
  static const Alternative table[] = {
      {"parseOldFunctionRef", firstOfClass(NameClass::CIdentifier), parseOldFunctionRef},
  };
  return table;
}

}  // namespace corvane::doc
