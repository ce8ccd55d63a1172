/*
 * Writes the Haskell memory management of a struct or union. A boxed type gets a GType import and
 * boxed instances. Any other type gets BoxedPtr and CallocPtr instances, built from its GIR
 * allocation operations or else from its byte size. A zero-initialising constructor with a
 * Constructible instance may follow. namedOp separates named C functions from other operations,
 * and each named one becomes its own foreign import, named after the type and the kind of
 * operation. A size of 0 rules out every fallback that copies, frees or allocates by bytes.
 */
#include "gen/types/struct.h"

#include <optional>
#include <string>
#include <variant>

#include "codegen/preprocessor_text.h"
#include "codegen/symbol_naming.h"
#include "doc/haddock.h"
#include "gen/types/managed_ptr.h"
#include "util/errors.h"

namespace corvane::gen {

using codegen::CodeGen;
using doc::RelativeDocPosition;

namespace {

// Gives the C function name of a named operation and null for every other kind; the pointer is
// valid only as long as op is.
const std::string* namedOp(const gir::AllocationOp& op) {
  const auto* named = std::get_if<gir::AllocationOpNamed>(&op);
  return named ? &named->function : nullptr;
}

// Only as the calloc operation does "none" mean that there is no allocator.
bool noAllocator(const gir::AllocationOp& calloc) {
  const std::string* f = namedOp(calloc);
  return f && *f == "none";
}

// The foreign import of the allocation function `f` under the name
// foreignImportName(prefix, f), in a group of its own; returns that name.
std::string genAllocFunctionImport(CodeGen& cg, const std::string& prefix, const std::string& f,
                                   const std::string& signature) {
  const std::string name = codegen::foreignImportName(prefix, f);
  cg.group([&] { cg.line("foreign import ccall " + codegen::hsStringLiteral(f) + " " + name + " :: " + signature); });
  return name;
}

// The operation's import name, for a named operation; nothing otherwise. An
// empty name (`alloc-info T copy=` is read as one) would make an import that
// GHC rejects, so it ends the run.
std::optional<std::string> allocImport(CodeGen& cg, const gir::Name& name, const char* kind,
                                       const gir::AllocationOp& op, const std::string& signature) {
  const std::string* f = namedOp(op);
  if (!f) return std::nullopt;
  if (f->empty())
    util::fatal("The " + std::string(kind) + " operation of " + name.namespace_ + "." + name.name +
                " names no C function (an empty name).");
  // The prefix ties the import to the type and the kind; for a type whose upper name is Foo, a
  // copy operation gets the prefix "_Foo_copy_".
  return genAllocFunctionImport(cg, "_" + codegen::upperName(name) + "_" + kind + "_", *f, signature);
}

void genZero(CodeGen& cg, const gir::Name& name, bool boxed, const gir::AllocationOp& calloc, int64_t size) {
  // No constructor is written when calloc is explicitly none or the size is 0. genWrappedPtr
  // writes no CallocPtr instance for an explicit none, and the boxed path needs a size to
  // allocate.
  if (noAllocator(calloc) || size == 0) return;
  const std::string t = codegen::upperName(name);
  const std::string constructor = "newZero" + t;
  const std::string sizeText = std::to_string(size);
  cg.group([&] {
    doc::writeHaddock(cg, RelativeDocPosition::DocBeforeSymbol, "Construct a t'" + t + "' struct initialized to zero.");
    cg.line(constructor + " :: MonadIO m => m " + t);
    cg.line(constructor + " = liftIO $ " +
            (boxed ? "callocBoxedBytes " + sizeText + " >>= wrapBoxed " + t : "boxedPtrCalloc >>= wrapPtr " + t));
    cg.blank();
    cg.group([&] {
      // Through the tag ~ 'AttrSet constraint, new with an attribute list picks this instance; it
      // builds a zeroed value and then sets the attributes on it.
      cg.line("instance tag ~ 'AttrSet => Constructible " + t + " tag where");
      cg.indent([&] {
        cg.line("new _ attrs = do");
        cg.indent([&] {
          cg.line("o <- " + constructor);
          cg.line("GI.Attributes.set o attrs");
          cg.line("return o");
        });
      });
    });
    cg.exportDecl(constructor);
  });
}

}  // namespace

void genBoxed(CodeGen& cg, const gir::Name& name, const std::string& typeInit) {
  const std::string t = codegen::upperName(name);
  const std::string gtype = codegen::foreignImportName("c_", typeInit);
  cg.group([&] {
    cg.line("foreign import ccall " + codegen::hsStringLiteral(typeInit) + " " + gtype + " :: ");
    cg.indent([&] { cg.line("IO GType"); });
  });
  cg.group([&] {
    cg.line("type instance O.ParentTypes " + t + " = '[]");
    // The boxed type is given an empty parent list, so it has no place above it in the hierarchy.
    cg.bline("instance O.HasParentTypes " + t);
  });
  cg.group([&] {
    cg.bline("instance B.Types.TypedObject " + t + " where");
    cg.indent([&] { cg.line("glibType = " + gtype); });
  });
  cg.group([&] { cg.bline("instance B.Types.GBoxed " + t); });
  // Called after the GType import exists, since the GValue instance uses the import name gtype.
  genBoxedGValueInstance(cg, name, gtype);
}

void genWrappedPtr(CodeGen& cg, const gir::Name& name, const gir::AllocationInfo& allocation, int64_t size) {
  const std::string t = codegen::upperName(name);
  const std::string sizeText = std::to_string(size);
  cg.group([&] {
    // The warning appears only when nothing can release the memory: either a named free function
    // or a positive size would give boxedPtrFree something to do.
    if (size == 0 && !namedOp(allocation.allocFree)) {
      cg.line("-- XXX Wrapping a foreign struct/union with no known destructor or size, leak?");
    }

    // Copying prefers the named copy function, then copying size bytes; with neither, copy is
    // return, which hands back the same value without copying it.
    std::string copy = "return";
    if (auto f = allocImport(cg, name, "copy", allocation.allocCopy, "Ptr a -> IO (Ptr a)")) {
      copy = "\\p -> B.ManagedPtr.withManagedPtr p (" + *f + " >=> B.ManagedPtr.wrapPtr " + t + ")";
    } else if (size > 0) {
      copy = "\\p -> B.ManagedPtr.withManagedPtr p (copyBytes " + sizeText + " >=> B.ManagedPtr.wrapPtr " + t + ")";
    }

    std::string free = "\\_x -> return ()";
    // Freeing follows the same order: a named free function, then freeMem for a sized type;
    // otherwise it does nothing.
    if (auto f = allocImport(cg, name, "free", allocation.allocFree, "Ptr a -> IO ()")) {
      free = "\\p -> B.ManagedPtr.withManagedPtr p " + *f;
    } else if (size > 0) {
      free = "\\x -> SP.withManagedPtr x SP.freeMem";
    }

    cg.bline("instance BoxedPtr " + t + " where");
    cg.indent([&] {
      cg.line("boxedPtrCopy = " + copy);
      cg.line("boxedPtrFree = " + free);
    });

    // An explicit none for calloc means no CallocPtr instance at all, even when the size is known.
    if (noAllocator(allocation.allocCalloc)) return;
    std::optional<std::string> calloc = allocImport(cg, name, "calloc", allocation.allocCalloc, "IO (Ptr a)");
    // A named calloc function wins; without one, a positive size gives callocBytes of that size;
    // with neither, no instance is written.
    if (!calloc && size > 0) calloc = "callocBytes " + sizeText;
    if (!calloc) return;
    cg.group([&] {
      cg.bline("instance CallocPtr " + t + " where");
      cg.indent([&] { cg.line("boxedPtrCalloc = " + *calloc); });
    });
  });
}

void genZeroStruct(CodeGen& cg, const gir::Name& name, bool boxed, const gir::AllocationOp& calloc, int64_t size) {
  genZero(cg, name, boxed, calloc, size);
}

void genZeroUnion(CodeGen& cg, const gir::Name& name, bool boxed, const gir::AllocationOp& calloc, int64_t size) {
  genZero(cg, name, boxed, calloc, size);
}

}  // namespace corvane::gen
