// The aliases a GIR document declares.
#pragma once

#include "gir/parser.h"
#include "gir/xml.h"

namespace corvane::gir {

// Every alias of every namespace element of the document, keyed by its
// qualified name, mapped to its target type as written (chains of aliases
// are followed only when a type name is resolved). An alias of "none" is an
// untyped pointer. A namespace without a name or an alias that cannot be read
// ends the run.
AliasMap documentListAliases(const Document& document);

}  // namespace corvane::gir
