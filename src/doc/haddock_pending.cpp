// Documentation writers that need the rendering of GIR documentation markup;
// until it exists they write nothing.
#include "doc/haddock.h"

namespace corvane::doc {

// Will write "{-# DEPRECATED name [...] #-}" with the rendered message.
void deprecatedPragma(codegen::CodeGen&, std::string_view, const std::optional<gir::DeprecationInfo>&) {}

// Will append the rendered documentation to the section's text.
void addSectionDocumentation(codegen::CodeGen&, const codegen::HaddockSection&, const gir::Documentation&) {}

}  // namespace corvane::doc
