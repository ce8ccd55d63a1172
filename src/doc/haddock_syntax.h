// The small pieces of Haddock syntax that documentation output is built
// from: escaping of plain text, the link forms of generated names, dotted
// symbol names, and link targets made absolute against a namespace's online
// C documentation.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "codegen/c_to_haskell_map.h"
#include "codegen/gtk_doc.h"

namespace corvane::doc {

// Where a namespace's C documentation lives when the overrides name no
// "C-docs-url" for it: this prefix, the namespace in lower case, "/stable".
inline constexpr std::string_view kDefaultDocsPrefix = "http://docs.gtk.org/";

// A backslash before each of \ / ' ` " @ < and nothing else changed.
std::string escapeHaddock(std::string_view text);

// The documentation base of a namespace: its entry in the overrides' online
// documentation map (exact key, value unchanged), else the default prefix,
// the namespace lower-cased and "/stable".
std::string docBaseURL(const std::map<std::string, std::string>& onlineDocsMap, std::string_view ns);

// "http://..." and "https://..." stay as they are; anything else is relative
// to the base, joined with one "/" unless the base already ends in one.
std::string resolveDocURL(std::string_view target, std::string_view base);

// The Haddock link to a generated name: 'value', t'Type', "Module",
// "Module#anchor" or [label]("Module#anchor"). Fields are not escaped.
std::string formatHyperlink(const codegen::Hyperlink& link);

// "Namespace.name"; a relative name takes the current namespace.
std::string qualifiedDocName(const codegen::DocSymbolName& name, std::string_view currentNamespace);

}  // namespace corvane::doc
