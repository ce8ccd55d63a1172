// Documentation writers that need the rendering of GIR documentation markup;
// until it exists they write nothing.
#include "doc/callable_docs.h"

namespace corvane::doc {

// Will write the rendered documentation of the entry.
void writeDocumentation(codegen::CodeGen&, RelativeDocPosition, const gir::Documentation&) {}

// Will write the rendered documentation of the argument.
void writeArgDocumentation(codegen::CodeGen&, const gir::Arg&) {}

// Will write the rendered documentation of the result.
void writeReturnDocumentation(codegen::CodeGen&, const gir::Callable&, bool) {}

}  // namespace corvane::doc
