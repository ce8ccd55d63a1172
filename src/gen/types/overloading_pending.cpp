// Until overloading support is generated, the method lists are empty and the
// generators write nothing.
#include "gen/types/overloading.h"

namespace corvane::gen {

// Will collect the methods along the parent chain and the listed
// interfaces; gives the empty list yet.
std::vector<OwnedMethod> fullObjectMethodList(codegen::CodeGen&, const gir::Name&, const gir::Object&) { return {}; }

// Will collect the interface's methods and those of its prerequisites; gives
// the empty list yet.
std::vector<OwnedMethod> fullInterfaceMethodList(codegen::CodeGen&, const gir::Name&, const gir::Interface&) {
  return {};
}

// Will keep the first method of each name; gives the empty list yet.
std::vector<OwnedMethod> removeDuplicates(codegen::CodeGen&, bool, std::vector<OwnedMethod>) { return {}; }

// Will write the method-resolution type family and labels; writes nothing yet.
void genMethodList(codegen::CodeGen&, const gir::Name&, const std::vector<OwnedMethod>&) {}

// Will write the method's information instances; writes nothing yet.
void genMethodInfo(codegen::CodeGen&, const gir::Name&, const gir::Method&) {}

// Will write the unsupported-method placeholder; writes nothing yet.
void genUnsupportedMethodInfo(codegen::CodeGen&, const gir::Name&, const gir::Method&) {}

// Will write the object's signal list; writes nothing yet.
void genObjectSignals(codegen::CodeGen&, const gir::Name&, const gir::Object&) {}

// Will write the interface's signal list; writes nothing yet.
void genInterfaceSignals(codegen::CodeGen&, const gir::Name&, const gir::Interface&) {}

}  // namespace corvane::gen
