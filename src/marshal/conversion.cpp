/*
 * Builds one-step conversion programs, renders a chain of steps as lines of generated code, and
 * gives the textual forms of the conversion types. genConversionSteps passes a variable name
 * through StepRenderer: each step appends its lines to the CodeGen and returns the name the next
 * step must read. A step that primes the name makes every later line refer to the new variable.
 * The textual forms nest each step around the rest of the chain, built from the last step back to
 * the first.
 */
#include "marshal/conversion.h"

#include "util/text.h"

namespace corvane::marshal {

using util::Show;

// Each helper wraps a single step in a program whose end value is Unit.
Conversion singleStep(FExpr step) { return Conversion{{std::move(step)}, Unit{}}; }
Conversion apply(Constructor c) { return singleStep(Apply{std::move(c)}); }
Conversion literal(Constructor c) { return singleStep(Literal{std::move(c)}); }
Conversion mapC(Constructor c) { return mapC(Map::Map, std::move(c)); }
Conversion mapC(Map m, Constructor c) { return singleStep(MapC{m, std::move(c)}); }
Conversion lambdaConvert(std::string converter) { return singleStep(LambdaConvert{std::move(converter)}); }

namespace {

// Names of the pure map functions; the return after the switch covers a value outside the enum.
const char* pureMapName(Map m) {
  switch (m) {
    case Map::Map: return "map";
    case Map::MapFirst: return "mapFirst";
    case Map::MapSecond: return "mapSecond";
  }
  return "map";
}

// The action counterparts of pureMapName, used when the mapped constructor is an M.
const char* actionMapName(Map m) {
  switch (m) {
    case Map::Map: return "mapM";
    case Map::MapFirst: return "mapFirstA";
    case Map::MapSecond: return "mapSecondA";
  }
  return "mapM";
}

// Renders one step on the current name and returns the name after it.
struct StepRenderer {
  codegen::CodeGen& cg;
  const std::string& name;

  // A P binds the primed name with "let", an M with a bind arrow; Id appends nothing and keeps the
  // name, so the next step reads the same variable. Example: name "x" and P{"f"} give "let x' = f
  // x" and return "x'".
  std::string operator()(const Apply& s) const {
    const std::string next = util::prime(name);
    if (const auto* p = s.constructor.as<P>()) {
      cg.line("let " + next + " = " + p->fn + " " + name);
      return next;
    }
    if (const auto* m = s.constructor.as<M>()) {
      cg.line(next + " <- " + m->fn + " " + name);
      return next;
    }
    return name;
  }

  // Like Apply, but the function is passed to the map chosen by s.map, e.g. "let x' = mapFirst f
  // x" for MapFirst.
  std::string operator()(const MapC& s) const {
    const std::string next = util::prime(name);
    if (const auto* p = s.constructor.as<P>()) {
      cg.line("let " + next + " = " + pureMapName(s.map) + " " + p->fn + " " + name);
      return next;
    }
    if (const auto* m = s.constructor.as<M>()) {
      cg.line(next + " <- " + actionMapName(s.map) + " " + m->fn + " " + name);
      return next;
    }
    return name;
  }

  // The variable is bound again under the same name.
  std::string operator()(const Literal& s) const {
    // An Id constructor appends no line.
    if (const auto* p = s.constructor.as<P>()) cg.line("let " + name + " = " + p->fn);
    if (const auto* m = s.constructor.as<M>()) cg.line(name + " <- " + m->fn);
    return name;
  }

  // The indentation increase is never undone: the caller's following lines
  // end up inside the lambda's "do" block.
  std::string operator()(const LambdaConvert& s) const {
    const std::string next = util::prime(name);
    cg.line(s.converter + " " + name + " $ \\" + next + " -> do");
    cg.increaseIndent();
    return next;
  }
};

}  // namespace

std::string genConversionSteps(codegen::CodeGen& cg, std::string name, const std::vector<FExpr>& steps) {
  // An empty chain appends nothing and returns the name it was given.
  for (const FExpr& step : steps) name = std::visit(StepRenderer{cg, name}, step);
  return name;
}

// ---- Textual forms -----------------------------------------------------------------

Show toShow(const Constructor& c) {
  // Id carries no function text, so it is shown with no fields.
  if (const auto* p = c.as<P>()) return Show::con("P", {Show::string(p->fn)});
  if (const auto* m = c.as<M>()) return Show::con("M", {Show::string(m->fn)});
  return Show::con("Id");
}

Show toShow(Map m) {
  switch (m) {
    case Map::Map: return Show::con("Map");
    case Map::MapFirst: return Show::con("MapFirst");
    case Map::MapSecond: return Show::con("MapSecond");
  }
  return Show::con("Map");
}

namespace {

// The step's constructor applied to its fields and the rest.
Show showStep(const FExpr& e, Show rest) {
  // The visitor holds rest by reference so each alternative can place it as the step's last field.
  struct V {
    Show& rest;
    Show operator()(const Apply& s) const { return Show::con("Apply", {toShow(s.constructor), rest}); }
    Show operator()(const LambdaConvert& s) const {
      return Show::con("LambdaConvert", {Show::string(s.converter), rest});
    }
    Show operator()(const MapC& s) const { return Show::con("MapC", {toShow(s.map), toShow(s.constructor), rest}); }
    Show operator()(const Literal& s) const { return Show::con("Literal", {toShow(s.constructor), rest}); }
  };
  return std::visit(V{rest}, e);
}

}  // namespace

// A lone step has no following chain, so its rest is shown as "_".
Show toShow(const FExpr& e) { return showStep(e, Show::atom("_")); }

Show toShow(const Unit&) { return Show::atom("()"); }

Show toShow(FFIPtrType t) { return Show::con(t == FFIPtrType::FFIPtr ? "FFIPtr" : "FFIFunPtr"); }

Show toShow(const TypeAlloc& a) {
  return Show::con("TypeAlloc", {Show::string(a.typeAllocExpression), util::toShow(a.typeAllocSize)});
}

Show toShow(ExposeClosures e) {
  return Show::con(e == ExposeClosures::WithClosures ? "WithClosures" : "WithoutClosures");
}

Show showProgram(const std::vector<FExpr>& steps, Show end) {
  Show out = Show::con("Pure", {std::move(end)});
  // Walking the steps backward makes the first step the outermost: steps [a, b] with end () give
  // Free (a (Free (b (Pure ())))).
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) out = Show::con("Free", {showStep(*it, std::move(out))});
  return out;
}

}  // namespace corvane::marshal
