#include "gen/types/interface_module.h"

#include <algorithm>
#include <string>

#include "codegen/gobject.h"
#include "codegen/qualified.h"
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
#include "util/errors.h"

namespace corvane::gen {

using codegen::CodeGen;
using codegen::CPPOverloading;
using doc::RelativeDocPosition;

// e.g. prerequisites [X, Y], where X descends through [Base, GObject.Object] and Y from
// GObject.Object, give [X, Base, GObject.Object, Y]. Prerequisites that are not GObjects are
// skipped, together with their ancestors.
std::vector<gir::Name> interfaceParents(const CodeGen& cg, const std::vector<gir::Name>& prerequisites) {
  std::vector<gir::Name> parents;
  auto add = [&](const gir::Name& n) {
    if (std::find(parents.begin(), parents.end(), n) == parents.end()) parents.push_back(n);
  };
  for (const gir::Name& prerequisite : prerequisites) {
    if (!codegen::nameIsGObject(cg, prerequisite)) continue;
    add(prerequisite);
    for (const gir::Name& ancestor : instanceTree(cg, prerequisite)) add(ancestor);
  }
  return parents;
}

namespace {

void genGObjectInterface(CodeGen& cg, const gir::Name& name, const gir::Interface& iface) {
  const std::vector<gir::Name> parents = interfaceParents(cg, iface.ifPrerequisites.get());
  // A GObject interface without a type-init function ends the run.
  if (!iface.ifTypeInit) util::fatal("GObject derived interface without a type!");
  // The parents feed the type instances, and the returned GType expression feeds the GValue
  // instance.
  const std::string gtype = genObjectTypeInstances(cg, name, *iface.ifTypeInit, parents);
  genGValueInstance(cg, name, gtype, "B.ManagedPtr.newObject", "B.GValue.get_object", "B.GValue.set_object");
  genInterfaceProperties(cg, name, iface);
  cg.cppIf(CPPOverloading{}, [&] { genNamespacedPropLabels(cg, name, iface.ifProperties, iface.ifMethods); });
}

void genPlainInterface(CodeGen& cg, const gir::Name& name, const std::string& t, const gir::Interface& iface) {
  cg.group([&] {
    const std::string isClass = codegen::classConstraint(cg, name);
    cg.exportDecl(isClass);
    doc::writeHaddock(cg, RelativeDocPosition::DocBeforeSymbol, "Type class for types which implement t'" + t + "'.");
    const std::string context = "(ManagedPtrNewtype o, O.IsDescendantOf " + t + " o)";
    // The class and its catch-all instance share one context, so every type meeting it is an
    // instance.
    cg.bline("class " + context + " => " + isClass + " o");
    cg.bline("instance " + context + " => " + isClass + " o");
    genWrappedPtr(cg, name, iface.ifAllocationInfo, 0);
    // For a non-GObject interface, properties are only marked by a comment.
    if (!iface.ifProperties.empty()) {
      cg.group([&] { cg.comment("XXX Skipping property generation for non-GObject interface"); });
    }
  });
}

}  // namespace

void genInterface(CodeGen& cg, const gir::Name& name, const gir::Interface& iface) {
  const std::string t = codegen::upperName(name);
  cg.commentLine("interface " + t + " ");
  doc::writeHaddock(cg, RelativeDocPosition::DocBeforeSymbol, "Memory-managed wrapper type.");
  doc::deprecatedPragma(cg, t, iface.ifDeprecated);
  genManagedPtrNewtype(cg, t);
  cg.exportDecl(t + "(..)");
  doc::addSectionDocumentation(cg, codegen::ToplevelSection{}, iface.ifDocumentation);

  if (codegen::apiIsGObject(cg, name, load::APIInterface{iface})) {
    genGObjectInterface(cg, name, iface);
  } else {
    genPlainInterface(cg, name, t, iface);
  }

  cg.cppIf(CPPOverloading{}, [&] {
    std::vector<OwnedMethod> methods = fullInterfaceMethodList(cg, name, iface);
    const std::vector<OwnedMethod> unique = removeDuplicates(cg, false, std::move(methods));
    genMethodList(cg, name, unique);
  });

  for (const gir::Method& method : iface.ifMethods) {
    // Methods whose symbol is a namespace-level function symbol get no wrapper here.
    if (isNamespaceFunctionSymbol(cg, method.methodSymbol)) continue;
    cg.handleCGExc(
        [&](const codegen::CGError& e) {
          cg.comment("XXX Could not generate method " + t + "::" + method.methodName.name);
          cg.printCGError(e);
          // Under overloading, a failed method still gets an unsupported-method info, written
          // after its error.
          cg.cppIf(CPPOverloading{}, [&] { genUnsupportedMethodInfo(cg, name, method); });
        },
        [&] { genMethod(cg, name, method); });
  }

  for (const gir::Signal& signal : iface.ifSignals) {
    cg.handleCGExc(
        [&](const codegen::CGError& e) {
          cg.commentLine("XXX Could not generate signal " + t + "::" + signal.sigName);
          cg.printCGError(e);
        },
        [&] { genSignal(cg, signal, name); });
  }

  cg.cppIf(CPPOverloading{}, [&] { genInterfaceSignals(cg, name, iface); });
}

}  // namespace corvane::gen
