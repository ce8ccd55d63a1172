/*
 * Writes the Haskell pieces shared by managed-pointer types: the newtype around SP.ManagedPtr with
 * its ManagedPtrNewtype instance, and IsGValue instances for Maybe of the type. Both GValue
 * writers go through one helper. They differ only in the doc text, the wrap, get and set
 * functions, and the pointer constructor that annotates the pointer read back.
 */
#include "gen/types/managed_ptr.h"

#include "codegen/symbol_naming.h"
#include "doc/haddock.h"

namespace corvane::gen {

using codegen::CodeGen;

void genManagedPtrNewtype(CodeGen& cg, const std::string& t) {
  cg.group([&] {
    // e.g. t "Widget" gives "newtype Widget = Widget (SP.ManagedPtr Widget)" deriving Eq.
    cg.bline("newtype " + t + " = " + t + " (SP.ManagedPtr " + t + ")");
    cg.indent([&] { cg.line("deriving (Eq)"); });
  });
  cg.group([&] {
    cg.bline("instance SP.ManagedPtrNewtype " + t + " where");
    cg.indent([&] { cg.line("toManagedPtr (" + t + " p) = p"); });
  });
}

namespace {

// The IsGValue instance of (Maybe T) after its comment; `getPtr` is the
// pointer type constructor the read pointer is annotated with.
void gvalueInstance(CodeGen& cg, const std::string& t, const std::string& comment, const std::string& gtype,
                    const std::string& wrap, const std::string& getter, const std::string& setter,
                    const std::string& getPtr) {
  doc::writeHaddock(cg, doc::RelativeDocPosition::DocBeforeSymbol, comment);
  cg.group([&] {
    cg.bline("instance B.GValue.IsGValue (Maybe " + t + ") where");
    cg.indent([&] {
      cg.group([&] {
        cg.line("gvalueGType_ = " + gtype);
        // Nothing stores a null pointer, annotated with the wrapper type so the setter gets a
        // concrete pointer type.
        cg.line("gvalueSet_ gv P.Nothing = " + setter + " gv (FP.nullPtr :: FP.Ptr " + t + ")");
        cg.line("gvalueSet_ gv (P.Just obj) = B.ManagedPtr.withManagedPtr obj (" + setter + " gv)");
        cg.line("gvalueGet_ gv = do");
        cg.indent([&] {
          cg.group([&] {
            cg.line("ptr <- " + getter + " gv :: IO (" + getPtr + " " + t + ")");
            // A null pointer read back gives Nothing. Any other pointer is wrapped by `wrap` with
            // the type's constructor.
            cg.line("if ptr /= FP.nullPtr");
            cg.line("then P.Just <$> " + wrap + " " + t + " ptr");
            cg.line("else return P.Nothing");
          });
        });
      });
    });
  });
}

}  // namespace

// For objects the caller chooses the wrap, get and set functions; the interface module passes
// newObject, get_object and set_object. The read pointer is annotated as FP.Ptr.
void genGValueInstance(CodeGen& cg, const gir::Name& name, const std::string& gtype, const std::string& wrap,
                       const std::string& getter, const std::string& setter) {
  const std::string t = codegen::upperName(name);
  gvalueInstance(cg, t,
                 "Convert t'" + t +
                     "' to and from t'Data.GI.Base.GValue.GValue'. See 'Data.GI.Base.GValue.toGValue' and "
                     "'Data.GI.Base.GValue.fromGValue'.",
                 gtype, wrap, getter, setter, "FP.Ptr");
}

// Boxed types always use newBoxed, get_boxed and set_boxed. The read pointer is annotated as Ptr
// rather than FP.Ptr, and the doc links GValue without the t' prefix.
void genBoxedGValueInstance(CodeGen& cg, const gir::Name& name, const std::string& gtype) {
  const std::string t = codegen::upperName(name);
  gvalueInstance(cg, t,
                 "Convert t'" + t +
                     "' to and from 'Data.GI.Base.GValue.GValue'. See 'Data.GI.Base.GValue.toGValue' and "
                     "'Data.GI.Base.GValue.fromGValue'.",
                 gtype, "B.ManagedPtr.newBoxed", "B.GValue.get_boxed", "B.GValue.set_boxed", "Ptr");
}

}  // namespace corvane::gen
