// Documentation comments and pragmas of generated code: Haddock comments
// before or after the item they document, deprecation pragmas and the texts
// of documentation sections.
#pragma once

#include <optional>
#include <string_view>

#include "codegen/code_gen.h"
#include "codegen/module_info.h"
#include "gir/documentation.h"

namespace corvane::doc {

// Where a comment stands: before the declaration it documents ("-- |") or
// after the item it documents ("-- ^").
enum class RelativeDocPosition { DocBeforeSymbol, DocAfterSymbol };

// Appends the lines of the text to the module's code: the first as "-- | "
// (or "-- ^ ") and the line, every further one as "-- " and the line. The
// empty text writes nothing; nothing is trimmed.
void writeHaddock(codegen::CodeGen& cg, RelativeDocPosition position, std::string_view text);

// The DEPRECATED pragma of the name when the deprecation is present.
// Pending: writes nothing until documentation rendering exists.
void deprecatedPragma(codegen::CodeGen& cg, std::string_view name,
                      const std::optional<gir::DeprecationInfo>& deprecation);

// The rendered documentation appended to the section's text.
// Pending: writes nothing until documentation rendering exists.
void addSectionDocumentation(codegen::CodeGen& cg, const codegen::HaddockSection& section,
                             const gir::Documentation& documentation);

}  // namespace corvane::doc
