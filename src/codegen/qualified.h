// References from the module being built to entities of other generated
// modules. Each records the qualified import and the namespace dependency it
// needs and returns the text to write.
#pragma once

#include <string>
#include <string_view>

#include "codegen/code_gen.h"
#include "codegen/module_path.h"
#include "gir/basic_types.h"
#include "gir/signal.h"
#include "load/api.h"

namespace corvane::codegen {

// The name as seen from the module being built: registers the name's
// namespace as a dependency when it is not the one being generated; bare in
// the module at `path` itself, otherwise qualified by the import alias of
// `path` (and the import is recorded).
std::string qualified(CodeGen& cg, const ModulePath& path, const gir::Name& name);

// The symbol as a reference into the module of the loaded entry `name`.
std::string qualifiedSymbol(CodeGen& cg, std::string_view symbol, const gir::Name& name);

// "Is" + the name, qualified by the entry's module.
std::string classConstraint(CodeGen& cg, const gir::Name& name);
// "to" + the name with its first letter upper-cased, qualified likewise.
std::string safeCast(CodeGen& cg, const gir::Name& name);
// The class constraint of an interface type; any other type ends the run.
std::string typeConstraint(CodeGen& cg, const gir::Type& type);
// The information type of one of the entry's signals.
std::string signalInfoName(CodeGen& cg, const gir::Name& owner, const gir::Signal& signal);

// The name by which qualifiedAPI refers to an entry.
gir::Name normalizedAPIName(const load::API& api, const gir::Name& name);
// The entry's normalised name, qualified by its module; no lookup.
std::string qualifiedAPI(CodeGen& cg, const load::API& api, const gir::Name& name);

// The documentation page of the entry's module on the package index, in the
// binding package being generated. Records nothing.
std::string hackageModuleLink(const CodeGen& cg, const gir::Name& name);

}  // namespace corvane::codegen
