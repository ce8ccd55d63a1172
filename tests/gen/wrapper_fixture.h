// A small loaded namespace "Test" for the wrapper generator tests, with the
// GLib and GObject callback types that destroy notifiers name, builders of
// arguments and callables, and a runner that gives the text an action wrote
// (or the generation error or fatal error it raised).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codegen/code.h"
#include "codegen/code_gen.h"
#include "codegen/module_path.h"
#include "gir/arg.h"
#include "gir/basic_types.h"
#include "gir/callable.h"
#include "load/api.h"
#include "gen/module_fixture.h"
#include "util/errors.h"

namespace corvane::gen::wrapper_testing {

using codegen::APIMap;
using codegen::CodeGen;
using gir::Arg;
using gir::BasicType;
using gir::Callable;
using gir::Direction;
using gir::Name;
using gir::Scope;
using gir::Transfer;
using gir::Type;

// Shorthands for types; iface always names a type in the namespace "Test".
inline Type bt(BasicType b) { return gir::basic(b); }
inline Type iface(const std::string& name) { return gir::interfaceType("Test", name); }
// TCArray takes its fields in this order: zero-terminated flag, fixed size, length-argument index,
// element type; fixedSize defaults to -1.
inline Type cArray(int64_t lengthIndex, Type element, bool zeroTerminated = false, int64_t fixedSize = -1) {
  return gir::TCArray{zeroTerminated, fixedSize, lengthIndex, std::move(element)};
}
inline const Type kInt = gir::basic(BasicType::TInt);
inline const Type kText = gir::basic(BasicType::TUTF8);
inline const Type kPtr = gir::basic(BasicType::TPtr);

inline Arg arg(std::string cname, Type type, Direction direction = Direction::DirectionIn,
               Transfer transfer = Transfer::TransferNothing) {
  // The fields in declaration order are: C name, type, no C type, direction, not nullable, empty
  // docs, invalid scope, closure and destroy indexes of -1, not caller-allocated, not user data,
  // and transfer.
  return Arg{std::move(cname), std::move(type), std::nullopt, direction, false, {},
             Scope::ScopeTypeInvalid, -1, -1, false, false, transfer};
}
// These modifiers take the Arg by value and return the changed copy, so they nest, e.g.
// nullable(callerAllocated(arg("out", kInt))).
inline Arg nullable(Arg a) {
  a.mayBeNull = true;
  return a;
}
inline Arg callerAllocated(Arg a) {
  a.argCallerAllocates = true;
  return a;
}
inline Arg withCType(Arg a, std::string ctype) {
  a.argCType = std::move(ctype);
  return a;
}
// The user-data argument of a callback type.
inline Arg userData(std::string cname = "data") {
  Arg a = arg(std::move(cname), kPtr);
  a.argCallbackUserData = true;
  return a;
}
// A callback argument with its scope and closure and destroy indexes.
inline Arg callbackArg(std::string cname, Type type, Scope scope, int64_t closure = -1, int64_t destroy = -1) {
  Arg a = arg(std::move(cname), std::move(type));
  a.argScope = scope;
  a.argClosure = closure;
  a.argDestroy = destroy;
  return a;
}

// Wraps the module fixture's callable and adds only the throws flag.
inline Callable callable(std::vector<Arg> args, std::optional<Type> result = std::nullopt, bool throws = false) {
  Callable c = module_testing::callable(std::move(args), std::move(result));
  c.callableThrows = throws;
  return c;
}

inline load::API callbackAPI(std::vector<Arg> args, bool throws = false) {
  gir::Callback cb{};
  cb.cbCallable = callable(std::move(args));
  cb.cbCallable.callableThrows = throws;
  return load::APICallback{std::move(cb)};
}

// Only the boxed flag and the size differ from the fixture's record; below, Rect gets 16 bytes and
// Opaque gets 0.
inline load::API structAPI(bool boxed, int64_t size) {
  gir::Struct s = module_testing::record(boxed);
  s.structSize = size;
  return load::APIStruct{std::move(s)};
}

// Each call builds a fresh map holding the GObject roots, a Widget deriving from GObject.Object,
// two structs, callback types (with no arguments, with a user-data argument, or throwing) and the
// notifier types of GLib and GObject.
inline APIMap wrapperAPIs() {
  APIMap apis = module_testing::gobjectRoots();
  apis.emplace(Name{"Test", "Widget"}, load::APIObject{module_testing::object(Name{"GObject", "Object"})});
  apis.emplace(Name{"Test", "Rect"}, structAPI(false, 16));
  apis.emplace(Name{"Test", "Opaque"}, structAPI(false, 0));
  apis.emplace(Name{"Test", "Callback"}, callbackAPI({}));
  apis.emplace(Name{"Test", "ClosureCallback"}, callbackAPI({userData()}));
  apis.emplace(Name{"Test", "ThrowingCallback"}, callbackAPI({}, true));
  apis.emplace(Name{"Test", "OtherNotify"}, callbackAPI({}));
  apis.emplace(Name{"GLib", "DestroyNotify"}, callbackAPI({}));
  apis.emplace(Name{"GObject", "ClosureNotify"}, callbackAPI({}));
  return apis;
}

// run fills both fields: text on every run, error only when a generation error was raised.
struct Outcome {
  std::string text;   // the code written, rendered
  std::string error;  // the generation error's text, or empty
};

// Runs the action in the module Test.Functions.
inline Outcome run(const std::function<void(CodeGen&)>& action) {
  Outcome out;
  // Every call generates into Test.Functions with the Test config, against a fresh wrapperAPIs
  // map.
  const codegen::ModuleInfo m = codegen::genCode(
      module_testing::testConfig("Test"), wrapperAPIs(), codegen::toModulePath("Test.Functions"), [&](CodeGen& cg) {
        // handleCGExc catches a generation error raised by the action and stores its text, so run
        // returns normally and still renders the module below; fatal errors are left to fatalText.
        cg.handleCGExc([&](const codegen::CGError& e) { out.error = codegen::cgErrorText(e); }, action);
      });
  out.text = codegen::codeToText(m.moduleCode);
  return out;
}

inline std::string text(const std::function<void(CodeGen&)>& action) {
  const Outcome o = run(action);
  // EXPECT_EQ rather than ASSERT, so an unexpected error fails the test but the text is still
  // returned for further checks.
  EXPECT_EQ(o.error, "");
  return o.text;
}

// Returns the empty string when the action raised no generation error.
inline std::string errorText(const std::function<void(CodeGen&)>& action) { return run(action).error; }

inline std::string fatalText(const std::function<void(CodeGen&)>& action) {
  // run is called inside the fixture's fatalText, which captures the message of a fatal error
  // raised by the action.
  return module_testing::fatalText([&] { run(action); });
}

}  // namespace corvane::gen::wrapper_testing
