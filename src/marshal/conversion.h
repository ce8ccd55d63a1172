// The conversion language. A value conversion of generated code is first
// built as data, a chain of steps (apply a function, run an action, map over a
// list or over one side of a list of pairs, bind a literal, continue inside a
// bracketing lambda), and then rendered on a variable name by genConversion,
// which appends one line per step and returns the variable that finally holds
// the converted value:
//
//   Conversion c = then(mapC(P{"realToFrac"}), apply(M{"packStorableArray"}));
//   std::string v = genConversion(cg, "arg", c);
//   // let arg' = map realToFrac arg
//   // arg'' <- packStorableArray arg'
//   // v == "arg''"
//
// A program is the chain of its steps followed by an end value; every step's
// rest is the steps after it. The programs of the system end in Unit; the
// sequencing operations are nonetheless defined for any end value.
//
// Beside the language live the small types that marshalling shares with its
// callers: FFIPtrType, TypeAllocInfo and ExposeClosures.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "codegen/code_gen.h"
#include "util/show.h"

namespace corvane::marshal {

// ---- Constructors: how one step converts a value ------------------------------

// A pure function, applied with a "let" line.
struct P {
  std::string fn;
  bool operator==(const P&) const = default;
  std::strong_ordering operator<=>(const P&) const = default;
};
// An action, run with a bind arrow.
struct M {
  std::string fn;
  bool operator==(const M&) const = default;
  std::strong_ordering operator<=>(const M&) const = default;
};
// No conversion.
struct Id {
  bool operator==(const Id&) const = default;
  std::strong_ordering operator<=>(const Id&) const = default;
};

struct Constructor {
  using Variant = std::variant<P, M, Id>;
  Variant v;

  Constructor(P p) : v(std::move(p)) {}
  Constructor(M m) : v(std::move(m)) {}
  Constructor(Id i) : v(i) {}
  // A plain text stands for P of that text.
  Constructor(std::string text) : v(P{std::move(text)}) {}
  Constructor(const char* text) : v(P{text}) {}

  template <class A>
  bool is() const {
    return std::holds_alternative<A>(v);
  }
  template <class A>
  const A* as() const {
    return std::get_if<A>(&v);
  }

  bool operator==(const Constructor&) const = default;
  std::strong_ordering operator<=>(const Constructor&) const = default;
};

// Over what a mapped step maps: every element of a list, or the first or
// second component of every pair of a list of pairs.
enum class Map { Map, MapFirst, MapSecond };

// ---- Steps ----------------------------------------------------------------------

struct Apply {
  Constructor constructor;
  bool operator==(const Apply&) const = default;
  std::strong_ordering operator<=>(const Apply&) const = default;
};
// Passes the value to a converter taking a continuation; the rest of the
// program runs inside that continuation.
struct LambdaConvert {
  std::string converter;
  bool operator==(const LambdaConvert&) const = default;
  std::strong_ordering operator<=>(const LambdaConvert&) const = default;
};
struct MapC {
  Map map;
  Constructor constructor;
  bool operator==(const MapC&) const = default;
  std::strong_ordering operator<=>(const MapC&) const = default;
};
// Binds the variable to an expression that ignores the current value.
struct Literal {
  Constructor constructor;
  bool operator==(const Literal&) const = default;
  std::strong_ordering operator<=>(const Literal&) const = default;
};

using FExpr = std::variant<Apply, LambdaConvert, MapC, Literal>;

// ---- Programs ---------------------------------------------------------------------

// The end value of the system's programs.
struct Unit {
  bool operator==(const Unit&) const = default;
  std::strong_ordering operator<=>(const Unit&) const = default;
};

// A chain of steps and its end value.
template <class R = Unit>
struct Free {
  std::vector<FExpr> steps;
  R result{};
  bool operator==(const Free&) const = default;
};

using Conversion = Free<Unit>;

// The program without steps that ends in r.
template <class R>
Free<R> pure(R r) {
  return Free<R>{{}, std::move(r)};
}

// One-step programs ending in Unit.
Conversion singleStep(FExpr step);
Conversion apply(Constructor c);
Conversion literal(Constructor c);
Conversion mapC(Constructor c);  // over every element (Map)
Conversion mapC(Map m, Constructor c);
Conversion lambdaConvert(std::string converter);

// The same steps, the end value mapped by f.
template <class R, class F>
auto fmap(F&& f, Free<R> p) -> Free<std::decay_t<std::invoke_result_t<F&, R&&>>> {
  return {std::move(p.steps), std::forward<F>(f)(std::move(p.result))};
}

// p continued with k: the steps of p, then those of k applied to p's end.
template <class R, class K>
auto bind(Free<R> p, K&& k) -> std::decay_t<std::invoke_result_t<K&, R&&>> {
  auto q = std::forward<K>(k)(std::move(p.result));
  p.steps.insert(p.steps.end(), std::make_move_iterator(q.steps.begin()), std::make_move_iterator(q.steps.end()));
  q.steps = std::move(p.steps);
  return q;
}

// The steps of each program in turn; the end of the last.
template <class R>
Free<R> then(Free<R> p) {
  return p;
}
template <class R, class S, class... Rest>
auto then(Free<R> p, Free<S> q, Rest... rest) {
  return then(bind(std::move(p), [&](R&&) { return std::move(q); }), std::move(rest)...);
}

// Combines the ends of two programs; the steps of the first come first.
template <class F, class A, class B>
auto liftA2(F&& f, Free<A> pa, Free<B> pb) -> Free<std::decay_t<std::invoke_result_t<F&, A&&, B&&>>> {
  return bind(std::move(pa), [&](A&& a) {
    return fmap([&](B&& b) { return std::forward<F>(f)(std::move(a), std::move(b)); }, std::move(pb));
  });
}

// pf's end applied to px's end.
template <class F, class A>
auto ap(Free<F> pf, Free<A> px) {
  return liftA2([](F&& f, A&& a) { return std::move(f)(std::move(a)); }, std::move(pf), std::move(px));
}

// Both programs' steps; the end of the first.
template <class A, class B>
Free<A> thenKeepFirst(Free<A> pa, Free<B> pb) {
  return liftA2([](A&& a, B&&) { return std::move(a); }, std::move(pa), std::move(pb));
}

// ---- Rendering --------------------------------------------------------------------

// Appends the lines of the steps applied to the variable and returns the
// variable that holds the converted value. Never fails.
std::string genConversionSteps(codegen::CodeGen& cg, std::string name, const std::vector<FExpr>& steps);

template <class R>
std::string genConversion(codegen::CodeGen& cg, std::string name, const Free<R>& program) {
  return genConversionSteps(cg, std::move(name), program.steps);
}

// Runs the generator of a program, then renders it on the variable. A
// generation error of the generator propagates and nothing is appended.
template <class G>
std::string convert(codegen::CodeGen& cg, std::string name, G&& generator) {
  const auto program = codegen::detail::invokeAction(generator, cg);
  return genConversion(cg, std::move(name), program);
}

// ---- Shared small types -----------------------------------------------------------

// The foreign value of a type is a data pointer or a function pointer.
enum class FFIPtrType { FFIPtr, FFIFunPtr };

// How generated code allocates a zero-filled value for the caller: the
// allocation expression and the size in bytes.
struct TypeAlloc {
  std::string typeAllocExpression;
  int64_t typeAllocSize;
  bool operator==(const TypeAlloc&) const = default;
  std::strong_ordering operator<=>(const TypeAlloc&) const = default;
};
using TypeAllocInfo = TypeAlloc;

// Whether a wrapper shows the user-data and destroy-notify arguments that
// accompany a callback argument.
enum class ExposeClosures { WithClosures, WithoutClosures };

util::Show toShow(const Constructor& c);
util::Show toShow(Map m);
util::Show toShow(const FExpr& e);
util::Show toShow(const Unit&);
util::Show toShow(FFIPtrType t);
util::Show toShow(const TypeAlloc& a);
util::Show toShow(ExposeClosures e);

// The derived form of the chain: Free (Apply (P "f") (Free ... (Pure ()))).
util::Show showProgram(const std::vector<FExpr>& steps, util::Show end);

template <class R>
util::Show toShow(const Free<R>& p) {
  return showProgram(p.steps, toShow(p.result));
}

}  // namespace corvane::marshal
