// Symbol references of documentation text written as Haddock: a link to the
// generated name when the C-to-Haskell map knows the reference, else a link
// to the owning type followed by the member as code, else the C name as code.
#pragma once

#include <string>
#include <string_view>

#include "codegen/c_to_haskell_map.h"
#include "codegen/gtk_doc.h"

namespace corvane::doc {

// "@/" + escaped text + "/@": code enclosing emphasis, for names that link
// nowhere.
std::string formatUnresolvedRef(std::string_view text);

// Never empty; never fails.
std::string formatSymbolRef(const codegen::C2HMap& map, std::string_view currentNamespace,
                            const codegen::CRef& ref);

}  // namespace corvane::doc
