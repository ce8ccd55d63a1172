// Minimal declaration records for tests: only the fields the code-generation
// core reads are given; the rest take empty values. Also the text of a fatal
// error that an action raises.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/fatal_text.h"
#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "load/api.h"
#include "util/errors.h"

namespace corvane::test_support {

namespace gir = corvane::gir;
namespace load = corvane::load;

inline gir::Name nm(std::string ns, std::string name) { return gir::Name{std::move(ns), std::move(name)}; }

// Every method built here is an ordinary method; its remaining two fields are left empty.
inline gir::Method method(gir::Name name, std::string symbol) {
  return gir::Method{std::move(name), std::move(symbol), gir::MethodType::OrdinaryMethod, std::nullopt, {}};
}

// The signal gets no parameters and no return value, and its flag is false.
inline gir::Signal signal(std::string name) { return gir::Signal{std::move(name), {}, std::nullopt, false, {}}; }

// Every property built here is typed TInt with transfer-nothing; its other optional fields are
// empty.
inline gir::Property property(std::string name) {
  return gir::Property{std::move(name), gir::basic(gir::BasicType::TInt), {}, std::nullopt, std::nullopt,
                       std::nullopt, std::nullopt, gir::Transfer::TransferNothing, {}, std::nullopt};
}

// Every field defaults to empty, so a test names only what it needs with designated initializers,
// as in `object({.ctype = "GtkWidget"})`.
struct ObjectSpec {
  std::optional<gir::Name> parent = {};
  std::optional<std::string> ctype = {};
  std::vector<gir::Method> methods = {};
  std::vector<gir::Signal> signals = {};
  std::vector<gir::Property> properties = {};
};

// The spec's fields are moved onto a value-initialised gir::Object, so each field the spec does
// not cover keeps its default.
inline load::API object(ObjectSpec s) {
  gir::Object o{};
  o.objParent = std::move(s.parent);
  o.objCType = std::move(s.ctype);
  o.objMethods = std::move(s.methods);
  o.objSignals = std::move(s.signals);
  o.objProperties = std::move(s.properties);
  return load::APIObject{std::move(o)};
}

struct InterfaceSpec {
  std::vector<gir::Name> prerequisites = {};
  std::optional<std::string> ctype = {};
  std::vector<gir::Method> methods = {};
  std::vector<gir::Signal> signals = {};
  std::vector<gir::Property> properties = {};
};

// The interface gets no type-init value, no documentation and unknown allocation info; only
// prerequisites, C type and members come from the spec.
inline load::API interface(InterfaceSpec s) {
  return load::APIInterface{gir::Interface{std::nullopt, std::move(s.ctype), {}, std::move(s.prerequisites),
                                           std::move(s.properties), std::move(s.signals), std::move(s.methods),
                                           gir::unknownAllocationInfo(), std::nullopt}};
}

inline load::API structAPI(std::optional<std::string> ctype, std::vector<gir::Method> methods = {}) {
  // The struct is given size 0, no fields and unknown allocation info; only the C type and methods
  // vary.
  return load::APIStruct{gir::Struct{false, gir::unknownAllocationInfo(), std::nullopt, std::move(ctype), int64_t{0},
                                     std::nullopt, false, false, {}, std::move(methods), std::nullopt, {}}};
}

inline load::API unionAPI(std::optional<std::string> ctype, std::vector<gir::Method> methods = {}) {
  return load::APIUnion{gir::Union{false, gir::unknownAllocationInfo(), {}, int64_t{0}, std::nullopt, {},
                                   std::move(methods), std::move(ctype), std::nullopt}};
}

inline load::API constant(std::string ctype) {
  return load::APIConst{gir::Constant{gir::basic(gir::BasicType::TInt), "1", std::move(ctype), {}, std::nullopt}};
}

inline load::API function(std::string symbol) {
  return load::APIFunction{gir::Function{std::move(symbol), std::nullopt, {}}};
}

inline load::API callback(std::optional<std::string> ctype) {
  return load::APICallback{gir::Callback{{}, std::move(ctype), {}}};
}

// Members as (name, C identifier).
inline gir::Enumeration enumeration(std::string ctype, std::vector<std::pair<std::string, std::string>> members) {
  gir::Enumeration e{};
  e.enumCType = std::move(ctype);
  int64_t value = 0;
  // Values are numbered 0, 1, 2… in the order given: {{"FILL", "GTK_ALIGN_FILL"}, {"fill",
  // "GTK_ALIGN_FILL2"}} gives values 0 and 1. Each member's last field is empty.
  for (auto& [name, cid] : members) e.enumMembers.push_back({std::move(name), value++, std::move(cid), {}});
  return e;
}

inline load::API enumAPI(std::string ctype, std::vector<std::pair<std::string, std::string>> members) {
  return load::APIEnum{enumeration(std::move(ctype), std::move(members))};
}

inline load::API flagsAPI(std::string ctype, std::vector<std::pair<std::string, std::string>> members) {
  // Flags wrap the same enumeration record, so they differ from enums only in the API variant.
  return load::APIFlags{gir::Flags{enumeration(std::move(ctype), std::move(members))}};
}

using corvane::test_common::fatalText;

// Version and package fields are fixed, so tests vary only the namespace.
inline codegen::Config config(std::string ns) {
  codegen::Config c;
  c.modName = std::move(ns);
  c.modVersion = "1.0";
  c.ghcPkgName = "gi-test";
  c.ghcPkgVersion = "1.2.3";
  return c;
}

}  // namespace corvane::test_support
