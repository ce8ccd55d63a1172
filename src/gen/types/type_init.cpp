/*
 * Writes what ties an object or interface type to its GLib type: the foreign import of its
 * type-init function, the TypedObject instance that uses that import, a GObject instance when
 * isGObject accepts the type, the Is-class with its parent-type list, and the cast function.
 * Whether the type is a GObject also chooses the Is-class constraints; any other type is
 * constrained as a boxed, typed pointer instead.
 */
#include "gen/types/type_init.h"

#include "codegen/gobject.h"
#include "codegen/preprocessor_text.h"
#include "codegen/qualified.h"
#include "codegen/symbol_naming.h"
#include "doc/haddock.h"
#include "util/text.h"

namespace corvane::gen {

using codegen::CodeGen;
using doc::RelativeDocPosition;

std::string genObjectTypeInstances(CodeGen& cg, const gir::Name& name, const std::string& typeInit,
                                   const std::vector<gir::Name>& parents) {
  const bool gobject = codegen::isGObject(cg, gir::TInterface{name});
  const std::string t = codegen::upperName(name);
  const std::string importName = codegen::foreignImportName("c_", typeInit);

  cg.group([&] {
    cg.line("foreign import ccall " + codegen::hsStringLiteral(typeInit));
    cg.indent([&] { cg.line(importName + " :: IO B.Types.GType"); });
  });
  cg.group([&] {
    cg.bline("instance B.Types.TypedObject " + t + " where");
    cg.indent([&] { cg.line("glibType = " + importName); });
  });
  // The GObject instance is written only for types that isGObject accepts.
  if (gobject) cg.group([&] { cg.bline("instance B.Types.GObject " + t); });

  const std::string isClass = codegen::classConstraint(cg, name);
  const std::string context = gobject ? "(SP.GObject o, O.IsDescendantOf " + t + " o)"
                                      : "(SP.BoxedPtr o, SP.TypedObject o, O.IsDescendantOf " + t + " o)";
  cg.group([&] {
    cg.exportDecl(isClass);
    doc::writeHaddock(cg, RelativeDocPosition::DocBeforeSymbol,
                      "Type class for types which can be safely cast to t'" + t + "', for instance with `to" + t +
                          "`.");
    // The class and its catch-all instance share one context, so every o that meets the
    // constraints is an instance; the class adds no methods of its own.
    cg.bline("class " + context + " => " + isClass + " o");
    cg.bline("instance " + context + " => " + isClass + " o");
    cg.blank();
    std::vector<std::string> parentNames;
    parentNames.reserve(parents.size());
    for (const gir::Name& parent : parents) {
      // Each parent is qualified through its loaded API, so it can come from another module or
      // namespace.
      const load::API& api = cg.getAPI(gir::TInterface{parent});
      parentNames.push_back(codegen::qualifiedAPI(cg, api, parent));
    }
    cg.bline("instance O.HasParentTypes " + t);
    // Parents keep the order they are given; for example, parents A and B give '[A, B].
    cg.line("type instance O.ParentTypes " + t + " = '[" + util::joinWith(", ", parentNames) + "]");
  });

  cg.group([&] {
    const std::string cast = codegen::safeCast(cg, name);
    cg.exportDecl(cast);
    doc::writeHaddock(cg, RelativeDocPosition::DocBeforeSymbol,
                      "Cast to t'" + t +
                          "', for types for which this is known to be safe. For general casts, use "
                          "'Data.GI.Base.ManagedPtr.castTo'.");
    cg.bline(cast + " :: (MIO.MonadIO m, " + isClass + " o) => o -> m " + t);
    // The Is-class constraint in the signature is what limits the argument types; the conversion
    // itself goes through unsafeCastTo.
    cg.line(cast + " = MIO.liftIO . B.ManagedPtr.unsafeCastTo " + t);
  });
  return importName;
}

}  // namespace corvane::gen
