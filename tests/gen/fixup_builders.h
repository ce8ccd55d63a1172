// Small declaration records for the fix-up tests, built on those of the
// module tests: only the fields the fix-ups read are given.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gen/fixups.h"
#include "gir/basic_types.h"
#include "gir/struct.h"
#include "load/api.h"
#include "gen/module_fixture.h"
#include "util/show.h"

namespace corvane::gir {
// Test failures print names in their textual form.
inline void PrintTo(const Name& n, std::ostream* os) { *os << util::tshow(n); }
}  // namespace corvane::gir

namespace corvane::gen::testing {

using gir::Arg;
using gir::BasicType;
using gir::Callable;
using gir::Method;
using gir::MethodType;
using gir::Name;
using gir::Scope;
using gir::Type;

inline const Type kPtr = gir::basic(BasicType::TPtr);
inline const Type kInt = gir::basic(BasicType::TInt);
inline const Type kUtf8 = gir::basic(BasicType::TUTF8);
// An interface type that stands for the callback argument in the closure tests.
inline const Type kCallbackType = gir::interfaceType("GLib", "SourceFunc");

// Each argument is named a, passed in and with transfer nothing; closure and destroy are argument
// indices, and -1 marks none.
inline Arg arg(Type type, Scope scope = Scope::ScopeTypeInvalid, int64_t closure = -1, int64_t destroy = -1) {
  return Arg{"a", std::move(type), std::nullopt, gir::Direction::DirectionIn, false, {}, scope, closure, destroy,
             false, false, gir::Transfer::TransferNothing};
}

using module_testing::callable;

// Fixes the namespace to Test and the C symbol, so only the name, callable and method kind vary
// between tests.
inline Method method(std::string name, Callable c, MethodType type = MethodType::OrdinaryMethod) {
  return module_testing::method(Name{"Test", std::move(name)}, "test_symbol", type, std::move(c));
}

inline gir::Interface interfaceRecord(std::vector<Name> prerequisites = {}) {
  return module_testing::iface(std::move(prerequisites), std::nullopt);
}

// A default-constructed object, with no methods, properties or signals.
inline gir::Object objectRecord() { return gir::Object{}; }

// Starts from the module tests' record and replaces only its fields.
inline gir::Struct structRecord(std::vector<gir::Field> fields = {}) {
  gir::Struct s = module_testing::record();
  s.structFields = std::move(fields);
  return s;
}

inline gir::Union unionRecord(std::vector<gir::Field> fields = {}) {
  gir::Union u = module_testing::unionRecord();
  u.unionFields = std::move(fields);
  return u;
}

inline gir::Callback callbackRecord(Callable c) { return gir::Callback{std::move(c), std::nullopt, {}}; }

// When cb is given, the field carries that inline callback, which the fix-ups extract.
inline gir::Field field(std::string name, Type type, std::optional<gir::Callback> cb = std::nullopt) {
  return gir::Field{std::move(name), true, std::move(type), true, std::move(cb), int64_t{0}, {}, {}, std::nullopt};
}

inline load::API constantAPI() {
  return load::APIConst{gir::Constant{kInt, "1", "TEST_C", {}, std::nullopt}};
}

// A movedTo value marks the function as moved elsewhere.
inline load::API functionAPI(Callable c, std::optional<std::string> movedTo = std::nullopt) {
  return load::APIFunction{gir::Function{"test_fn", std::move(movedTo), std::move(c)}};
}

// The closure and destroy positions of every argument, in order.
inline std::vector<std::pair<int64_t, int64_t>> positions(const Callable& c) {
  std::vector<std::pair<int64_t, int64_t>> out;
  // One pair per argument, closure first, so a whole callable's annotations compare in one
  // expectation.
  for (const Arg& a : c.args) out.emplace_back(a.argClosure, a.argDestroy);
  return out;
}

template <class A>
const auto& as(const load::API& api) {
  // An entry of another kind records a failure and aborts, because the caller expects a reference
  // to the value.
  const A* a = api.as<A>();
  if (!a) {
    ADD_FAILURE() << "entry of another kind";
    std::abort();
  }
  return a->value;
}

}  // namespace corvane::gen::testing
