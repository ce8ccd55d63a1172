/*
 * Builds the C type facts of all loaded namespaces, then rewrites each entry's c:types with them.
 * cTypeValues gathers three things from the main namespace and then each dependency: the C names
 * held by value, the alias typedefs and the disguised records that some value holds without a
 * star. readCTypeValues then walks one entry's callables, fields and nested members. It writes
 * alias typedefs out and retypes gpointer values that name a record, union, enumeration or flags
 * type. The CTypeValues must be built from every namespace before any entry is read, because a
 * value may name a type from another namespace.
 */
#include "load/c_type_values.h"

#include <utility>

#include "gir/c_type.h"

namespace corvane::load {
namespace {

// Aliases of aliases are written out in turn; a chain longer than this
// loops, and is left as far as it got.
constexpr int kMaxAliasDepth = 32;

// Compared as a whole type in followHeldType, so only a value whose GIR type is exactly gpointer
// is ever retyped.
const gir::Type kGPointer = gir::basic(gir::BasicType::TPtr);

// The C name a type of the entry is held under by value, and its kind.
std::optional<std::pair<std::string, CValueType::Kind>> valueCName(const API& api) {
  using Kind = CValueType::Kind;
  // A disguised struct is left out so that its C name, a pointer typedef, is never taken for a
  // value held directly.
  if (const auto* s = api.as<APIStruct>()) {
    // A disguised record's C type is a typedef of a pointer to it.
    if (s->value.structIsDisguised || !s->value.structCType) return std::nullopt;
    return std::make_pair(*s->value.structCType, Kind::Record);
  }
  if (const auto* u = api.as<APIUnion>()) {
    if (!u->value.unionCType) return std::nullopt;
    return std::make_pair(*u->value.unionCType, Kind::Record);
  }
  // An enumeration's C type is returned even when empty; addTypes drops empty names.
  if (const auto* e = api.as<APIEnum>()) return std::make_pair(e->value.enumCType, Kind::Enum);
  if (const auto* f = api.as<APIFlags>()) return std::make_pair(f->value.enumeration.enumCType, Kind::Enum);
  if (const auto* o = api.as<APIObject>()) {
    // An object without a c:type names its instance structure by its type
    // name, as GObject registers it.
    return std::make_pair(o->value.objCType.value_or(o->value.objTypeName), Kind::Object);
  }
  // Constants, functions, callbacks and interfaces give no name, so they never enter the types
  // map.
  return std::nullopt;
}

void addTypes(std::map<std::string, CValueType>& types, const GIRInfo& info) {
  for (const auto& [name, api] : info.girAPIs) {
    const auto held = valueCName(api);
    // emplace keeps an existing key, so with infos in main-then-dependency order the first
    // declaration of a C name wins.
    if (held && !held->first.empty()) types.emplace(held->first, CValueType{name, held->second});
  }
}

// Calls see(type, cType) for every argument, result and field of the entry
// that has a c:type.
template <class See>
void visitValues(const API& api, const See& see) {
  // A result is only seen when both its type and its c:type are present; arguments need only a
  // c:type.
  const auto callable = [&](const gir::Callable& c) {
    for (const gir::Arg& a : c.args)
      if (a.argCType) see(a.argType, *a.argCType);
    if (c.returnType && c.returnCType) see(*c.returnType, *c.returnCType);
  };
  const auto fields = [&](const std::vector<gir::Field>& list) {
    for (const gir::Field& f : list) {
      if (f.fieldCType) see(f.fieldType, *f.fieldCType);
      // A field holding a callback also contributes that callback's arguments and result.
      if (f.fieldCallback) callable(f.fieldCallback->cbCallable);
    }
  };
  const auto methods = [&](const std::vector<gir::Method>& list) {
    for (const gir::Method& m : list) callable(m.methodCallable);
  };
  const auto signals = [&](const std::vector<gir::Signal>& list) {
    for (const gir::Signal& sig : list) callable(sig.sigCallable);
  };
  // Only the kinds tested below have values; constants, enumerations and flags contribute nothing.
  if (const auto* f = api.as<APIFunction>()) callable(f->value.fnCallable);
  if (const auto* c = api.as<APICallback>()) callable(c->value.cbCallable);
  if (const auto* st = api.as<APIStruct>()) {
    fields(st->value.structFields);
    methods(st->value.structMethods);
  }
  if (const auto* u = api.as<APIUnion>()) {
    fields(u->value.unionFields);
    methods(u->value.unionMethods);
  }
  if (const auto* o = api.as<APIObject>()) {
    methods(o->value.objMethods);
    signals(o->value.objSignals);
  }
  if (const auto* i = api.as<APIInterface>()) {
    methods(i->value.ifMethods);
    signals(i->value.ifSignals);
  }
}

// The disguised records of the namespaces that some value of theirs holds
// under their C type without a star.
std::set<gir::Name> pointerTypedefs(const std::vector<const GIRInfo*>& infos) {
  // Disguised records by name with their C type, from every namespace; emplace keeps the first.
  std::map<gir::Name, std::string> disguised;
  for (const GIRInfo* info : infos)
    for (const auto& [name, api] : info->girAPIs)
      if (const auto* s = api.as<APIStruct>(); s && s->value.structIsDisguised && s->value.structCType)
        disguised.emplace(name, *s->value.structCType);
  std::set<gir::Name> found;
  // With no disguised record the walk over every value is skipped.
  if (disguised.empty()) return found;
  for (const GIRInfo* info : infos) {
    for (const auto& entry : info->girAPIs) {
      visitValues(entry.second, [&](const gir::Type& type, const std::string& cType) {
        const auto* i = type.as<gir::TInterface>();
        if (!i) return;
        const auto it = disguised.find(i->name);
        if (it == disguised.end()) return;
        const gir::CTypeText c = gir::splitCType(cType);
        // For a disguised record with C type "Foo", a value of c:type "Foo" marks it, while "Foo*"
        // or "Foo[]" does not.
        if (c.stars == 0 && c.arrays == 0 && c.base == it->second) found.insert(i->name);
      });
    }
  }
  return found;
}

void expand(const CTypeValues& values, std::optional<std::string>& cType) {
  if (cType) cType = expandAliasCType(values, *cType);
}

// A value typed gpointer whose c:type names a record, union, enumeration or
// flags type by value takes that type.
bool followHeldType(const CTypeValues& values, gir::Type& type, const std::optional<std::string>& cType) {
  // Only gpointer values with a c:type qualify; an object's instance structure is listed in types
  // but never replaces gpointer here.
  if (type != kGPointer || !cType) return false;
  const auto held = cTypeHeldByValue(values, *cType);
  if (!held || held->kind == CValueType::Kind::Object) return false;
  type = gir::TInterface{held->name};
  return true;
}

void readCallable(const CTypeValues& values, gir::Callable& callable) {
  for (gir::Arg& a : callable.args) {
    // The c:type is expanded before followHeldType so that the held check sees the written-out
    // typedef rather than the alias name.
    expand(values, a.argCType);
    expand(values, a.argElementCType);
    followHeldType(values, a.argType, a.argCType);
  }
  expand(values, callable.returnCType);
  expand(values, callable.returnElementCType);
  if (callable.returnType) followHeldType(values, *callable.returnType, callable.returnCType);
}

void readFields(const CTypeValues& values, std::vector<gir::Field>& fields) {
  for (gir::Field& f : fields) {
    if (f.fieldCallback) readCallable(values, f.fieldCallback->cbCallable);
    expand(values, f.fieldElementCType);
    if (!f.fieldCType) continue;
    // The text before expansion, so that a change made by the alias can be detected.
    const std::string written = *f.fieldCType;
    expand(values, f.fieldCType);
    // Pointer-ness is recomputed only when an alias changed the c:type; fixed-size arrays are
    // excluded because their c:type names the elements.
    if (*f.fieldCType != written && !f.fieldType.is<gir::TCArray>()) f.fieldIsPointer = gir::cTypeIsPointer(*f.fieldCType);
    // A retyped field holds its value directly, which overrides any pointer flag set just above.
    if (followHeldType(values, f.fieldType, f.fieldCType)) f.fieldIsPointer = false;
  }
}

// Recurses through nested members to any depth, reading each level's fields.
void readNested(const CTypeValues& values, std::vector<gir::NestedMember>& nested) {
  for (gir::NestedMember& m : nested) {
    readFields(values, m.fields);
    readNested(values, m.nested);
  }
}

void readMethods(const CTypeValues& values, std::vector<gir::Method>& methods) {
  for (gir::Method& m : methods) readCallable(values, m.methodCallable);
}

void readSignals(const CTypeValues& values, std::vector<gir::Signal>& signals) {
  for (gir::Signal& s : signals) readCallable(values, s.sigCallable);
}

}  // namespace

CTypeValues cTypeValues(const GIRInfo& main, const std::vector<GIRInfo>& dependencies,
                        std::map<std::string, std::string> aliases) {
  CTypeValues values;
  // The main namespace comes first so that its C names win over those of the dependencies.
  std::vector<const GIRInfo*> infos{&main};
  for (const GIRInfo& dep : dependencies) infos.push_back(&dep);
  for (const GIRInfo* info : infos) addTypes(values.types, *info);
  values.aliases = std::move(aliases);
  values.pointerTypedefs = pointerTypedefs(infos);
  return values;
}

std::string expandAliasCType(const CTypeValues& values, const std::string& cType) {
  gir::CTypeText c = gir::splitCType(cType);
  bool expanded = false;
  // Each step replaces the base with its alias target, counting the target's stars and array
  // declarators as pointer levels. For example, with alias "PA" standing for "P*", "PA*" goes from
  // base PA with 1 star to base P with 2 stars, giving "P**".
  for (int depth = 0; depth < kMaxAliasDepth; ++depth) {
    const auto it = values.aliases.find(c.base);
    if (it == values.aliases.end()) break;
    const gir::CTypeText target = gir::splitCType(it->second);
    c.base = target.base;
    c.stars += target.stars + target.arrays;
    expanded = true;
  }
  // When no alias matched, the original text is returned untouched.
  if (!expanded) return cType;
  std::string text = c.base + std::string(static_cast<size_t>(c.stars), '*');
  for (int i = 0; i < c.arrays; ++i) text += "[]";
  return text;
}

std::optional<CValueType> cTypeHeldByValue(const CTypeValues& values, const std::string& cType) {
  const gir::CTypeText c = gir::splitCType(cType);
  // For example, "S" gives the entry under S, while "S*" or "S[]" gives nothing.
  if (c.stars != 0 || c.arrays != 0) return std::nullopt;
  const auto it = values.types.find(c.base);
  if (it == values.types.end()) return std::nullopt;
  return it->second;
}

std::pair<gir::Name, API> readCTypeValues(const CTypeValues& values, std::pair<gir::Name, API> entry) {
  auto& v = entry.second.v;
  if (auto* f = std::get_if<APIFunction>(&v)) readCallable(values, f->value.fnCallable);
  if (auto* c = std::get_if<APICallback>(&v)) readCallable(values, c->value.cbCallable);
  if (auto* s = std::get_if<APIStruct>(&v)) {
    // Set on every struct, so a struct not found in pointerTypedefs is marked false.
    s->value.structCTypeIsPointer = values.pointerTypedefs.contains(entry.first);
    readFields(values, s->value.structFields);
    readNested(values, s->value.structNestedMembers);
    readMethods(values, s->value.structMethods);
  }
  if (auto* u = std::get_if<APIUnion>(&v)) {
    readFields(values, u->value.unionFields);
    readNested(values, u->value.unionNestedMembers);
    readMethods(values, u->value.unionMethods);
  }
  if (auto* o = std::get_if<APIObject>(&v)) {
    readMethods(values, o->value.objMethods);
    readSignals(values, o->value.objSignals);
  }
  if (auto* i = std::get_if<APIInterface>(&v)) {
    readMethods(values, i->value.ifMethods);
    readSignals(values, i->value.ifSignals);
  }
  return entry;
}

}  // namespace corvane::load
