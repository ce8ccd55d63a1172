/*
 * Builds Shape values and compares a foreign-side shape with a C-side one. Every constructor goes
 * through `make`, which sets only kind, bits and name. `describe` renders a shape recursively into
 * the short text used in messages and tests. `mismatch` checks the class and width of the top
 * value. For two pointers it hands the pointees to `pointeeMismatch`, which walks down while both
 * sides are pointers and reports the depth where they part.
 */
#include "c_check/shapes.h"

#include <utility>

namespace corvane::c_check {

namespace {

Shape make(Kind kind, int bits, std::string name = "") {
  Shape s;
  s.kind = kind;
  s.bits = bits;
  s.name = std::move(name);
  return s;
}

}  // namespace

Shape voidShape() { return make(Kind::Void, 0); }
Shape intShape(int bits) { return make(Kind::Int, bits); }
Shape floatShape() { return make(Kind::Float, 32); }
Shape doubleShape() { return make(Kind::Double, 64); }
Shape functionShape() { return make(Kind::Function, 0); }
Shape opaqueShape() { return make(Kind::Opaque, 0); }
Shape recordShape(std::string name) { return make(Kind::Record, 0, std::move(name)); }
Shape unknownShape(std::string what) { return make(Kind::Unknown, 0, std::move(what)); }

Shape pointerTo(Shape pointee) {
  // Every pointer is 64 bits, so two pointers always pass the width test, and only their pointees
  // can disagree.
  Shape p = make(Kind::Pointer, 64);
  p.pointee.push_back(std::move(pointee));
  return p;
}

std::string describe(const Shape& s) {
  switch (s.kind) {
    case Kind::Void:
      return "void";
    case Kind::Int:
      return "int" + std::to_string(s.bits);
    case Kind::Float:
      return "float";
    case Kind::Double:
      return "double";
    case Kind::Pointer:
      return "ptr(" + describe(s.pointee.at(0)) + ")";
    case Kind::Record:
      return "record " + s.name;
    case Kind::Opaque:
      return "?";
    case Kind::Function: {
      // The result must be set before a function is described: `at(0)` throws `std::out_of_range`
      // on the empty result that `functionShape` leaves.
      std::string out = describe(s.result.at(0)) + " (";
      // Example: a void result, parameters int32 and ptr(void), and variadic set give "void
      // (int32, ptr(void), ...)".
      for (size_t i = 0; i < s.params.size(); ++i) out += (i ? ", " : "") + describe(s.params[i]);
      return out + (s.variadic ? ", ...)" : ")");
    }
    case Kind::Unknown:
      return "unknown type " + s.name;
  }
  // Reached only for a Kind value outside the enumerators.
  return "?";
}

std::string valueClass(const Shape& s) {
  // ptr(int8) and ptr(record X) both give "pointer", so a pass-by-value comparison ignores
  // pointees.
  if (s.kind == Kind::Pointer) return "pointer";
  return describe(s);
}

namespace {

bool isScalar(const Shape& s) { return s.kind == Kind::Int || s.kind == Kind::Float || s.kind == Kind::Double; }

// The pointees of two pointers at the given depth.
std::string pointeeMismatch(const Shape& h, const Shape& c, int depth) {
  // void, (), a type variable: the side does not say what is there.
  if (h.kind == Kind::Opaque || c.kind == Kind::Opaque || h.kind == Kind::Void || c.kind == Kind::Void) return "";
  // Unknown is tested only after opaque and void, so a void pointee still matches an unreadable
  // one.
  if (h.kind == Kind::Unknown || c.kind == Kind::Unknown)
    return "cannot compare " + describe(h) + " with " + describe(c);
  const bool hp = h.kind == Kind::Pointer, cp = c.kind == Kind::Pointer;
  // Example: Ptr (Ptr Data) against GData ** descends to depth 2, where two records meet and yield
  // "". Ptr Data against GData ** stops at depth 1 with "C points to a pointer, Haskell does not".
  if (hp && cp) return pointeeMismatch(h.pointee[0], c.pointee[0], depth + 1);
  const std::string at = "pointer depth " + std::to_string(depth);
  if (hp != cp)
    return at + ": " + (hp ? "Haskell points to a pointer, C does not" : "C points to a pointer, Haskell does not");
  // Only two scalars are compared, so a record pointee agrees with any non-pointer pointee,
  // including a scalar.
  if (isScalar(h) && isScalar(c) && (h.kind != c.kind || h.bits != c.bits))
    return at + ": Haskell points to " + describe(h) + ", C to " + describe(c);
  return "";
}

}  // namespace

std::string mismatch(const Shape& h, const Shape& c) {
  if (h.kind == Kind::Unknown || c.kind == Kind::Unknown)
    return "cannot compare " + describe(h) + " with " + describe(c);
  if (h.kind == Kind::Pointer && c.kind == Kind::Pointer) return pointeeMismatch(h.pointee[0], c.pointee[0], 1);
  // Signedness is not stored, so CUInt (int32) matches a 32-bit enum. Against an 8-byte enum
  // (int64) it gives "class or width".
  if (h.kind != c.kind || h.bits != c.bits) return "class or width";
  return "";
}

}  // namespace corvane::c_check
