// What the C check compares on both sides of a foreign call or a field: the
// class and width of a value (void, an integer of 8 to 64 bits, float,
// double, a pointer) and, for a pointer, what it points to, as far as the
// side shows it.
#pragma once

#include <string>
#include <vector>

namespace corvane::c_check {

enum class Kind {
  Void,
  Int,       // `bits` wide
  Float,     // 32 bits
  Double,    // 64 bits
  Pointer,   // `pointee` holds what it points to
  Record,    // a struct or union (by value, or as a pointee)
  Opaque,    // a pointee the side does not show: void, a type variable, ()
  Function,  // a C function type: `params`, `result`
  Unknown,   // a type the check cannot read; `name` says which
};

struct Shape {
  Kind kind = Kind::Unknown;
  int bits = 0;
  std::string name;            // a record's name, or what an unknown type was
  std::vector<Shape> pointee;  // one element for a pointer
  std::vector<Shape> params;   // a function's parameters
  std::vector<Shape> result;   // a function's result (one element)
  bool variadic = false;       // a function with "..."
};

Shape voidShape();
Shape intShape(int bits);
Shape pointerTo(Shape pointee);
Shape opaqueShape();
Shape recordShape(std::string name);
Shape unknownShape(std::string what);
Shape floatShape();
Shape doubleShape();
Shape functionShape();  // no parameters yet, no result yet

// The short form used in messages: "void", "int32", "float", "double",
// "ptr(int8)", "ptr(ptr(record GError))", "ptr(?)" for an opaque pointee.
std::string describe(const Shape& s);

// The class and width of a value passed or returned: pointers are all one
// class, whatever they point to.
std::string valueClass(const Shape& s);

// Why two value shapes disagree, or "" when they agree: class and width
// compared (signedness is not a shape), then pointer depth: both sides are
// descended while both are pointers; an opaque (or void) pointee on either side ends
// the descent as a match; a pointer against a non-pointer is a mismatch; two
// scalar pointees must have the same class and width; a record pointee
// agrees with any non-pointer pointee.
std::string mismatch(const Shape& haskell, const Shape& c);

}  // namespace corvane::c_check
