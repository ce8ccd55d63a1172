/*
 * Writes the module body of a struct or a union along one shared path. genStruct and genUnion copy
 * the parts they read into a RecordParts made of references, and they pass in the zero-constructor
 * writer that matches their kind. genRecordModule then writes, in a fixed order: the managed
 * newtype and its export, the type's documentation, the boxed or wrapped-pointer instances, the
 * zero constructor, the fields, the methods, and finally the overloaded method list.
 */
#include "gen/types/struct_module.h"

#include <optional>
#include <string>
#include <vector>

#include "codegen/symbol_naming.h"
#include "doc/haddock.h"
#include "gen/types/managed_ptr.h"
#include "gen/types/method.h"
#include "gen/types/overloading.h"
#include "gen/types/struct.h"
#include "gen/types/struct_fields.h"
#include "util/errors.h"

namespace corvane::gen {

using codegen::CodeGen;

namespace {

// The fields of a struct or union that their modules read.
struct RecordParts {
  // RecordParts holds references into the struct or union, so it must not outlive it.
  bool boxed;
  const gir::AllocationInfo& allocation;
  const std::optional<std::string>& typeInit;
  int64_t size;
  const std::vector<gir::Field>& fields;
  const std::vector<gir::Method>& methods;
  const gir::Documentation& documentation;
};

using ZeroGenerator = void (*)(CodeGen&, const gir::Name&, bool, const gir::AllocationOp&, int64_t);

void genRecordModule(CodeGen& cg, const gir::Name& name, const RecordParts& parts, ZeroGenerator genZero) {
  const std::string t = codegen::upperName(name);
  doc::writeHaddock(cg, doc::RelativeDocPosition::DocBeforeSymbol, "Memory-managed wrapper type.");
  genManagedPtrNewtype(cg, t);
  cg.exportDecl(t + "(..)");
  doc::addSectionDocumentation(cg, codegen::ToplevelSection{}, parts.documentation);

  if (parts.boxed) {
    if (!parts.typeInit) util::fatal("Boxed type without a type-init function: " + name.namespace_ + "." + name.name);
    genBoxed(cg, name, *parts.typeInit);
  } else {
    genWrappedPtr(cg, name, parts.allocation, parts.size);
  }
  // This calls whichever of genZeroStruct and genZeroUnion the caller passed in.
  genZero(cg, name, parts.boxed, parts.allocation.allocCalloc, parts.size);
  genStructOrUnionFields(cg, name, parts.fields);

  std::vector<OwnedMethod> generated;
  for (const gir::Method& method : parts.methods) {
    // A method whose symbol isNamespaceFunctionSymbol accepts is neither generated nor listed
    // here.
    if (isNamespaceFunctionSymbol(cg, method.methodSymbol)) continue;
    const bool ok = cg.handleCGExc(
        [&](const codegen::CGError& e) {
          cg.commentLine("XXX Could not generate method " + t + "::" + method.methodName.name);
          cg.printCGError(e);
          return false;
        },
        [&] {
          genMethod(cg, name, method);
          return true;
        });
    // Only methods generated without error enter the overloaded method list, so the list names no
    // method that failed.
    if (ok) generated.emplace_back(name, method);
  }
  // The method list goes inside the overloading guard, after every method has been tried.
  cg.cppIf(codegen::CPPOverloading{}, [&] { genMethodList(cg, name, generated); });
}

}  // namespace

void genStruct(CodeGen& cg, const gir::Name& name, const gir::Struct& s) {
  const RecordParts parts{s.structIsBoxed.get(), s.structAllocationInfo, s.structTypeInit, s.structSize.get(),
                          s.structFields,        s.structMethods,        s.structDocumentation};
  genRecordModule(cg, name, parts, genZeroStruct);
}

void genUnion(CodeGen& cg, const gir::Name& name, const gir::Union& u) {
  const RecordParts parts{u.unionIsBoxed, u.unionAllocationInfo, u.unionTypeInit,      u.unionSize.get(),
                          u.unionFields,  u.unionMethods,        u.unionDocumentation};
  genRecordModule(cg, name, parts, genZeroUnion);
}

}  // namespace corvane::gen
