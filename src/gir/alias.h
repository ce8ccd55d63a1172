// The aliases a GIR document declares.
#pragma once

#include <map>
#include <string>

#include "gir/parser.h"
#include "gir/xml.h"

namespace corvane::gir {

// Every alias of every namespace element of the document, keyed by its
// qualified name, mapped to its target type as written (chains of aliases
// are followed only when a type name is resolved). An alias of "none" is an
// untyped pointer. A namespace without a name or an alias that cannot be read
// ends the run.
AliasMap documentListAliases(const Document& document);

// The C typedefs of the document's aliases of pointers to named types, by the
// alias's c:type: the c:type of what each stands for ("MbimProviderArray" is
// "MbimProvider*"). C counts the pointer levels these typedefs hide; the
// aliases of basic types and of untyped pointers are left out. Aliases that
// cannot be read are passed over (documentListAliases reports them).
std::map<std::string, std::string> documentAliasCTypes(const Document& document);

}  // namespace corvane::gir
