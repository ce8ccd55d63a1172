/*
 * Writes the Haskell module of one GIR class in a fixed order: the managed-pointer newtype, its
 * type instances, GValue support, the overloaded method list, then either signal and property code
 * (for classes descending from GObject) or a wrapped-pointer instance built from the class's ref
 * and unref functions, and finally one wrapper per method. The parent chain plus the listed
 * interfaces feed the type-instance step, which returns the GType expression that the GValue
 * instance reuses. Each method is generated under its own error handler, so a failing method
 * leaves a marker and a placeholder instead of ending the module.
 */
#include "gen/types/object_module.h"

#include <string>
#include <vector>

#include "codegen/gobject.h"
#include "codegen/preprocessor_text.h"
#include "codegen/symbol_naming.h"
#include "doc/haddock.h"
#include "gen/types/inheritance.h"
#include "gen/types/managed_ptr.h"
#include "gen/types/method.h"
#include "gen/types/overloading.h"
#include "gen/types/properties.h"
#include "gen/types/signal.h"
#include "gen/types/struct.h"
#include "gen/types/type_init.h"

namespace corvane::gen {

using codegen::CodeGen;
using codegen::CPPOverloading;

namespace {

// An absent C function name becomes the unknown operation rather than an empty named one.
gir::AllocationOp allocationOp(const std::optional<std::string>& function) {
  if (function) return gir::AllocationOpNamed{*function};
  return gir::AllocationOpUnknown{};
}

// The foreign import of a GValue accessor of a non-GObject class.
void valueFunctionImport(CodeGen& cg, const std::string& symbol, const std::string& importName,
                         const std::string& type) {
  // Grouped so the import head and its indented Haskell type are written as one block, e.g. the
  // type "FP.Ptr B.GValue.GValue -> IO (FP.Ptr T)" sits on the line under the head.
  cg.group([&] {
    cg.line("foreign import ccall " + codegen::hsStringLiteral(symbol) + " " + importName + " ::");
    cg.indent([&] { cg.line(type); });
  });
}

}  // namespace

void genObject(CodeGen& cg, const gir::Name& name, const gir::Object& object) {
  const std::string t = codegen::upperName(name);
  // This one test picks between the object path (generic GValue accessors, signals, properties)
  // and the plain-pointer path (the class's own GValue functions, wrapped pointer).
  const bool gobject = codegen::isGObject(cg, gir::TInterface{name});

  doc::writeHaddock(cg, doc::RelativeDocPosition::DocBeforeSymbol, "Memory-managed wrapper type.");
  genManagedPtrNewtype(cg, t);
  cg.exportDecl(t + "(..)");
  doc::addSectionDocumentation(cg, codegen::ToplevelSection{}, object.objDocumentation);

  // The parent chain comes first and the class's interfaces are appended after it, so the type
  // instances see ancestors before interfaces.
  std::vector<gir::Name> parents = instanceTree(cg, name);
  parents.insert(parents.end(), object.objInterfaces.begin(), object.objInterfaces.end());
  const std::string gtype = genObjectTypeInstances(cg, name, object.objTypeInit, parents);

  if (gobject) {
    genGValueInstance(cg, name, gtype, "B.ManagedPtr.newObject", "B.GValue.get_object", "B.GValue.set_object");
  } else if (object.objGetValueFunc && object.objSetValueFunc) {
    // The getter and setter imports get distinct prefixes, so the two foreign imports cannot share
    // a Haskell name even if their C symbols were equal.
    const std::string getter = codegen::foreignImportName("gv_get_", *object.objGetValueFunc);
    const std::string setter = codegen::foreignImportName("gv_set_", *object.objSetValueFunc);
    valueFunctionImport(cg, *object.objGetValueFunc, getter, "FP.Ptr B.GValue.GValue -> IO (FP.Ptr " + t + ")");
    valueFunctionImport(cg, *object.objSetValueFunc, setter,
                        "FP.Ptr B.GValue.GValue -> FP.Ptr " + t + " -> IO ()");
    // Plain pointers are wrapped with newPtr rather than newObject, since these classes are not
    // reference-counted objects of the GObject type system.
    genGValueInstance(cg, name, gtype, "B.ManagedPtr.newPtr", getter, setter);
  } else {
    // Reached when either GValue function is missing; no IsGValue instance is written then.
    cg.line("--- XXX Missing getter and/or setter, so no GValue instance could be generated.");
  }

  cg.cppIf(CPPOverloading{}, [&] {
    // The full list, inherited methods included, is deduplicated before the resolver is built from
    // it.
    std::vector<OwnedMethod> methods = fullObjectMethodList(cg, name, object);
    const std::vector<OwnedMethod> unique = removeDuplicates(cg, false, std::move(methods));
    genMethodList(cg, name, unique);
  });

  if (gobject) {
    for (const gir::Signal& signal : object.objSignals) genSignal(cg, signal, name);
    genObjectProperties(cg, name, object);
    cg.cppIf(CPPOverloading{},
             [&] { genNamespacedPropLabels(cg, name, object.objProperties, object.objMethods); });
    cg.cppIf(CPPOverloading{}, [&] { genObjectSignals(cg, name, object); });
  } else {
    // The first operation is always unknown here; the other two come from the class's ref and
    // unref functions, each unknown when the class names none.
    const gir::AllocationInfo allocation{gir::AllocationOpUnknown{}, allocationOp(object.objRefFunc),
                                         allocationOp(object.objUnrefFunc)};
    cg.group([&] { genWrappedPtr(cg, name, allocation, 0); });
  }

  for (const gir::Method& method : object.objMethods) {
    // The handler runs only for a generation error raised by genMethod; it writes the marker, the
    // error and a placeholder method information so the resolver's row for this method still names
    // an existing type.
    cg.handleCGExc(
        [&](const codegen::CGError& e) {
          cg.commentLine("XXX Could not generate method " + t + "::" + method.methodName.name);
          cg.printCGError(e);
          cg.cppIf(CPPOverloading{}, [&] { genUnsupportedMethodInfo(cg, name, method); });
        },
        [&] { genMethod(cg, name, method); });
  }
}

}  // namespace corvane::gen
