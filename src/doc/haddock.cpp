#include "doc/haddock.h"

#include <string>
#include <vector>

#include "codegen/code.h"
#include "codegen/preprocessor_text.h"
#include "codegen/symbol_naming.h"
#include "doc/gtk_doc_parser.h"
#include "doc/haddock_format.h"
#include "doc/haddock_syntax.h"

namespace corvane::doc {

namespace {

constexpr std::string_view kNoDescription = "/No description available in the introspection data./";
constexpr std::string_view kThrowsNote = "/(Can throw 'Data.GI.Base.GError.GError')/";

// The formatting context of the namespace being generated, read afresh at
// every call.
FormatContext contextOf(const codegen::CodeGen& cg) {
  const codegen::Config& config = cg.config();
  return FormatContext{cg.getC2HMap(), docBaseURL(config.overrides.onlineDocsMap, config.modName), config.modName};
}

std::string render(const FormatContext& context, std::string_view text) {
  return formatHaddock(context, parseGtkDoc(text));
}

}  // namespace

void writeHaddock(codegen::CodeGen& cg, RelativeDocPosition position, std::string_view text) {
  // Only the first line takes the opening marker: "-- | " before a symbol, "-- ^ " after it. Every
  // later line begins with "-- ".
  const char* opening = position == RelativeDocPosition::DocBeforeSymbol ? "-- | " : "-- ^ ";
  cg.commentLines(codegen::textLines(text), opening, "-- ");
}

std::string formatDocumentation(const FormatContext& context, const gir::Documentation& documentation) {
  // The since note follows a blank line and is added to the no-description placeholder as well.
  const std::string since = documentation.sinceVersion ? "\n\n/Since: " + *documentation.sinceVersion + "/" : "";
  if (!documentation.rawDocText) return std::string(kNoDescription) + since;
  return render(context, *documentation.rawDocText) + since;
}

void writeDocumentation(codegen::CodeGen& cg, RelativeDocPosition position, const gir::Documentation& documentation) {
  writeHaddock(cg, position, formatDocumentation(contextOf(cg), documentation));
}

void addSectionDocumentation(codegen::CodeGen& cg, const codegen::HaddockSection& section,
                             const gir::Documentation& documentation) {
  cg.addSectionFormattedDocs(section, formatDocumentation(contextOf(cg), documentation));
}

void deprecatedPragma(codegen::CodeGen& cg, std::string_view name,
                      const std::optional<gir::DeprecationInfo>& deprecation) {
  if (!deprecation) return;
  const FormatContext context = contextOf(cg);
  std::vector<std::string> items;
  if (deprecation->deprecatedSinceVersion) items.push_back("(Since version " + *deprecation->deprecatedSinceVersion + ")");
  if (deprecation->deprecationMessage)
    for (const std::string& line : codegen::textLines(*deprecation->deprecationMessage))
      items.push_back(render(context, line));
  std::string list = "[";
  // Items are joined by bare commas, so two items give ["a","b"], each written by hsStringLiteral.
  for (size_t i = 0; i < items.size(); ++i) list += (i ? "," : "") + codegen::hsStringLiteral(items[i]);
  list += "]";
  cg.line("{-# DEPRECATED " + std::string(name) + " " + list + " #-}");
}

void writeReturnDocumentation(codegen::CodeGen& cg, const gir::Callable& callable, bool skipReturn) {
  const FormatContext context = contextOf(cg);
  // If the result is skipped or has no documentation, only the throws note is left. When that note
  // is empty too, nothing is written.
  const std::string throwsNote = callable.callableThrows ? std::string(kThrowsNote) : "";
  std::string text = throwsNote;
  if (!skipReturn && callable.returnDocumentation.rawDocText) {
    // With a documented result "x" of a throwing callable, the text is "__Returns:__ x" followed
    // by a space and the throws note.
    text = "__Returns:__ " + render(context, *callable.returnDocumentation.rawDocText);
    if (callable.callableThrows) text += " " + throwsNote;
  }
  if (!text.empty()) writeHaddock(cg, RelativeDocPosition::DocAfterSymbol, text);
}

void writeArgDocumentation(codegen::CodeGen& cg, const gir::Arg& arg) {
  // An argument without documentation gets no comment.
  if (!arg.argDoc.rawDocText) return;
  // The argument's C name passes through lowerSymbol and is shown italic and code-marked before
  // the rendered text.
  const std::string text = "/@" + codegen::lowerSymbol(arg.argCName) + "@/: " + render(contextOf(cg), *arg.argDoc.rawDocText);
  writeHaddock(cg, RelativeDocPosition::DocAfterSymbol, text);
}

}  // namespace corvane::doc
