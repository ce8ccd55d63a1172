/*
 * Renders parsed documentation tokens as Haddock markup. formatHaddock joins the rendering of each
 * token, and formatToken hands each token to TokenWriter, which chooses the form by the token's
 * variant. List items and section titles are nested documents, so they recurse into formatHaddock
 * with the same context. Link and image addresses are resolved against the context's documentation
 * base, and symbol references go to formatSymbolRef with the context's map and namespace.
 */
#include "doc/haddock_format.h"

#include "codegen/code.h"
#include "doc/doc_rule.h"
#include "doc/haddock_syntax.h"
#include "doc/symbol_ref_format.h"
#include "util/text.h"
#include "util/utf8.h"

namespace corvane::doc {

using namespace codegen;

namespace {

// Prefixes each line given by textLines with ">" and ends it with a line feed, which is Haddock's
// bird-track code block form.
std::string birdTracks(std::string_view code) {
  std::string out;
  for (const std::string& line : textLines(code)) out += ">" + line + "\n";
  return out;
}

// The item's lines, each stripped and indented, then the whole stripped, so
// the first line follows the bullet or label directly.
std::string indentedItem(const FormatContext& context, const GtkDoc& item, const std::string& indent) {
  std::string body;
  for (const std::string& line : textLines(formatHaddock(context, item)))
    body += indent + std::string(stripWhiteSpaceStart(line)) + "\n";
  // Stripping the joined body removes only the first line's indentation: item lines "x" and "y"
  // with indent "  " give "  x\n  y\n", which becomes "x\n  y\n".
  return std::string(stripWhiteSpaceStart(body));
}

// A backslash goes before each ">" so that a link or image name cannot close the surrounding
// "<...>" or "<<...>>" early.
std::string escapeGreater(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '>') out += '\\';
    out += c;
  }
  return out;
}

struct TokenWriter {
  const FormatContext& context;

  // Each "**" becomes "__" before escaping, and escapeHaddock leaves underscores alone.
  std::string operator()(const Literal& t) const { return escapeHaddock(util::replaceAll(t.text, "**", "__")); }
  std::string operator()(const Comment&) const { return ""; }
  std::string operator()(const Verbatim& t) const { return "@" + escapeHaddock(t.text) + "@"; }
  std::string operator()(const CodeBlock& t) const {
    // A block without a language is preceded by a line feed, a line holding only a tab and another
    // line feed; a block with a language gets a "=== /name code/" header line instead.
    if (!t.language) return "\n\t\n" + birdTracks(t.code);
    return "\n=== /" + t.language->name + " code/\n" + birdTracks(t.code);
  }
  std::string operator()(const ExternalLink& t) const {
    return "<" + resolveDocURL(t.link.linkAddress, context.docBase) + " " + escapeGreater(t.link.linkName) + ">";
  }
  std::string operator()(const Image& t) const {
    const std::string target = resolveDocURL(t.link.linkAddress, context.docBase);
    const std::string name = escapeGreater(t.link.linkName);
    return name.empty() ? "<<" + target + ">>" : "<<" + target + " " + name + ">>";
  }
  std::string operator()(const UnnumberedList& t) const {
    std::string out;
    for (const GtkDoc& item : t.items) out += "* " + indentedItem(context, item, "  ");
    return out;
  }
  std::string operator()(const NumberedList& t) const {
    std::string out;
    for (const auto& [label, item] : t.items) {
      // Continuation lines line up after the label and ". ": label "12" gives two code points plus
      // two, so four spaces. Each numbered item also ends with an extra line feed.
      const std::string indent(util::codePointCount(label) + 2, ' ');
      out += label + ". " + indentedItem(context, item, indent) + "\n";
    }
    return out;
  }
  std::string operator()(const SectionHeader& t) const {
    // Level 2 gives "== title\n", while a level of zero or less gives no marks, only the space and
    // the title.
    const std::string marks(t.level > 0 ? static_cast<size_t>(t.level) : 0, '=');
    return marks + " " + formatHaddock(context, t.title) + "\n";
  }
  std::string operator()(const SymbolRef& t) const {
    return formatSymbolRef(context.c2hMap, context.currentNamespace, t.ref);
  }
};

}  // namespace

std::string formatToken(const FormatContext& context, const Token& token) {
  return std::visit(TokenWriter{context}, token.v);
}

// The renderings are joined with no separator, so an empty token list gives the empty string.
std::string formatHaddock(const FormatContext& context, const GtkDoc& doc) {
  std::string out;
  for (const Token& token : doc.tokens) out += formatToken(context, token);
  return out;
}

}  // namespace corvane::doc
