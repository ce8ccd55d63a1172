/*
 * Renders a C symbol reference from documentation as Haddock text. formatSymbolRef first looks up
 * the whole reference in the C-to-Haskell map and emits the mapped hyperlink. Only on a miss does
 * RefWriter handle the reference by its kind. Member references (methods, signals, properties,
 * virtual methods and functions, struct fields, enum members) look up their owner instead: a known
 * owner is linked and the member follows as code, while an unknown one turns the whole text into
 * unresolved code. Function, constant and type references that miss become unresolved code.
 */
#include "doc/symbol_ref_format.h"

#include "codegen/symbol_naming.h"
#include "doc/haddock_syntax.h"

namespace corvane::doc {

using namespace codegen;

// Unresolved text is escaped and wrapped as "@/.../@".
std::string formatUnresolvedRef(std::string_view text) { return "@/" + escapeHaddock(text) + "/@"; }

namespace {

class RefWriter {
 public:
  RefWriter(const C2HMap& map, std::string_view ns) : map_(map), ns_(ns) {}

  // A member of an owner: the owner's link, the separator and the member as
  // code (with "()" after it for callables) when the map knows the owner;
  // everything as one piece of code otherwise.
  std::string member(const CRef& ownerKey, const std::string& ownerText, std::string_view separator,
                     const std::string& name, std::string_view after = "") const {
    if (const auto it = map_.find(ownerKey); it != map_.end())
      return formatHyperlink(it->second) + std::string(separator) + formatUnresolvedRef(name) + std::string(after);
    // An unmapped owner keeps its textual form inside the code, for example
    // "@/Gtk.Widget.show()/@".
    return formatUnresolvedRef(ownerText + std::string(separator) + name + std::string(after));
  }

  // Owner keys of the new-style references use the absolute owner, so a
  // relative owner is looked up in the current namespace.
  CRef typeKey(const DocSymbolName& d) const {
    // Relative "Widget" in namespace "Gtk" becomes TypeRef of absolute Gtk.Widget, the same key
    // that an absolute owner gives.
    if (const auto* relative = std::get_if<RelativeName>(&d))
      return TypeRef{AbsoluteName{std::string(ns_), relative->name}};
    return TypeRef{d};
  }

  std::string q(const DocSymbolName& d) const { return qualifiedDocName(d, ns_); }

  std::string operator()(const FunctionRef& r) const { return formatUnresolvedRef(q(r.name)); }
  // An old-style function reference shows the bare C symbol with "()" appended and is never
  // qualified.
  std::string operator()(const OldFunctionRef& r) const { return formatUnresolvedRef(r.symbol + "()"); }
  std::string operator()(const MethodRef& r) const { return member(typeKey(r.owner), q(r.owner), ".", r.method, "()"); }
  // A parameter is never looked up. Its name goes through lowerSymbol and is shown as "/@name@/".
  std::string operator()(const ParamRef& r) const { return "/@" + lowerSymbol(r.param) + "@/"; }
  std::string operator()(const ConstantRef& r) const { return formatUnresolvedRef(r.constant); }
  std::string operator()(const SignalRef& r) const { return member(typeKey(r.owner), q(r.owner), "::", r.signal); }
  // Old-style references carry the owner's C type, so the lookup key is a CTypeRef and the
  // fallback text is the C type name.
  std::string operator()(const OldSignalRef& r) const {
    return member(CTypeRef{r.ownerCType}, r.ownerCType, "::", r.signal);
  }
  std::string operator()(const LocalSignalRef& r) const {
    const std::string name = signalHaskellName(r.signal);
    // A local signal links to an anchor in the current module, made of the haddockSignalAnchor
    // prefix and the Haskell signal name, and is labelled with that name.
    return "[" + name + "](#" + std::string(haddockSignalAnchor) + name + ")";
  }
  std::string operator()(const PropertyRef& r) const { return member(typeKey(r.owner), q(r.owner), ":", r.property); }
  std::string operator()(const OldPropertyRef& r) const {
    return member(CTypeRef{r.ownerCType}, r.ownerCType, ":", r.property);
  }
  std::string operator()(const VMethodRef& r) const {
    return member(CTypeRef{r.ownerCType}, r.ownerCType, ".", r.method, "()");
  }
  std::string operator()(const VFuncRef& r) const { return member(typeKey(r.owner), q(r.owner), ".", r.vfunc, "()"); }
  std::string operator()(const StructFieldRef& r) const {
    return member(CTypeRef{r.ownerCType}, r.ownerCType, ".", r.field);
  }
  std::string operator()(const EnumMemberRef& r) const {
    return member(typeKey(r.enumeration), q(r.enumeration), ".", r.member);
  }
  std::string operator()(const CTypeRef& r) const { return formatUnresolvedRef(r.ctype); }
  std::string operator()(const TypeRef& r) const { return formatUnresolvedRef(q(r.name)); }

 private:
  const C2HMap& map_;
  std::string_view ns_;
};

}  // namespace

std::string formatSymbolRef(const C2HMap& map, std::string_view currentNamespace, const CRef& ref) {
  // A direct hit on the whole reference takes precedence over the per-kind rendering below.
  if (const auto it = map.find(ref); it != map.end()) return formatHyperlink(it->second);
  return std::visit(RefWriter(map, currentNamespace), ref);
}

}  // namespace corvane::doc
