/*
 * Emits the allocation lines around a C call. allocOutArg makes the storage C fills for an
 * out-argument. allocInoutArg puts an already converted in-out value into a cell that C can
 * overwrite. touchInArgs writes touchManagedPtr lines for managed in-values; bindTo is the shared
 * helper that emits one binding.
 */
#include "gen/callable/out_args.h"

#include <optional>

#include "codegen/symbol_naming.h"
#include "codegen/type_rep.h"
#include "marshal/conversion.h"
#include "marshal/haskell_types.h"
#include "marshal/nullability.h"
#include "marshal/type_queries.h"
#include "util/text.h"

namespace corvane::gen {

using codegen::CodeGen;
using codegen::TypeRep;
using gir::Arg;

namespace {

// "v <- expression", giving v back.
std::string bindTo(CodeGen& cg, const std::string& var, const std::string& expression) {
  return marshal::genConversion(cg, var, marshal::literal(marshal::M{expression}));
}

[[noreturn]] void cannotAllocate(const Arg& arg) {
  CodeGen::notImplementedError("Don't know how to allocate \"" + arg.argCName + "\" of type " +
                               util::tshow(arg.argType));
}

}  // namespace

std::string allocOutArg(CodeGen& cg, const Arg& arg) {
  const TypeRep ft = marshal::foreignType(cg, arg.argType);
  const std::string n = codegen::escapedArgName(arg);
  if (!arg.argCallerAllocates) {
    // A pointer-typed cell is allocated with callocMem, so the slot starts as NULL; other types
    // use allocMem.
    const bool pointer = marshal::typePtrType(cg, arg.argType).has_value();
    const std::string allocator = pointer ? "callocMem" : "allocMem";
    return bindTo(cg, n, allocator + " :: " + codegen::typeShow(codegen::io(codegen::ptr(ft))));
  }
  // A caller-allocated argument is the value C fills, made by its type's own allocation
  // expression; a type without one cannot be passed.
  const std::optional<marshal::TypeAllocInfo> alloc = marshal::typeAllocInfo(cg, arg.argType);
  if (!alloc) cannotAllocate(arg);
  return bindTo(cg, n, alloc->typeAllocExpression + " :: " + codegen::typeShow(codegen::io(ft)));
}

std::string allocInoutArg(CodeGen& cg, const Arg& arg, const std::string& converted) {
  const TypeRep ft = marshal::foreignType(cg, arg.argType);
  if (arg.argCallerAllocates) {
    // C fills the whole of a fixed-size array, which the caller's list may
    // not cover; like an out one, it has no allocation of its own.
    if (const auto* a = arg.argType.as<gir::TCArray>(); a && a->fixedSize >= 0) cannotAllocate(arg);
    // The converted value already is the memory C writes into, so no extra cell is made.
    return converted;
  }
  // C may replace a managed in-out value, so its declared C type must be a pointer to a pointer,
  // or the introspection data is rejected.
  if (marshal::isManaged(cg, arg.argType)) {
    if (!arg.argCType) CodeGen::badIntroError("Missing C type for argument \u2018" + arg.argCName + "\u2019");
    if (!util::endsWith(*arg.argCType, "**")) {
      CodeGen::badIntroError("C type for argument \u2018" + arg.argCName + "\u2019 is not a pointer to a pointer");
    }
  }
  // The cell takes the primed name of converted and holds that value until C overwrites it.
  const std::string cell = bindTo(cg, util::prime(converted), "allocMem :: " + codegen::typeShow(codegen::io(codegen::ptr(ft))));
  cg.line("poke " + cell + " " + converted);
  return cell;
}

void touchInArgs(CodeGen& cg, const std::vector<Arg>& args) {
  for (const Arg& a : args) {
    if (a.direction == gir::Direction::DirectionOut) continue;
    const std::optional<gir::Type> element = marshal::elementType(a.argType);
    const bool container = element.has_value();
    // For a type with an element type, the element decides whether anything needs touching.
    if (!marshal::isManaged(cg, container ? *element : a.argType)) continue;
    // whenJust is used only when the wrapper takes the argument as a Maybe.
    const bool nullable = a.mayBeNull && marshal::maybeNullConvert(cg, a.argType).has_value();
    const std::string n = codegen::escapedArgName(a);
    if (container) {
      cg.line(nullable ? "whenJust " + n + " (mapM_ touchManagedPtr)" : "mapM_ touchManagedPtr " + n);
    } else {
      cg.line(nullable ? "whenJust " + n + " touchManagedPtr" : "touchManagedPtr " + n);
    }
  }
}

}  // namespace corvane::gen
