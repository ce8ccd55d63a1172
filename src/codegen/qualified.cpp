/*
 * Turns references to GIR entries into text for the module being generated, recording what each
 * reference needs on the CodeGen as it goes. Most helpers build a symbol name, find the entry's
 * module through moduleTreePath, and pass both to qualified. qualified registers the namespace
 * dependency and, unless the target is the current module, records a qualified import and prefixes
 * the import alias. hackageModuleLink only reads the CodeGen and builds a documentation URL.
 */
#include "codegen/qualified.h"

#include <algorithm>

#include "codegen/project_info.h"
#include "codegen/symbol_naming.h"
#include "util/errors.h"
#include "util/text.h"

namespace corvane::codegen {

std::string qualified(CodeGen& cg, const ModulePath& path, const gir::Name& name) {
  // The dependency is registered before the same-module check, so a name from another namespace is
  // recorded even when it is returned bare.
  if (name.namespace_ != cg.config().modName) cg.registerNSDependency(name.namespace_);
  if (path == cg.module().modulePath) return name.name;
  cg.addQualifiedImport(path);
  return qualifiedModuleName(path) + "." + name.name;
}

std::string qualifiedSymbol(CodeGen& cg, std::string_view symbol, const gir::Name& name) {
  const load::API& api = cg.getAPI(gir::TInterface{name});
  const ModulePath path = moduleTreePath(name, api);
  return qualified(cg, path, gir::Name{name.namespace_, std::string(symbol)});
}

std::string classConstraint(CodeGen& cg, const gir::Name& name) { return qualifiedSymbol(cg, "Is" + name.name, name); }

std::string safeCast(CodeGen& cg, const gir::Name& name) {
  return qualifiedSymbol(cg, "to" + util::ucFirst(name.name), name);
}

std::string typeConstraint(CodeGen& cg, const gir::Type& type) {
  if (const auto* iface = type.as<gir::TInterface>()) return classConstraint(cg, iface->name);
  util::fatal("Class constraint for non-interface type: " + util::tshow(type));
}

std::string signalInfoName(CodeGen& cg, const gir::Name& owner, const gir::Signal& signal) {
  const std::string symbol = upperName(owner) + util::ucFirst(signalHaskellName(signal.sigName)) + "SignalInfo";
  return qualifiedSymbol(cg, symbol, owner);
}

gir::Name normalizedAPIName(const load::API& api, const gir::Name& name) {
  // Constants only get their first letter upper-cased, functions keep their name, and every other
  // kind goes through upperName.
  if (api.is<load::APIConst>()) return gir::Name{name.namespace_, util::ucFirst(name.name)};
  if (api.is<load::APIFunction>()) return name;
  return gir::Name{name.namespace_, upperName(name)};
}

std::string qualifiedAPI(CodeGen& cg, const load::API& api, const gir::Name& name) {
  const ModulePath path = moduleTreePath(name, api);
  return qualified(cg, path, normalizedAPIName(api, name));
}

std::string hackageModuleLink(const CodeGen& cg, const gir::Name& name) {
  const load::API& api = cg.findAPIByName(name);
  std::string module = dotModulePath(moduleLocation(name, api));
  // Page names on the index use hyphens, so a dotted module name such as "GI.Foo.Objects.Bar"
  // becomes "GI-Foo-Objects-Bar" before ".html" is added.
  std::replace(module.begin(), module.end(), '.', '-');
  const Config& c = cg.config();
  return packageIndexPage(c.ghcPkgName + "-" + c.ghcPkgVersion) + "/docs/" + module + ".html";
}

}  // namespace corvane::codegen
