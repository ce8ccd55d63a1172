// Documentation writers that need the rendering of GIR documentation markup;
// until it exists they write nothing.
#include "doc/haddock.h"

namespace corvane::doc {

// Will write "{-# DEPRECATED name [...] #-}" with the rendered message.
void deprecatedPragma(codegen::CodeGen&, std::string_view, const std::optional<gir::DeprecationInfo>&) {}

// Will append the rendered documentation to the section's text.
void addSectionDocumentation(codegen::CodeGen&, const codegen::HaddockSection&, const gir::Documentation&) {}

// Will write the rendered documentation of the entry.
void writeDocumentation(codegen::CodeGen&, RelativeDocPosition, const gir::Documentation&) {}

// Will write the rendered documentation of the argument.
void writeArgDocumentation(codegen::CodeGen&, const gir::Arg&) {}

// Will write the rendered documentation of the result.
void writeReturnDocumentation(codegen::CodeGen&, const gir::Callable&, bool) {}

}  // namespace corvane::doc
