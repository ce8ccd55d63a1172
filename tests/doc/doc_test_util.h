// Shorthands for documentation parser tests: token builders and the textual
// form of a parse, so that a mismatch prints readable tokens.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "codegen/gtk_doc.h"
#include "doc/gtk_doc_parser.h"
#include "util/show.h"

namespace corvane::doc::test {

using codegen::GtkDoc;
using codegen::Token;

inline Token L(std::string text) { return codegen::Literal{std::move(text)}; }
inline GtkDoc D(std::vector<Token> tokens) { return GtkDoc{std::move(tokens)}; }
inline Token UL(std::vector<GtkDoc> items) { return codegen::UnnumberedList{std::move(items)}; }
inline Token Header(int64_t level, std::vector<Token> title) { return codegen::SectionHeader{level, D(std::move(title))}; }
inline Token Code(std::optional<std::string> language, std::string code) {
  std::optional<codegen::Language> l;
  if (language) l = codegen::Language{*language};
  return codegen::CodeBlock{l, std::move(code)};
}
inline Token Fn(std::string name) { return codegen::SymbolRef{codegen::OldFunctionRef{std::move(name)}}; }

inline std::string parsed(std::string_view text) { return util::tshow(parseGtkDoc(text)); }
inline std::string shown(std::vector<Token> tokens) { return util::tshow(D(std::move(tokens))); }

// A text and the tokens it must parse into.
struct Case {
  std::string input;
  std::vector<Token> expected;
};

inline void expectParses(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(util::tshow(c.input));
    EXPECT_EQ(parsed(c.input), shown(c.expected));
  }
}

// Whether no document, at any depth, holds two Literals in a row, nor (when
// `markerFree`) a U+0098 in its first token. A U+0098 of the input itself
// may join the first token when literals merge.
inline bool wellFormed(const GtkDoc& doc, bool markerFree = true) {
  for (size_t i = 0; i < doc.tokens.size(); ++i) {
    const Token& t = doc.tokens[i];
    if (i > 0 && t.is<codegen::Literal>() && doc.tokens[i - 1].is<codegen::Literal>()) return false;
    if (markerFree && i == 0 && t.is<codegen::Literal>() &&
        t.as<codegen::Literal>()->text.find("\xC2\x98") != std::string::npos)
      return false;
    if (const auto* h = t.as<codegen::SectionHeader>(); h && !wellFormed(h->title, markerFree)) return false;
    if (const auto* u = t.as<codegen::UnnumberedList>())
      for (const auto& item : u->items)
        if (!wellFormed(item, markerFree)) return false;
    if (const auto* n = t.as<codegen::NumberedList>())
      for (const auto& item : n->items)
        if (!wellFormed(item.second, markerFree)) return false;
  }
  return true;
}

}  // namespace corvane::doc::test
