/*
 * Generates Haskell release statements, as text, from each value's GIR transfer. basicFreeFn picks
 * the function for a value's own memory, and elementTypeAndMap supplies the combinator that
 * reaches its elements. freeElem and fullyFree combine the two recursively, writing one "let" line
 * per nesting level, so a container of containers frees its inner elements before the outer ones.
 * Hash tables bypass the element machinery and are only unreffed. The success path and the error
 * path differ in which elements they release: on the error path, elements of many kinds are freed
 * only under full transfer.
 */
#include "marshal/transfer.h"

#include "codegen/gobject.h"
#include "marshal/type_queries.h"
#include "util/text.h"

namespace corvane::marshal {

using codegen::CodeGen;
using gir::BasicType;
using gir::Transfer;

namespace {

// A C array of guint8 without any length information: a plain buffer that
// the wrapper never allocated.
bool isUnsizedByteBuffer(const gir::TCArray& a) {
  // All three kinds of length information must be absent; a fixed size, a length index or a zero
  // terminator each disqualifies the array.
  return !a.zeroTerminated && a.fixedSize == -1 && a.lengthIndex == -1 &&
         *a.elementType == gir::basic(BasicType::TUInt8);
}

// Any C array without a terminator, fixed-size or not: its length is not recoverable from the
// value itself.
bool isLengthArray(const gir::Type& t) {
  const auto* a = t.as<gir::TCArray>();
  return a && !a->zeroTerminated;
}

// A C array whose element mapping needs the length held by another argument.
bool isLengthlessArray(const gir::Type& t) { return isLengthArray(t) && t.as<gir::TCArray>()->fixedSize == -1; }

}  // namespace

// Strings and most C arrays are freed with freeMem and the GLib containers with their unref or
// free function. g_list_free and g_slist_free release only the nodes, leaving the elements to the
// element logic. Objects, structs and numbers get none here.
std::optional<std::string> basicFreeFn(const gir::Type& t) {
  if (t == gir::basic(BasicType::TUTF8) || t == gir::basic(BasicType::TFileName)) return "freeMem";
  if (const auto* a = t.as<gir::TCArray>()) {
    if (isUnsizedByteBuffer(*a)) return std::nullopt;
    return "freeMem";
  }
  if (t.is<gir::TGArray>()) return "unrefGArray";
  if (t.is<gir::TPtrArray>()) return "unrefPtrArray";
  if (t.is<gir::TByteArray>()) return "unrefGByteArray";
  if (t.is<gir::TGList>()) return "g_list_free";
  if (t.is<gir::TGSList>()) return "g_slist_free";
  if (t.is<gir::TGHash>()) return "unrefGHashTable";
  return std::nullopt;
}

Statements freeOut(const std::string& label) { return {"freeMem " + label}; }

Statements freeContainer(const gir::Type& t, const std::string& label) {
  const auto fn = basicFreeFn(t);
  if (!fn) return {};
  return {*fn + " " + label};
}

Statements freeInGHashTable(Transfer transfer, const std::string& label) {
  switch (transfer) {
    // Under TransferNothing the callee did not keep the table, so the wrapper drops its reference;
    // under TransferEverything the callee now owns it.
    case Transfer::TransferNothing: return {"unrefGHashTable " + label};
    case Transfer::TransferContainer:
      CodeGen::notImplementedError("Hash table argument with TransferContainer? " + label);
    case Transfer::TransferEverything: return {};
  }
  return {};
}

std::optional<std::string> fullyFree(CodeGen& cg, const gir::Type& t, const std::string& label) {
  const auto fn = basicFreeFn(t);
  if (!fn) return std::nullopt;
  return freeElem(cg, t, label, *fn);
}

// Worked case: label "xs" and a GList of utf8. elementTypeAndMap gives (utf8, "mapGList") and
// fullyFree on utf8 gives "freeMem". The function then writes "let freeElemOfXs e = mapGList
// freeMem e >> g_list_free e" and returns "freeElemOfXs". The empty length name means non-fixed C
// arrays cannot be mapped here.
std::string freeElem(CodeGen& cg, const gir::Type& t, const std::string& label, const std::string& freeFn) {
  const auto elements = elementTypeAndMap(t, "");
  if (!elements) return freeFn;
  const auto& [element, mapping] = *elements;
  const std::string unknownLength = "Element type in container \"" + label + "\" is an array of unknown length.";
  if (isLengthArray(element)) CodeGen::badIntroError(unknownLength);
  const std::string name = "freeElemOf" + util::ucFirst(label);
  // Recursing first means any "let" for the inner elements is written before the one below, which
  // refers to it.
  const auto elementFree = fullyFree(cg, element, util::prime(label));
  // Elements with no free function, such as numbers, leave freeFn unchanged.
  if (!elementFree) return freeFn;
  // The local function would have to map over an array whose length lives
  // in another argument, which is not in scope here.
  if (isLengthlessArray(t)) CodeGen::badIntroError(unknownLength);
  cg.line("let " + name + " e = " + mapping + " " + *elementFree + " e >> " + freeFn + " e");
  return name;
}

// Here the length expression reaches the mapping. For example, a C array of utf8 with lengthExpr n
// and label xs yields "(mapCArrayWithLength n) freeMem xs".
Statements freeElements(CodeGen& cg, const gir::Type& t, const std::string& label, const std::string& lengthExpr) {
  const auto elements = elementTypeAndMap(t, lengthExpr);
  if (!elements) return {};
  const auto& [element, mapping] = *elements;
  const auto elementFree = fullyFree(cg, element, label);
  if (!elementFree) return {};
  return {mapping + " " + *elementFree + " " + label};
}

// Caller-allocated arguments free nothing, and out or inout arguments free only their out-cell.
// For in-arguments: under TransferEverything the callee owns everything, under TransferContainer
// only the elements remain the wrapper's, and under TransferNothing both are freed.
Statements freeInArg(CodeGen& cg, const gir::Arg& arg, const std::string& label, const std::string& lengthExpr) {
  if (arg.argCallerAllocates) return {};
  if (arg.direction != gir::Direction::DirectionIn) return freeOut(label);
  if (arg.argType.is<gir::TGHash>()) return freeInGHashTable(arg.transfer, label);
  switch (arg.transfer) {
    case Transfer::TransferEverything: return {};
    case Transfer::TransferContainer: return freeElements(cg, arg.argType, label, lengthExpr);
    case Transfer::TransferNothing: {
      Statements out = freeElements(cg, arg.argType, label, lengthExpr);
      const Statements container = freeContainer(arg.argType, label);
      // Elements come before the container, since the mapping reads the container.
      out.insert(out.end(), container.begin(), container.end());
      return out;
    }
  }
  return {};
}

void freeContainerType(CodeGen& cg, Transfer transfer, const gir::Type& t, const std::string& label,
                       const std::string& lengthExpr) {
  // For a hash table received from C, only full transfer makes the wrapper unref it;
  // TransferNothing leaves it to the callee.
  if (t.is<gir::TGHash>()) {
    if (transfer == Transfer::TransferContainer) {
      CodeGen::notImplementedError("Hash table argument with transfer = Container? " + label);
    }
    if (transfer == Transfer::TransferEverything) cg.line("unrefGHashTable " + label);
    return;
  }
  // Elements are freed only under full transfer, while the container is freed under both
  // TransferContainer and TransferEverything.
  if (transfer == Transfer::TransferEverything) {
    for (const std::string& s : freeElements(cg, t, label, lengthExpr)) cg.line(s);
  }
  if (transfer != Transfer::TransferNothing) {
    for (const std::string& s : freeContainer(t, label)) cg.line(s);
  }
}

// ---- The error branch ---------------------------------------------------------------

Statements freeInArgOnError(CodeGen& cg, const gir::Arg& arg, const std::string& label, const std::string& lengthExpr) {
  // An inout argument that the caller allocated is treated like an in-value; every other out or
  // inout argument frees only its cell.
  switch (arg.direction) {
    case gir::Direction::DirectionIn: return freeInOnError(cg, arg.transfer, arg.argType, label, lengthExpr);
    case gir::Direction::DirectionOut: return freeOut(label);
    case gir::Direction::DirectionInout:
      if (arg.argCallerAllocates) return freeInOnError(cg, arg.transfer, arg.argType, label, lengthExpr);
      return freeOut(label);
  }
  return {};
}

namespace {

// The free function of an element on the error branch; some kinds of
// element are released only when they were passed with full transfer.
std::optional<std::string> errorElementFree(CodeGen& cg, const gir::Type& e, bool everything) {
  // Returns the function only when the elements were passed with full transfer, and none
  // otherwise.
  const auto whenEverything = [&](const char* fn) -> std::optional<std::string> {
    if (!everything) return std::nullopt;
    return fn;
  };
  if (e.is<gir::TVariant>()) return whenEverything("unrefGVariant");
  if (e.is<gir::TGValue>()) return whenEverything("SP.freeMem");
  if (e.is<gir::TParamSpec>()) return whenEverything("unrefGParamSpec");
  if (e.is<gir::TGClosure>()) return whenEverything("B.GClosure.unrefGClosure");
  // An object or interface is unreffed only if it is a GObject, and a struct or union is freed
  // only if it is boxed. Otherwise a "-- XXX" comment line is written into the generated code and
  // the element is left alone.
  if (e.is<gir::TInterface>()) {
    const load::API* api = cg.findAPI(e);
    if (!everything) return std::nullopt;
    if (api->is<load::APIObject>() || api->is<load::APIInterface>()) {
      if (codegen::isGObject(cg, e)) return "unrefObject";
      cg.line("-- XXX Transfer a non-GObject object");
      return std::nullopt;
    }
    if (const auto* s = api->as<load::APIStruct>()) {
      if (s->value.structIsBoxed.get()) return "freeBoxed";
      cg.line("-- XXX Transfer a non-boxed struct");
      return std::nullopt;
    }
    if (const auto* u = api->as<load::APIUnion>()) {
      if (u->value.unionIsBoxed) return "freeBoxed";
      cg.line("-- XXX Transfer a non-boxed union");
      return std::nullopt;
    }
    return std::nullopt;
  }
  // Strings, C arrays and the containers: their own free function under every
  // transfer; nothing for errors and the other basic types.
  return basicFreeFn(e);
}

}  // namespace

Statements freeInOnError(CodeGen& cg, Transfer transfer, const gir::Type& t, const std::string& label,
                         const std::string& lengthExpr) {
  if (t.is<gir::TGHash>()) return freeInGHashTable(transfer, label);
  Statements out;
  // Worked case: an in-argument GList of objects under TransferEverything gives "mapGList
  // unrefObject label" and then "g_list_free label". Under TransferNothing only the g_list_free
  // remains, while utf8 elements get freeMem under every transfer.
  if (const auto elements = elementTypeAndMap(t, lengthExpr)) {
    const auto& [element, mapping] = *elements;
    const auto fn = errorElementFree(cg, element, transfer == Transfer::TransferEverything);
    if (fn) {
      const std::string g = freeElem(cg, element, label, *fn);
      out.push_back(mapping + " " + g + " " + label);
    }
  }
  // The container is released whatever the transfer, after its elements.
  const Statements container = freeContainer(t, label);
  out.insert(out.end(), container.begin(), container.end());
  return out;
}

}  // namespace corvane::marshal
