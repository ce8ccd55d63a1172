#include "gen/unnamed_items.h"

#include "codegen/module_path.h"

namespace corvane::gen {

const std::vector<gir::Unnamed>& entryUnnamed(const load::API& api) {
  static const std::vector<gir::Unnamed> none;
  struct V {
    const std::vector<gir::Unnamed>& none;
    const std::vector<gir::Unnamed>& operator()(const load::APIEnum& e) const { return e.value.enumUnnamed; }
    const std::vector<gir::Unnamed>& operator()(const load::APIFlags& f) const {
      return f.value.enumeration.enumUnnamed;
    }
    const std::vector<gir::Unnamed>& operator()(const load::APIStruct& s) const { return s.value.structUnnamed; }
    const std::vector<gir::Unnamed>& operator()(const load::APIUnion& u) const { return u.value.unionUnnamed; }
    const std::vector<gir::Unnamed>& operator()(const load::APIObject& o) const { return o.value.objUnnamed; }
    const std::vector<gir::Unnamed>& operator()(const load::APIInterface& i) const { return i.value.ifUnnamed; }
    const std::vector<gir::Unnamed>& operator()(const load::APIConst&) const { return none; }
    const std::vector<gir::Unnamed>& operator()(const load::APIFunction&) const { return none; }
    const std::vector<gir::Unnamed>& operator()(const load::APICallback&) const { return none; }
  };
  return std::visit(V{none}, api.v);
}

void genUnnamedComment(codegen::CodeGen& cg, const std::string& owner, const gir::Unnamed& item) {
  cg.group([&] {
    cg.commentLine("XXX Skipping " + gir::describeUnnamed(item) + " of " + owner + ": " + gir::unnamedReason(item));
  });
}

void genUnnamedFunctionComments(codegen::CodeGen& cg, const std::string& namespace_,
                                const std::vector<gir::Unnamed>& functions) {
  if (functions.empty()) return;
  // Where codegen::submoduleLocation puts every function.
  cg.submodule(codegen::toModulePath("Functions"), [&] {
    for (const gir::Unnamed& f : functions) genUnnamedComment(cg, "namespace " + namespace_, f);
  });
}

}  // namespace corvane::gen
