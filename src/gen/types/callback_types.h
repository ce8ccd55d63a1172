// The type declarations every callback type and every signal gets: the
// C-side function type ("C_" + name) with the "wrapper" import that turns a
// Haskell function of that type into a C function pointer ("mk_" + name), and
// the documented Haskell type of the callback with its "no" synonym.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "codegen/code_gen.h"
#include "gir/arg.h"
#include "gir/callable.h"
#include "gir/documentation.h"
#include "marshal/conversion.h"

namespace corvane::gen {

// The export of a callback's or signal's item, under its subsection of the
// signal section.
void exportCallbackSymbol(codegen::CodeGen& cg, const std::string& section, std::string symbol);

// Writes "type C_name =" and the C argument and result types; gives the type's
// name. With an object type (signals) the handler takes a pointer to the
// object first and a user-data pointer last, and the type is not exported.
std::string genCallbackCType(codegen::CodeGen& cg, const std::string& section, const gir::Callable& callable,
                             const std::string& name, const std::optional<std::string>& objectType);

// Writes the "wrapper" import "mk_" + name; exported unless `noExport`.
void genWrapperAllocator(codegen::CodeGen& cg, const std::string& section, const std::string& name, bool noExport);

// Writes the Haskell type of the callback (name, or name + "_WithClosures"
// with the closure arguments) and, unless `noSynonym`, its "no" synonym.
void genHaskellCallbackType(codegen::CodeGen& cg, const std::string& section, const gir::Callable& callable,
                            const std::string& name, marshal::ExposeClosures expose, bool noSynonym,
                            const gir::Documentation& documentation);

// One type line (with its prefix) and its documentation per argument; the
// lists are paired up to the shorter one. An argument passed as the C pointer
// (marshal::passedAsCPointer) has its foreign type.
void callbackHaskellArgs(codegen::CodeGen& cg, const std::vector<std::string>& prefixes,
                         const std::vector<gir::Arg>& args);

}  // namespace corvane::gen
