// Typelib completion: fills in what only the compiled typelibs know about the
// parsed declarations (interface prerequisites, struct boxedness, struct and
// union sizes and field offsets, and whether C symbols resolve).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gir/basic_types.h"
#include "load/api.h"
#include "load/c_type_values.h"
#include "load/typelib.h"

namespace corvane::load {

// Namespace name to the typelib required for it.
using TypelibMap = std::map<std::string, Typelib>;
// C type name to the entry declaring it, over all loaded namespaces.
using CTypeMap = std::map<std::string, gir::Name>;
// Finds the entry that declares a C type name.
using CTypeLookup = std::function<std::optional<gir::Name>(const std::string&)>;
using APIEntry = std::pair<gir::Name, API>;

// Pass 1: an interface gets its prerequisites from GObject (none without a
// type-init function). Other entries are returned unchanged.
APIEntry fixInterfacePrerequisites(const TypelibMap& typelibs, const CTypeLookup& lookupCType, APIEntry entry);

// Pass 2: a struct gets its boxedness, size and field offsets; a field the
// typelib lays out as a pointer is one. A field the typelib does not list
// gets an offset whose reading ends the run. A struct whose layout the
// typelib cannot give (bit fields, C99 bools, pointers the typelib embeds or
// nested members, listed in the shapes, or such a record held by value or in
// a fixed-size array) takes its size and all its offsets from its C layout
// (see girStructBitFieldLayout): an unknown size is 0, and a field whose
// offset is unknown is marked fieldOffsetUnknown.
APIEntry fixStructLayout(const TypelibMap& typelibs, RecordCLayouts& layouts, APIEntry entry);

// Pass 3: a union gets its size and field offsets, as in pass 2.
APIEntry fixUnionLayout(RecordCLayouts& layouts, APIEntry entry);

// The shapes of the structs and unions of the namespaces, with the types
// their fields' c:types name by value.
RecordCShapes recordCShapes(const GIRInfo& main, const std::vector<GIRInfo>& dependencies,
                            const CTypeValues& values);

// Pass 4: functions and the methods of objects, interfaces, structs and unions
// learn whether their C symbols resolve in their namespace's typelib; in
// verbose mode each that does not is reported as a warning.
APIEntry fixSymbolResolvability(const TypelibMap& typelibs, bool verbose, APIEntry entry);

// Runs `pass` over every entry of the main namespace, then of each dependency.
void applyCompletionPass(GIRInfo& main, std::vector<GIRInfo>& dependencies,
                         const std::function<APIEntry(APIEntry)>& pass);

// The c:type reading of load/c_type_values.h over every entry (with the
// typedefs of the documents' aliases, gir::documentAliasCTypes), then passes
// 2 to 4, in order.
void completeLayoutsAndSymbols(const TypelibMap& typelibs, bool verbose, GIRInfo& main,
                               std::vector<GIRInfo>& dependencies, std::map<std::string, std::string> aliasCTypes);

// The whole completion: passes 1 to 4 over the main namespace and then each
// dependency.
std::pair<GIRInfo, std::vector<GIRInfo>> fixupGIRInfo(const TypelibMap& typelibs, const CTypeMap& cTypes,
                                                      bool verbose, GIRInfo main, std::vector<GIRInfo> dependencies);

}  // namespace corvane::load
