/*
 * Works out the Haskell type text under which a wrapper accepts a GIR type, together with the
 * class constraints that text needs. Types with a list element type wrap the element's result in
 * brackets and keep its constraints. Objects and interfaces get a fresh type variable. Throwing
 * callbacks use their foreign type. Other types use the Haskell type.
 */
#include "marshal/argument_type.h"

#include "codegen/qualified.h"
#include "codegen/type_rep.h"
#include "marshal/haskell_types.h"
#include "marshal/type_queries.h"

namespace corvane::marshal {

using codegen::CodeGen;
using codegen::typeShow;

ArgumentType argumentType(CodeGen& cg, const gir::Type& t, ExposeClosures expose) {
  if (const gir::Type* element = listElementType(t)) {
    // An object element gives, for example, "[a]" with its constraint on a.
    ArgumentType inner = argumentType(cg, *element, expose);
    return {"[" + inner.typeText + "]", std::move(inner.constraints)};
  }
  const load::API* api = cg.findAPI(t);
  // Computed for every type, also where it is not used, for its effects.
  const codegen::TypeRep hType = haskellType(cg, t);
  if (api && (api->is<load::APIObject>() || api->is<load::APIInterface>())) {
    const std::string constraint = codegen::typeConstraint(cg, t);
    const std::string var = cg.getFreshTypeVariable();
    return {var, {constraint + " " + var}};
  }
  if (const auto* cb = api ? api->as<load::APICallback>() : nullptr) {
    // A callback that does not throw and is not asked for WithClosures falls through to hType
    // below.
    if (cb->value.cbCallable.callableThrows) return {typeShow(foreignType(cg, t)), {}};
    if (expose == ExposeClosures::WithClosures) return {typeShow(isoHaskellType(cg, t)), {}};
  }
  return {typeShow(hType), {}};
}

util::Show toShow(const ArgumentType& a) {
  return util::Show::tuple({util::Show::string(a.typeText), util::toShow(a.constraints)});
}

}  // namespace corvane::marshal
