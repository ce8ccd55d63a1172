#include "doc/gtk_doc_parser.h"

#include "doc/token_loop.h"
#include "util/errors.h"
#include "util/text.h"

namespace corvane::doc {

using namespace codegen;

namespace {

std::string withoutMarkers(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const size_t marker = text.find(startOfTextMarker, pos);
    const size_t end = marker == std::string_view::npos ? text.size() : marker;
    out.append(text.substr(pos, end - pos));
    pos = marker == std::string_view::npos ? end : marker + startOfTextMarker.size();
  }
  return out;
}

// `marked` must outlive the parse: nested documents point into it.
GtkDoc parseMarked(const std::string& marked, Nesting nesting) {
  if (nesting.depth == 0) nesting.outermostMarked = marked;
  const DocText text(marked, nesting);
  Match loop = parseTokens(text, 0);
  if (loop.end != marked.size())
    gtkDocParseFailure({{}, "characters left after the last token"}, marked);

  auto& tokens = loop.tokens;
  if (!tokens.empty()) {
    if (const auto* first = tokens.front().as<Literal>()) {
      if (first->text == startOfTextMarker) {
        tokens.erase(tokens.begin());
      } else {
        tokens.front() = Literal{withoutMarkers(first->text)};
      }
    }
  }
  return GtkDoc{coalesceLiterals(std::move(tokens))};
}

GtkDoc parseAt(std::string_view text, Nesting nesting) {
  std::string marked(startOfTextMarker);
  marked += text;
  return parseMarked(marked, nesting);
}

Nesting deeper(const DocText& outer) {
  Nesting n = outer.nesting();
  if (n.depth >= maxDocumentNesting)
    gtkDocParseFailure({{}, "documentation nested too deeply"}, n.outermostMarked);
  ++n.depth;
  return n;
}

}  // namespace

GtkDoc parseGtkDoc(std::string_view text) { return parseAt(text, Nesting{}); }

GtkDoc parseStrippedGtkDoc(std::string_view text) { return parseGtkDoc(stripWhiteSpaceStart(text)); }

GtkDoc parseGtkDocWith(std::string_view text, Nesting options) {
  options.depth = 0;
  return parseAt(text, options);
}

GtkDoc parseNestedGtkDoc(const DocText& outer, std::string_view text) { return parseAt(text, deeper(outer)); }

GtkDoc parseNestedStrippedGtkDoc(const DocText& outer, std::string_view text) {
  return parseAt(stripWhiteSpaceStart(text), deeper(outer));
}

std::vector<Token> coalesceLiterals(std::vector<Token> tokens) {
  std::vector<Token> out;
  out.reserve(tokens.size());
  for (auto& token : tokens) {
    const auto* literal = token.as<Literal>();
    auto* last = out.empty() ? nullptr : std::get_if<Literal>(&out.back().v);
    if (literal && last) {
      last->text += literal->text;
    } else {
      out.push_back(std::move(token));
    }
  }
  return out;
}

void gtkDocParseFailure(const DocParseFailure& failure, std::string_view markedText) {
  const std::string message =
      failure.labels.empty() ? failure.text : util::joinWith(" > ", failure.labels) + ": " + failure.text;
  util::terror("gtk-doc parsing failed with error \"" + message + "\" on the input \"" + withoutMarkers(markedText) +
               "\"");
}

}  // namespace corvane::doc
