#include "gen/types/struct.h"

namespace corvane::gen {

// Will write the type-init import and boxed instances; writes nothing yet.
void genBoxed(codegen::CodeGen&, const gir::Name&, const std::string&) {}

// Will write the wrapped-pointer instances; writes nothing yet.
void genWrappedPtr(codegen::CodeGen&, const gir::Name&, const gir::AllocationInfo&, int64_t) {}

// Will write the zero-initialising constructor; writes nothing yet.
void genZeroStruct(codegen::CodeGen&, const gir::Name&, bool, const gir::AllocationOp&, int64_t) {}
void genZeroUnion(codegen::CodeGen&, const gir::Name&, bool, const gir::AllocationOp&, int64_t) {}

// Will write the field accessors and the attribute list; writes nothing yet.
void genStructOrUnionFields(codegen::CodeGen&, const gir::Name&, const std::vector<gir::Field>&) {}

}  // namespace corvane::gen
