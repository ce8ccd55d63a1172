#include "doc/gtk_doc_parser.h"

#include "doc/token_loop.h"
#include "util/errors.h"
#include "util/text.h"

namespace corvane::doc {

using namespace codegen;

namespace {

std::string withoutMarkers(std::string_view text) { return util::replaceAll(text, startOfTextMarker, ""); }

// The token loop over the marked text, with the marker taken out of the
// first token and literals merged; nested documents are still deferred.
std::vector<Token> tokenize(const std::string& marked, const Nesting& nesting) {
  const DocText text(marked, nesting);
  Match loop = parseTokens(text, 0);
  if (loop.end != marked.size()) gtkDocParseFailure({{}, "characters left after the last token"}, marked);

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
  return coalesceLiterals(std::move(tokens));
}

GtkDoc parseNested(std::string marked, const Nesting& nesting);

// Parses a deferred document (see deferredDocument) one level deeper.
void parseDeferred(GtkDoc& doc, const Nesting& outer) {
  if (outer.depth >= maxDocumentNesting)
    gtkDocParseFailure({{}, "documentation nested too deeply"}, outer.outermostMarked);
  Nesting inner = outer;
  ++inner.depth;
  doc = parseNested(std::move(std::get<Literal>(doc.tokens.at(0).v).text), inner);
}

// Parses the deferred documents inside the tokens.
void parseDeferredIn(GtkDoc& doc, const Nesting& nesting) {
  for (auto& token : doc.tokens) {
    if (auto* header = std::get_if<SectionHeader>(&token.v)) parseDeferred(header->title, nesting);
    if (auto* list = std::get_if<UnnumberedList>(&token.v))
      for (auto& item : list->items) parseDeferred(item, nesting);
    if (auto* list = std::get_if<NumberedList>(&token.v))
      for (auto& item : list->items) parseDeferred(item.second, nesting);
  }
}

// A nested document's text is let go once its tokens are read, before the
// documents nested in it are parsed: each of those holds its own part of the
// text, so a deep nesting holds the innermost text once and not per level.
GtkDoc parseNested(std::string marked, const Nesting& nesting) {
  GtkDoc doc{tokenize(marked, nesting)};
  std::string().swap(marked);
  parseDeferredIn(doc, nesting);
  return doc;
}

// The outermost text stays whole for the fatal report.
GtkDoc parseAt(std::string_view text, Nesting nesting) {
  std::string marked(startOfTextMarker);
  marked += text;
  nesting.outermostMarked = marked;
  GtkDoc doc{tokenize(marked, nesting)};
  parseDeferredIn(doc, nesting);
  return doc;
}

}  // namespace

GtkDoc parseGtkDoc(std::string_view text) { return parseAt(text, Nesting{}); }

GtkDoc parseStrippedGtkDoc(std::string_view text) { return parseGtkDoc(stripWhiteSpaceStart(text)); }

GtkDoc parseGtkDocWith(std::string_view text, Nesting options) {
  options.depth = 0;
  return parseAt(text, options);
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
  std::string input = withoutMarkers(markedText);
  std::string cut;
  if (input.size() > maxQuotedInput) {
    size_t keep = maxQuotedInput;
    while (keep > 0 && (static_cast<unsigned char>(input[keep]) & 0xC0) == 0x80) --keep;
    cut = " (its first " + std::to_string(keep) + " of " + std::to_string(input.size()) + " bytes)";
    input.resize(keep);
  }
  util::terror("gtk-doc parsing failed with error \"" + message + "\" on the input \"" + input + "\"" + cut);
}

}  // namespace corvane::doc
