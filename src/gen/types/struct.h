// The memory management of structs and unions: boxed and wrapped-pointer
// instances and zero-initialising constructors.
#pragma once

#include <cstdint>
#include <string>

#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "gir/documentation.h"

namespace corvane::gen {

// The GType import and boxed-type instances of a boxed struct or union.
void genBoxed(codegen::CodeGen& cg, const gir::Name& name, const std::string& typeInit);

// The wrapped-pointer instances of a type that is not boxed.
void genWrappedPtr(codegen::CodeGen& cg, const gir::Name& name, const gir::AllocationInfo& allocation,
                   int64_t size);

// The zero-initialising constructor, when the type can be allocated.
void genZeroStruct(codegen::CodeGen& cg, const gir::Name& name, bool boxed, const gir::AllocationOp& calloc,
                   int64_t size);
void genZeroUnion(codegen::CodeGen& cg, const gir::Name& name, bool boxed, const gir::AllocationOp& calloc,
                  int64_t size);

}  // namespace corvane::gen
