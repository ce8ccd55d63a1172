// Parsed documentation rendered as Haddock markup: each token on its own,
// the results joined with nothing in between. Pure; never fails.
#pragma once

#include <string>
#include <string_view>

#include "codegen/c_to_haskell_map.h"
#include "codegen/gtk_doc.h"

namespace corvane::doc {

// What every documentation text is rendered with, passed unchanged to the
// nested renderings (list items, section titles, symbol references).
struct FormatContext {
  const codegen::C2HMap& c2hMap;
  std::string docBase;           // the namespace's online documentation base
  std::string currentNamespace;  // e.g. "Gtk"
};

std::string formatHaddock(const FormatContext& context, const codegen::GtkDoc& doc);
std::string formatToken(const FormatContext& context, const codegen::Token& token);

}  // namespace corvane::doc
