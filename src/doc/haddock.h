// Documentation comments and pragmas of generated code: Haddock comments
// before or after the item they document, deprecation pragmas and the texts
// of documentation sections.
#pragma once

#include <optional>
#include <string_view>

#include "codegen/code_gen.h"
#include "codegen/module_info.h"
#include "doc/haddock_format.h"
#include "gir/arg.h"
#include "gir/callable.h"
#include "gir/documentation.h"

namespace corvane::doc {

// Where a comment stands: before the declaration it documents ("-- |") or
// after the item it documents ("-- ^").
enum class RelativeDocPosition { DocBeforeSymbol, DocAfterSymbol };

// Appends the lines of the text to the module's code: the first as "-- | "
// (or "-- ^ ") and the line, every further one as "-- " and the line. The
// empty text writes nothing; nothing is trimmed.
void writeHaddock(codegen::CodeGen& cg, RelativeDocPosition position, std::string_view text);

// The documentation text rendered, with "/Since: v/" after it when the entry
// has a version; an absent text gives the no-description line.
std::string formatDocumentation(const FormatContext& context, const gir::Documentation& documentation);

// "{-# DEPRECATED name [items] #-}" when the deprecation is present: the
// since-version item, then each line of the message rendered by itself, as a
// list of string literals on one line.
void deprecatedPragma(codegen::CodeGen& cg, std::string_view name,
                      const std::optional<gir::DeprecationInfo>& deprecation);

// The rendered documentation appended to the section's text.
void addSectionDocumentation(codegen::CodeGen& cg, const codegen::HaddockSection& section,
                             const gir::Documentation& documentation);

// The entry's documentation, converted from its GIR markup, as a Haddock
// comment at the position.
void writeDocumentation(codegen::CodeGen& cg, RelativeDocPosition position, const gir::Documentation& documentation);

// The comment after a parameter's type line, from the argument's C name and
// documentation.
void writeArgDocumentation(codegen::CodeGen& cg, const gir::Arg& arg);

// The comment after the result line; `skipReturn` tells whether the result
// is dropped.
void writeReturnDocumentation(codegen::CodeGen& cg, const gir::Callable& callable, bool skipReturn);

}  // namespace corvane::doc
