// Items that the GIR gives no usable name (gir/unnamed.h): the parsers leave
// them out of their entries, and the namespace driver writes a comment for
// each in the module where it would have been, the entry's module or, for a
// namespace's function, the Functions module.
#pragma once

#include <string>
#include <vector>

#include "codegen/code_gen.h"
#include "gir/unnamed.h"
#include "load/api.h"

namespace corvane::gen {

// The items the entry's parse left out, in the order they were read; none
// for a kind of entry that has none.
const std::vector<gir::Unnamed>& entryUnnamed(const load::API& api);

// "-- XXX Skipping <item> of <owner>: <reason>", the owner being the entry
// ("record VideoChromaResample", "flags BufferMapHint") or the namespace
// ("namespace GstVideo"): "-- XXX Skipping method gst_video_chroma_resample
// of record VideoChromaResample: its name in the GIR is empty".
void genUnnamedComment(codegen::CodeGen& cg, const std::string& owner, const gir::Unnamed& item);

// The comments of the namespace's unnamed functions, in its Functions
// module; nothing when there are none.
void genUnnamedFunctionComments(codegen::CodeGen& cg, const std::string& namespace_,
                                const std::vector<gir::Unnamed>& functions);

}  // namespace corvane::gen
