// The namespace module driver: turns the API entries of one namespace into
// its whole module tree.
#pragma once

#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "load/api.h"

namespace corvane::gen {

// The fixed-up views of the APIs that generation works with: the callbacks
// held in the fields of the main namespace's structs as entries of their own,
// and every loaded and main entry passed through applyAPIFixups and
// fixCTypes. On a name
// clash with a field callback, the fixed entry wins.
struct FixedAPIs {
  codegen::APIMap fieldCallbacks;
  codegen::APIMap loaded;
  codegen::APIMap main;
};

FixedAPIs fixedAPIs(const codegen::APIMap& loaded, const codegen::APIMap& main);

// Types that the runtime library provides itself; no module is generated
// for them.
bool isRuntimeProvided(const gir::Name& name);

// Writes the top module's import and re-export of Data.GI.Base, then, with
// the fixed loaded APIs in place of the loaded ones and the callbacks they
// leave out known (leftOutCallbacks), generates every fixed main entry in
// ascending name order into its submodule; an entry whose Haskell name an
// earlier one has (entryNameClashes) leaves only a comment, in the earlier
// one's module. The comments of the namespace's functions left out for want
// of a name (`unnamedFunctions`) go into its Functions module. A generation
// error that an entry's generator lets escape ends the walk and is passed on.
void genModule(codegen::CodeGen& cg, const codegen::APIMap& apis,
               const std::vector<gir::Unnamed>& unnamedFunctions = {});

// One step of the walk: runtime-provided types, ignored structs and moved
// functions skipped, moved methods and duplicated flags members dropped,
// struct field callbacks typed, fields and methods whose Haskell name an
// earlier field or method has left out with a comment (dropClashingFields,
// dropClashingMethods), the items its parse left out for want of a name
// commented (genUnnamedComment), and the entry generated inside the submodule
// of its kind.
void genAPIModule(codegen::CodeGen& cg, const gir::Name& name, const load::API& api);

// The generator of the entry's kind, run in the current module; an ignored
// struct writes nothing.
void genAPI(codegen::CodeGen& cg, const gir::Name& name, const load::API& api);

}  // namespace corvane::gen
