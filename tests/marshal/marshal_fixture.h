// A small loaded namespace "Test" (with GObject.Object) covering every kind of
// entry the marshalling rules tell apart, a code generator over it, and
// helpers to read what a rule wrote or raised.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../codegen/api_builders.h"
#include "codegen/code.h"
#include "codegen/code_gen.h"
#include "marshal/conversion.h"

namespace corvane::test_support {

namespace marshal = corvane::marshal;

// The three transfers, short.
constexpr gir::Transfer None = gir::Transfer::TransferNothing;
// Short names for the transfers, so that table rows fit on one line.
constexpr gir::Transfer Container = gir::Transfer::TransferContainer;
constexpr gir::Transfer Full = gir::Transfer::TransferEverything;

// Starts from structAPI's default struct and overrides whether it is boxed and its byte size. A
// size of 0 is what the rules report as "unknown size".
inline load::API sizedStruct(bool boxed, int64_t size) {
  gir::Struct s = structAPI(std::nullopt).as<load::APIStruct>()->value;
  s.structIsBoxed = boxed;
  s.structSize = size;
  return load::APIStruct{std::move(s)};
}

// The union version of sizedStruct, with the same meaning for size 0.
inline load::API sizedUnion(bool boxed, int64_t size) {
  gir::Union u = unionAPI(std::nullopt).as<load::APIUnion>()->value;
  u.unionIsBoxed = boxed;
  u.unionSize = size;
  return load::APIUnion{std::move(u)};
}

// The fixed fields fill the positions of gir::Arg in declaration order, so a change to that
// struct's field order must be reflected here.
inline gir::Arg arg(std::string cname, gir::Type type, gir::Direction direction = gir::Direction::DirectionIn,
                    gir::Transfer transfer = gir::Transfer::TransferNothing, bool callerAllocates = false) {
  return gir::Arg{
      std::move(cname), std::move(type), std::nullopt, direction, false, {}, gir::Scope::ScopeTypeInvalid, -1, -1,
      callerAllocates,  false,           transfer};
}

// A class structure of Test.Widget, forced visible or not.
inline load::API classStruct(bool forceVisible) {
  // Ties the struct to Test.Widget through gtypeStructFor, so it reads as that widget's class
  // structure.
  gir::Struct s = structAPI(std::nullopt).as<load::APIStruct>()->value;
  s.gtypeStructFor = nm("Test", "Widget");
  s.structForceVisible = forceVisible;
  return load::APIStruct{std::move(s)};
}

// Only the callable's arguments and throws flag are set; everything else stays value-initialized.
inline load::API callbackWith(std::vector<gir::Arg> args, bool throws = false) {
  gir::Callback cb{};
  cb.cbCallable.args = std::move(args);
  cb.cbCallable.callableThrows = throws;
  return load::APICallback{std::move(cb)};
}

// All interface types in these tests live in the "Test" namespace.
inline gir::Type iface(const std::string& name) { return gir::interfaceType("Test", name); }
inline gir::Type bt(gir::BasicType b) { return gir::basic(b); }
// A value of -1 for fixedSize or lengthIndex means none; typeLabel shows only non-negative values.
inline gir::Type cArray(bool zeroTerminated, int64_t fixedSize, int64_t lengthIndex, gir::Type element) {
  return gir::TCArray{zeroTerminated, fixedSize, lengthIndex, std::move(element)};
}
inline gir::Type glist(gir::Type e) { return gir::TGList{std::move(e)}; }
inline gir::Type gslist(gir::Type e) { return gir::TGSList{std::move(e)}; }
inline gir::Type ghash(gir::Type k, gir::Type v) { return gir::TGHash{std::move(k), std::move(v)}; }

// A short one-line form of a type, for the names of table rows: basic types by
// their name, interfaces as "Namespace.Name", containers with their elements
// in parentheses.
inline std::string typeLabel(const gir::Type& t) {
  // Labels a one-element container by recursing on the element.
  const auto of = [](const char* container, const gir::Type& element) {
    return std::string(container) + " (" + typeLabel(element) + ")";
  };
  if (const auto* b = t.as<gir::TBasicType>()) return gir::basicTypeName(b->type);
  if (const auto* i = t.as<gir::TInterface>()) return i->name.namespace_ + "." + i->name.name;
  // For example, a zero-terminated array with -1 for both sizes gets "TCArray zero-terminated (" +
  // element label + ")".
  if (const auto* a = t.as<gir::TCArray>())
    return std::string("TCArray") + (a->zeroTerminated ? " zero-terminated" : "") +
           (a->fixedSize >= 0 ? " fixed " + std::to_string(a->fixedSize) : "") +
           (a->lengthIndex >= 0 ? " length " + std::to_string(a->lengthIndex) : "") + " (" +
           typeLabel(*a->elementType) + ")";
  if (const auto* a = t.as<gir::TGArray>()) return of("TGArray", *a->elementType);
  if (const auto* a = t.as<gir::TPtrArray>()) return of("TPtrArray", *a->elementType);
  if (const auto* l = t.as<gir::TGList>()) return of("TGList", *l->elementType);
  if (const auto* l = t.as<gir::TGSList>()) return of("TGSList", *l->elementType);
  // Key label in the first pair of parentheses, value label in the second.
  if (const auto* h = t.as<gir::TGHash>()) return of("TGHash", *h->keyType) + " (" + typeLabel(*h->valueType) + ")";
  // A closure without a callback type is just "TGClosure".
  if (const auto* c = t.as<gir::TGClosure>()) return c->closureType ? of("TGClosure", **c->closureType) : "TGClosure";
  if (t.is<gir::TError>()) return "TError";
  if (t.is<gir::TVariant>()) return "TVariant";
  if (t.is<gir::TGValue>()) return "TGValue";
  if (t.is<gir::TParamSpec>()) return "TParamSpec";
  // Any type not matched above is labelled TByteArray.
  return "TByteArray";
}

// The same with a transfer, for rows that convert values.
inline std::string typeLabel(const gir::Type& t, gir::Transfer transfer) {
  // The transfer name follows after a comma.
  return typeLabel(t) + ", " + gir::transferName(transfer);
}

// Builds the map of every entry the rules look up, keyed by name, with entries chosen to tell the
// rule cases apart.
inline codegen::APIMap marshalAPIs() {
  gir::Arg userData = arg("data", bt(gir::BasicType::TPtr));
  // Marks this argument as the callback's user data.
  userData.argCallbackUserData = true;
  gir::Arg withClosure = arg("func", iface("Callback"));
  withClosure.argClosure = 1;
  gir::Enumeration negative = enumeration("TestSigned", {{"a", "A"}, {"b", "B"}, {"c", "C"}});
  // Gives the third member the value -1, making TestSigned signed.
  negative.enumMembers[2].enumMemberValue = -1;
  // Flags with a value past 32 bits, and an enumeration whose values span
  // both signs past them: C makes them 8 bytes.
  gir::Enumeration wide = enumeration("TestWide", {{"low", "LOW"}, {"high", "HIGH"}});
  // 1 << 40 = 1099511627776 does not fit in 32 bits, so the storage is set to 8 bytes.
  wide.enumMembers[1].enumMemberValue = int64_t{1} << 40;
  wide.enumStorageBytes = 8;
  gir::Enumeration wideSigned = enumeration("TestWideSigned", {{"low", "LOW"}, {"high", "HIGH"}});
  wideSigned.enumMembers[0].enumMemberValue = -1;
  // -1 and 1 << 31 = 2147483648 fit neither a signed 32-bit value (maximum 2147483647) nor an
  // unsigned one (no -1), hence 8 bytes.
  wideSigned.enumMembers[1].enumMemberValue = int64_t{1} << 31;
  wideSigned.enumStorageBytes = 8;
  // The struct and union sizes here are the byte counts seen in the packing and unpacking rows:
  // Boxed 32, Rect 16, BoxedUnion 24. Opaque, OpaqueBoxed and OpaqueUnion have size 0.
  return {
      {nm("Test", "Wide"), load::APIFlags{gir::Flags{wide}}},
      {nm("Test", "WideSigned"), load::APIEnum{wideSigned}},
      {nm("GObject", "Object"), object({})},
      {nm("Test", "Widget"), object({.parent = nm("GObject", "Object")})},
      {nm("Test", "Plain"), object({})},
      {nm("Test", "Iface"), interface({.prerequisites = {nm("GObject", "Object")}})},
      {nm("Test", "PlainIface"), interface({})},
      {nm("Test", "Boxed"), sizedStruct(true, 32)},
      {nm("Test", "Rect"), sizedStruct(false, 16)},
      {nm("Test", "Opaque"), sizedStruct(false, 0)},
      {nm("Test", "OpaqueBoxed"), sizedStruct(true, 0)},
      {nm("Test", "WidgetClass"), classStruct(false)},
      {nm("Test", "ShownClass"), classStruct(true)},
      {nm("Test", "WidgetPrivate"), sizedStruct(false, 8)},
      {nm("Test", "BoxedUnion"), sizedUnion(true, 24)},
      {nm("Test", "PlainUnion"), sizedUnion(false, 16)},
      {nm("Test", "OpaqueUnion"), sizedUnion(false, 0)},
      {nm("Test", "Color"), enumAPI("TestColor", {{"red", "RED"}, {"green", "GREEN"}})},
      {nm("Test", "Signed"), load::APIEnum{negative}},
      {nm("Test", "Mode"), flagsAPI("TestMode", {{"one", "ONE"}})},
      {nm("Test", "Callback"), callbackWith({})},
      {nm("Test", "ClosureCallback"), callbackWith({withClosure})},
      {nm("Test", "DataCallback"), callbackWith({userData})},
      {nm("Test", "ThrowingCallback"), callbackWith({}, true)},
      {nm("Test", "answer"), constant("TEST_ANSWER")},
      {nm("Test", "init"), function("test_init")},
  };
}

// The text of a generation error raised by f, or "(none)".
inline std::string cgErrorText(const std::function<void()>& f) {
  // Only CGError is caught; any other exception propagates and fails the test.
  try {
    f();
  } catch (const codegen::CGError& e) {
    return codegen::cgErrorText(e);
  }
  // A call that was expected to fail but returned shows up as a mismatch against "(none)".
  return "(none)";
}

// gtest builds a new fixture for each test, so each test starts with an empty module in cg.
class MarshalTest : public ::testing::Test {
 protected:
  // cfg is declared before cg, so it is initialized first and is ready when cg is constructed from
  // it.
  codegen::CodeGenConfig cfg = codegen::makeCodeGenConfig(config("Test"), marshalAPIs());
  // Rules called with cg write into and import into the module Test.Objects.Button; written()
  // reads its code.
  codegen::CodeGen cg{cfg, codegen::toModulePath("Test.Objects.Button")};

  // The code written so far, rendered.
  std::string written() const { return codegen::codeToText(cg.module().moduleCode); }

  // The conversion rendered on the variable in a fresh module: the lines and
  // the final name after "=> ".
  std::string render(const marshal::Conversion& c, const std::string& var = "x") {
    // Renders in a separate generator, so a conversion built with cg can be rendered without its
    // lines appearing in written().
    codegen::CodeGen fresh{cfg, codegen::toModulePath("Test.Objects.Button")};
    const std::string result = marshal::genConversion(fresh, var, c);
    // The rendered text includes a newline after each line, so "=> " and the final name always
    // start on a line of their own.
    return codegen::codeToText(fresh.module().moduleCode) + "=> " + result;
  }
};

}  // namespace corvane::test_support
