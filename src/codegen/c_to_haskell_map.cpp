/*
 * Builds the map from documentation reference keys to Haskell hyperlinks. For each loaded entry,
 * an EntryPairs visitor is applied to the entry's variant and, by the entry's kind, adds keys for
 * its type, functions, methods, signals, properties, constant or enumeration members. Each of
 * these keys points at a name inside the entry's generated module. Every insertion replaces, so
 * the container's iteration order decides which entry keeps a key that two entries share, and the
 * fixed entries added last override all of them. toShow prints a hyperlink as its constructor with
 * its fields.
 */
#include "codegen/c_to_haskell_map.h"

#include "codegen/symbol_naming.h"
#include "util/text.h"
#include "util/unicode.h"

namespace corvane::codegen {

using util::Show;

namespace {

// Collects the pairs of one entry; inserting replaces an earlier link.
class EntryPairs {
 public:
  // Keeps references to the map and the name, so it must not outlive either; buildMap makes one
  // per entry just for the visit. The module text is worked out once and prefixes every identifier
  // made here.
  EntryPairs(C2HMap& map, const gir::Name& name, const load::API& api)
      : map_(map), name_(name), moduleText_(dotModulePath(moduleLocation(name, api))) {}

  // A constant's one C name serves both as a constant key and as a C type key, and both lead to
  // the same value.
  void operator()(const load::APIConst& c) {
    const Hyperlink v = ValueIdentifier{fullName(name_.name)};
    add(ConstantRef{c.value.constantCType}, v);
    add(CTypeRef{c.value.constantCType}, v);
    add(TypeRef{docName(name_)}, v);
  }
  // Two keys per function: its C symbol, the old form, and its documentation name.
  void operator()(const load::APIFunction& f) {
    const Hyperlink v = ValueIdentifier{fullName(functionName(name_))};
    add(OldFunctionRef{f.value.fnSymbol}, v);
    add(FunctionRef{docName(name_)}, v);
  }
  void operator()(const load::APICallback& c) { typePairs(c.value.cbCType); }
  void operator()(const load::APIEnum& e) { enumerationPairs(e.value); }
  void operator()(const load::APIFlags& f) { enumerationPairs(f.value.enumeration); }
  void operator()(const load::APIInterface& i) {
    typePairs(i.value.ifCType);
    methodPairs(i.value.ifMethods);
    signalPairs(i.value.ifCType, i.value.ifSignals);
    propertyPairs(i.value.ifCType, i.value.ifProperties);
  }
  void operator()(const load::APIObject& o) {
    typePairs(o.value.objCType);
    methodPairs(o.value.objMethods);
    signalPairs(o.value.objCType, o.value.objSignals);
    propertyPairs(o.value.objCType, o.value.objProperties);
  }
  // Structs and unions get no signal or property pairs; callbacks get only the type pairs.
  void operator()(const load::APIStruct& s) {
    typePairs(s.value.structCType);
    methodPairs(s.value.structMethods);
  }
  void operator()(const load::APIUnion& u) {
    typePairs(u.value.unionCType);
    methodPairs(u.value.unionMethods);
  }

 private:
  // Replacing rather than keeping the first value is what lets later entries, and then the fixed
  // ones, win.
  void add(CRef key, const Hyperlink& link) { map_.insert_or_assign(std::move(key), link); }

  std::string fullName(const std::string& identifier) const { return moduleText_ + "." + identifier; }

  // Without a C type the owner is the namespace with its first letter raised, followed by the
  // entry's name: namespace "gio" and name "File" give "GioFile".
  std::string ownerCName(const std::optional<std::string>& ctype) const {
    return ctype ? *ctype : util::ucFirst(name_.namespace_) + name_.name;
  }

  // An entry without a C type gets neither key, so not even its documentation name resolves to the
  // type.
  void typePairs(const std::optional<std::string>& ctype) {
    if (!ctype) return;
    const Hyperlink t = TypeIdentifier{fullName(upperName(name_))};
    add(CTypeRef{*ctype}, t);
    add(TypeRef{docName(name_)}, t);
  }

  // Each value is named from the owner's and the method's names joined by "_", in the method's own
  // namespace: owner "Button" and method "clicked" give "Button_clicked" before functionName makes
  // it a Haskell name.
  void methodPairs(const std::vector<gir::Method>& methods) {
    for (const auto& m : methods) {
      const gir::Name qualified{m.methodName.namespace_, name_.name + "_" + m.methodName.name};
      const Hyperlink v = ValueIdentifier{fullName(functionName(qualified))};
      add(OldFunctionRef{m.methodSymbol}, v);
      add(MethodRef{docName(name_), m.methodName.name}, v);
    }
  }

  // The label joins the entry name and the Haskell signal name with "::" (properties use one ":"),
  // and the anchor is the signal anchor prefix followed by that same name.
  void signalPairs(const std::optional<std::string>& ctype, const std::vector<gir::Signal>& signals) {
    const std::string owner = ownerCName(ctype);
    for (const auto& s : signals) {
      const std::string h = signalHaskellName(s.sigName);
      const Hyperlink l =
          ModuleLinkWithAnchor{name_.name + "::" + h, moduleText_, std::string(haddockSignalAnchor) + h};
      add(OldSignalRef{owner, s.sigName}, l);
      add(SignalRef{docName(name_), s.sigName}, l);
    }
  }

  void propertyPairs(const std::optional<std::string>& ctype, const std::vector<gir::Property>& properties) {
    const std::string owner = ownerCName(ctype);
    for (const auto& p : properties) {
      // Camel case with the first letter lowered, so the anchor and label start in lower case.
      const std::string h = util::lcFirst(hyphensToCamelCase(p.propName));
      const Hyperlink l = ModuleLinkWithAnchor{name_.name + ":" + h, moduleText_, std::string(haddockAttrAnchor) + h};
      add(OldPropertyRef{owner, p.propName}, l);
      add(PropertyRef{docName(name_), p.propName}, l);
    }
  }

  // Unlike typePairs, this always adds the two type keys, as the enumeration's C type is not
  // optional.
  void enumerationPairs(const gir::Enumeration& e) {
    const Hyperlink t = TypeIdentifier{fullName(upperName(name_))};
    add(CTypeRef{e.enumCType}, t);
    add(TypeRef{docName(name_)}, t);
    // Built first and indexed by member position, each link serves both the member's C identifier
    // and its lower-cased documentation name.
    std::vector<Hyperlink> values;
    for (const auto& m : e.enumMembers) {
      values.push_back(
          ValueIdentifier{fullName(upperName(gir::Name{name_.namespace_, name_.name + "_" + m.enumMemberName}))});
    }
    for (size_t i = 0; i < e.enumMembers.size(); ++i) add(ConstantRef{e.enumMembers[i].enumMemberCId}, values[i]);
    for (size_t i = 0; i < e.enumMembers.size(); ++i) {
      add(EnumMemberRef{docName(name_), util::toLowerFull(e.enumMembers[i].enumMemberName)}, values[i]);
    }
  }

  C2HMap& map_;
  const gir::Name& name_;
  std::string moduleText_;
};

// The basic C names, which win over every loaded entry. Inserted one by one
// at run time: as one static table of variants GCC tries to evaluate it as a
// constant and needs gigabytes to compile this file.
void addFixedEntries(C2HMap& map) {
  map.insert_or_assign(CTypeRef{"gboolean"}, TypeIdentifier{"P.Bool"});
  map.insert_or_assign(ConstantRef{"TRUE"}, ValueIdentifier{"P.True"});
  map.insert_or_assign(ConstantRef{"FALSE"}, ValueIdentifier{"P.False"});
  map.insert_or_assign(CTypeRef{"GError"}, TypeIdentifier{"GError"});
  map.insert_or_assign(CTypeRef{"GType"}, TypeIdentifier{"GType"});
  map.insert_or_assign(CTypeRef{"GVariant"}, TypeIdentifier{"GVariant"});
  map.insert_or_assign(ConstantRef{"NULL"}, ValueIdentifier{"P.Nothing"});
  // These two documentation names link to short type names, not to names inside a module.
  map.insert_or_assign(TypeRef{AbsoluteName{"GLib", "Variant"}}, TypeIdentifier{"GVariant"});
  map.insert_or_assign(TypeRef{AbsoluteName{"GLib", "HashTable"}}, TypeIdentifier{"GHashTable"});
}

template <class Entries>
C2HMap buildMap(const Entries& apis) {
  C2HMap map;
  // The visit picks the operator() for the entry's kind.
  for (const auto& [name, api] : apis) std::visit(EntryPairs(map, name, api), api.v);
  // Added after every loaded entry so that these replacements come last.
  addFixedEntries(map);
  return map;
}

}  // namespace

// Read in the vector's own order; the map overload reads in ascending name order.
C2HMap cToHaskellMap(const std::vector<std::pair<gir::Name, load::API>>& apis) { return buildMap(apis); }

C2HMap cToHaskellMap(const std::map<gir::Name, load::API>& apis) { return buildMap(apis); }

Show toShow(const Hyperlink& link) {
  struct V {
    Show operator()(const ValueIdentifier& x) const { return Show::con("ValueIdentifier", {Show::string(x.name)}); }
    Show operator()(const TypeIdentifier& x) const { return Show::con("TypeIdentifier", {Show::string(x.name)}); }
    Show operator()(const ModuleLink& x) const { return Show::con("ModuleLink", {Show::string(x.module)}); }
    Show operator()(const ModuleLinkWithAnchor& x) const {
      return Show::con("ModuleLinkWithAnchor",
                       {util::toShow(x.label), Show::string(x.module), Show::string(x.anchor)});
    }
  };
  return std::visit(V{}, link);
}

}  // namespace corvane::codegen
