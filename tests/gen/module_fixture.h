// Small API entries and runners for the module generator tests: records carry
// only what the generators read, and each generator runs in the module of
// the entry it writes, so that names defined there stay unqualified.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/fatal_text.h"
#include "codegen/code.h"
#include "codegen/code_gen.h"
#include "codegen/symbol_naming.h"
#include "gir/basic_types.h"
#include "load/api.h"
#include "util/errors.h"

namespace corvane::gen::module_testing {

using codegen::APIMap;
using codegen::CodeGen;
using codegen::ModuleInfo;
using gir::Name;

inline Name nm(std::string ns, std::string name) { return Name{std::move(ns), std::move(name)}; }

inline gir::Callable callable(std::vector<gir::Arg> args = {}, std::optional<gir::Type> result = std::nullopt) {
  return gir::Callable{std::move(result), false, gir::Transfer::TransferNothing, {}, std::move(args), false, false,
                       std::nullopt, {}, true};
}

inline gir::Method method(Name name, std::string symbol, gir::MethodType type = gir::MethodType::OrdinaryMethod,
                          gir::Callable c = callable()) {
  return gir::Method{std::move(name), std::move(symbol), type, std::nullopt, std::move(c)};
}

// The method with a C symbol that its typelib does not resolve: its wrapper
// fails with a generation error.
inline gir::Method unresolvable(gir::Method m) {
  m.methodCallable.callableResolvable = false;
  return m;
}

// The comment that the failure of an unresolvable symbol leaves.
inline std::string unresolvedComment(const std::string& symbol, const std::string& ns) {
  return "-- Bad introspection data: Could not resolve the symbol \u201c" + symbol + "\u201d in the \u201c" + ns +
         "\u201d namespace, ignoring.\n";
}

inline gir::Object object(std::optional<Name> parent, std::string typeInit = "test_get_type") {
  gir::Object o{};
  o.objParent = std::move(parent);
  o.objTypeInit = std::move(typeInit);
  return o;
}

inline gir::Interface iface(std::vector<Name> prerequisites, std::optional<std::string> typeInit = "test_iface_get_type") {
  return gir::Interface{std::move(typeInit), std::nullopt, {}, std::move(prerequisites), {}, {}, {},
                        gir::unknownAllocationInfo(), std::nullopt};
}

inline gir::Struct record(bool boxed = false, std::optional<std::string> typeInit = std::nullopt) {
  return gir::Struct{boxed, gir::unknownAllocationInfo(), std::move(typeInit), std::nullopt, int64_t{16},
                     std::nullopt, false, false, {}, {}, std::nullopt, {}};
}

inline gir::Union unionRecord() {
  return gir::Union{false, gir::unknownAllocationInfo(), {}, int64_t{8}, std::nullopt, {}, {}, std::nullopt,
                    std::nullopt};
}

inline gir::Function function(std::string symbol, std::optional<std::string> movedTo = std::nullopt) {
  return gir::Function{std::move(symbol), std::move(movedTo), callable()};
}

// GObject.Object and GObject.InitiallyUnowned, the roots most tests need.
inline APIMap gobjectRoots() {
  APIMap apis;
  apis.emplace(nm("GObject", "Object"), load::APIObject{object(std::nullopt, "g_object_get_type")});
  apis.emplace(nm("GObject", "InitiallyUnowned"),
               load::APIObject{object(nm("GObject", "Object"), "g_initially_unowned_get_type")});
  return apis;
}

inline codegen::Config testConfig(std::string ns = "Test") {
  codegen::Config c;
  c.modName = std::move(ns);
  c.modVersion = "1.0";
  c.ghcPkgName = "gi-test";
  c.ghcPkgVersion = "1.0";
  return c;
}

// Runs the action in the module of the loaded entry `name`.
inline ModuleInfo genIn(const APIMap& apis, const Name& name, const std::function<void(CodeGen&)>& action) {
  const auto it = apis.find(name);
  if (it == apis.end()) ADD_FAILURE() << "entry not loaded";
  return codegen::genCode(testConfig(name.namespace_), apis, codegen::moduleTreePath(name, it->second), action);
}

inline std::string text(const ModuleInfo& m) { return codegen::codeToText(m.moduleCode); }
inline std::string bootText(const ModuleInfo& m) { return codegen::codeToText(m.bootCode); }

// The symbols of the module's exports, in order.
inline std::vector<std::string> exportSymbols(const ModuleInfo& m) {
  std::vector<std::string> out;
  for (const auto& e : m.moduleExports) out.push_back(e.exportSymbol);
  return out;
}

using corvane::test_common::fatalText;

// The zero-filled constructor of type t whose body allocates with `body`,
// with its Constructible instance.
inline std::string zeroConstructorText(const std::string& t, const std::string& body) {
  return "-- | Construct a t'" + t + "' struct initialized to zero.\n"
         "newZero" + t + " :: MonadIO m => m " + t + "\n"
         "newZero" + t + " = liftIO $ " + body + "\n"
         "\n"
         "instance tag ~ 'AttrSet => Constructible " + t + " tag where\n"
         "    new _ attrs = do\n"
         "        o <- newZero" + t + "\n"
         "        GI.Attributes.set o attrs\n"
         "        return o\n"
         "\n"
         "\n";
}

inline bool contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

}  // namespace corvane::gen::module_testing
