// The entry of the documentation parser: GIR documentation text (gtk-doc
// markup with Markdown-like constructs and symbol references) becomes a
// GtkDoc, the list of its tokens. Every text parses: literal text is the last
// alternative. The parse is a pure function of the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "codegen/gtk_doc.h"
#include "doc/doc_rule.h"

namespace corvane::doc {

// The marker goes in front of the text, the token loop runs over all of it,
// the marker is taken out of the first token and adjacent literals are
// merged.
codegen::GtkDoc parseGtkDoc(std::string_view text);

// parseGtkDoc of the text without its leading white space.
codegen::GtkDoc parseStrippedGtkDoc(std::string_view text);

// The same parse with the way of choosing alternatives and the work counter
// of `options` (its depth and outermost text are ignored).
codegen::GtkDoc parseGtkDocWith(std::string_view text, Nesting options);

// Every run of adjacent Literal tokens becomes one Literal of their texts.
// Documents inside tokens are left alone: they were merged by their own parse.
std::vector<codegen::Token> coalesceLiterals(std::vector<codegen::Token> tokens);

// Headers and list items nested deeper than this end the run instead of the
// stack. Real documentation nests three deep at most.
inline constexpr int maxDocumentNesting = 1000;

// Why a parse failed: context labels, outermost first, and a text.
struct DocParseFailure {
  std::vector<std::string> labels;
  std::string text;
};

// At most this many bytes of the input are quoted in a fatal report.
inline constexpr size_t maxQuotedInput = 200;

// Ends the run through terror with "gtk-doc parsing failed with error \""
// the labels joined by " > ", ": " and the text (the text alone without
// labels), "\" on the input \"", the marked text without any U+0098, "\"".
// An input longer than maxQuotedInput bytes is cut to them (at a character
// boundary), followed by " (its first N of M bytes)" after the closing quote.
[[noreturn]] void gtkDocParseFailure(const DocParseFailure& failure, std::string_view markedText);

}  // namespace corvane::doc
