/*
 * Completes loaded entries with facts that only the typelibs and C layout give: interface
 * prerequisites, record sizes and field offsets, boxedness, and whether each symbol resolves. Each
 * step is a pass that maps every entry of the main namespace, then of each dependency, through
 * applyCompletionPass. fixupGIRInfo resolves prerequisites first. completeLayoutsAndSymbols then
 * reads c:types, builds the record shapes and wide enumerations shared through one RecordCLayouts,
 * lays out structs, then unions, and finally marks symbol resolvability. The c:type reading must
 * run before shapes and layouts, since both use the retyped fields.
 */
#include "load/completion.h"

#include "util/errors.h"
#include "util/show.h"

namespace corvane::load {
namespace {

// Returns null when the namespace's typelib is not loaded; each caller decides how to treat that.
const Typelib* findTypelib(const TypelibMap& typelibs, const std::string& namespace_) {
  const auto it = typelibs.find(namespace_);
  return it == typelibs.end() ? nullptr : &it->second;
}

// The typelib of a namespace whose functions or methods are checked.
const Typelib& typelibForSymbols(const TypelibMap& typelibs, const std::string& namespace_) {
  const Typelib* typelib = findTypelib(typelibs, namespace_);
  // A missing typelib goes to util::terror here instead of giving back a null.
  if (!typelib) util::terror("Could not find typelib for \u201C" + namespace_ + "\u201D.");
  return *typelib;
}

// Whether the record's field holds by value what its c:type names.
bool heldByValue(const RecordCLayouts& layouts, const gir::Name& record, const gir::Field& field) {
  // A record without a shape, a field missing from it, or a field without cValue all count as not
  // held by value.
  const auto it = layouts.shapes.find({record.namespace_, record.name});
  if (it == layouts.shapes.end()) return false;
  const auto f = it->second.fields.find(field.fieldName);
  return f != it->second.fields.end() && f->second.cValue;
}

// Field offsets from the layout; a field the typelib does not list keeps a
// pending offset that ends the run when read. A field the typelib lays out as
// a pointer is one, unless its c:type holds the value itself.
void assignOffsets(std::vector<gir::Field>& fields, const std::map<std::string, FieldInfo>& layout,
                   const RecordCLayouts& layouts, const gir::Name& record) {
  for (auto& field : fields) {
    const auto it = layout.find(field.fieldName);
    if (it == layout.end()) {
      // The message surfaces only if the offset is read, so an unlisted field that nothing uses
      // does not stop the run.
      field.fieldOffset = util::Deferred<int64_t>::pending("Could not find field " + util::quoteString(field.fieldName));
      continue;
    }
    field.fieldOffset = util::Deferred<int64_t>(it->second.fieldInfoOffset);
    // The pointer flag is only ever set here, never cleared, so a flag set by readCTypeValues
    // stays.
    if (it->second.fieldInfoIsPointer && !heldByValue(layouts, record, field)) field.fieldIsPointer = true;
  }
}

void addShapes(RecordCShapes& shapes, const CTypeValues& values, const gir::Name& name,
               const std::vector<gir::Field>& fields, const std::vector<gir::NestedMember>& nested) {
  // The shape starts with the nested members; only fields whose shape differs from the default are
  // stored, and a record is stored only when it has fields or nested members.
  RecordCShape record{{}, nested};
  for (const auto& field : fields) {
    FieldCShape shape = fieldCShape(field);
    // The c:type of a fixed-size array field names its elements.
    if (field.fieldCType && !field.fieldType.is<gir::TCArray>()) {
      if (const auto held = cTypeHeldByValue(values, *field.fieldCType)) {
        shape.cValue = RecordKey{held->name.namespace_, held->name.name};
        shape.unknownValue = false;
      }
    }
    if (shape != FieldCShape{}) record.fields[field.fieldName] = shape;
  }
  if (!record.fields.empty() || !nested.empty()) shapes[{name.namespace_, name.name}] = std::move(record);
}

// The enumerations and flags types whose values need more than four bytes.
std::map<RecordKey, std::int64_t> wideEnums(const GIRInfo& main, const std::vector<GIRInfo>& dependencies) {
  // Four bytes is the default; only other storage sizes are recorded. Main comes first and emplace
  // keeps the first entry.
  std::map<RecordKey, std::int64_t> wide;
  const auto add = [&](const GIRInfo& info) {
    for (const auto& [name, api] : info.girAPIs) {
      const gir::Enumeration* e = nullptr;
      if (const auto* en = api.as<APIEnum>()) e = &en->value;
      if (const auto* fl = api.as<APIFlags>()) e = &fl->value.enumeration;
      if (e && e->enumStorageBytes != 4) wide.emplace(RecordKey{name.namespace_, name.name}, e->enumStorageBytes);
    }
  };
  add(main);
  for (const auto& dep : dependencies) add(dep);
  return wide;
}

// The C layout of a record the typelib cannot lay out replaces the typelib's
// size and offsets; an unknown size becomes 0 and a field whose offset is
// unknown is marked.
void applyBitFieldLayout(std::vector<gir::Field>& fields, util::Deferred<int64_t>& size,
                         const std::optional<BitFieldLayout>& layout) {
  // With no C layout, the typelib's size and offsets stay as they are.
  if (!layout) return;
  size = layout->size.value_or(0);
  for (auto& field : fields) {
    const auto it = layout->offsets.find(field.fieldName);
    // A field the C layout does not list keeps the offset assigned from the typelib.
    if (it == layout->offsets.end()) continue;
    if (it->second) {
      field.fieldOffset = *it->second;
    } else {
      field.fieldOffsetUnknown = true;
    }
  }
}

bool isStructBoxed(const TypelibMap& typelibs, const gir::Name& name, const gir::Struct& s) {
  // GLib's variant type is registered as a fundamental type, not a boxed one.
  if (name.namespace_ == "GLib" && name.name == "Variant") return false;
  // A struct without a get-type function is never boxed; otherwise its GType is loaded and
  // checked.
  if (!s.structTypeInit) return false;
  const Typelib* typelib = findTypelib(typelibs, name.namespace_);
  if (!typelib) util::fatal("fsib: Typelib for " + util::quoteString(name.namespace_) + " not loaded.");
  const GType gtype = girLoadGType(*typelib, *s.structTypeInit);
  return gtypeIsBoxed(gtype);
}

// Records whether the symbol resolves; in verbose mode one that does not is
// reported as a warning naming what it is ("function" or "callable").
void markResolvability(const Typelib& typelib, bool verbose, const char* what, const std::string& symbol,
                       gir::Callable& callable) {
  // The result is recorded whether or not it resolves; the warning appears only in verbose mode.
  const bool resolvable = girIsSymbolResolvable(typelib, symbol);
  if (verbose && !resolvable) {
    util::printWarning(std::string("Could not resolve the ") + what + " \u201C" + symbol + "\u201D in the \u201C" +
                       util::tshow(typelib) + "\u201D typelib, ignoring.");
  }
  callable.callableResolvable = resolvable;
}

void markMethodsResolvability(const TypelibMap& typelibs, bool verbose, const std::string& namespace_,
                              std::vector<gir::Method>& methods) {
  // With no methods, no typelib is looked up, so an unloaded typelib only matters when there is
  // something to check.
  if (methods.empty()) return;
  const Typelib& typelib = typelibForSymbols(typelibs, namespace_);
  for (auto& method : methods)
    markResolvability(typelib, verbose, "callable", method.methodSymbol, method.methodCallable);
}

}  // namespace

APIEntry fixInterfacePrerequisites(const TypelibMap& typelibs, const CTypeLookup& lookupCType, APIEntry entry) {
  auto* api = std::get_if<APIInterface>(&entry.second.v);
  if (!api) return entry;
  gir::Interface& iface = api->value;
  const gir::Name& name = entry.first;
  // An interface without a get-type function gets an empty prerequisite list instead of keeping
  // the parsed one.
  if (!iface.ifTypeInit) {
    iface.ifPrerequisites = std::vector<gir::Name>{};
    return entry;
  }
  const Typelib* typelib = findTypelib(typelibs, name.namespace_);
  if (!typelib) util::fatal("fi: Typelib for " + util::quoteString(name.namespace_) + " not loaded.");
  const GType gtype = girLoadGType(*typelib, *iface.ifTypeInit);
  const std::vector<std::string> cTypes = gtypeInterfacePrerequisiteNames(gtype);
  std::vector<gir::Name> prerequisites;
  prerequisites.reserve(cTypes.size());
  // Prerequisites keep the order in which the GType reports them; a C name missing from the lookup
  // is fatal.
  for (const auto& cType : cTypes) {
    auto found = lookupCType(cType);
    if (!found) {
      util::fatal("Could not find prerequisite type " + util::quoteString(cType) + " for interface " +
                  util::tshow(name));
    }
    prerequisites.push_back(std::move(*found));
  }
  iface.ifPrerequisites = std::move(prerequisites);
  return entry;
}

APIEntry fixStructLayout(const TypelibMap& typelibs, RecordCLayouts& layouts, APIEntry entry) {
  auto* api = std::get_if<APIStruct>(&entry.second.v);
  if (!api) return entry;
  gir::Struct& s = api->value;
  const gir::Name& name = entry.first;
  // The get-type function runs before the layout is read.
  const bool boxed = isStructBoxed(typelibs, name, s);
  s.structIsBoxed = boxed;
  // Size and offsets come from the typelib first; applyBitFieldLayout may then override them with
  // the C layout, using the shared layouts.
  const auto [size, layout] = girStructFieldInfo(name.namespace_, name.name);
  s.structSize = size;
  assignOffsets(s.structFields, layout, layouts, name);
  applyBitFieldLayout(s.structFields, s.structSize, girStructBitFieldLayout(name.namespace_, name.name, layouts));
  return entry;
}

APIEntry fixUnionLayout(RecordCLayouts& layouts, APIEntry entry) {
  auto* api = std::get_if<APIUnion>(&entry.second.v);
  if (!api) return entry;
  gir::Union& u = api->value;
  // Unions follow the same two steps as structs, with no boxedness check.
  const auto [size, layout] = girUnionFieldInfo(entry.first.namespace_, entry.first.name);
  u.unionSize = size;
  assignOffsets(u.unionFields, layout, layouts, entry.first);
  applyBitFieldLayout(u.unionFields, u.unionSize,
                      girUnionBitFieldLayout(entry.first.namespace_, entry.first.name, layouts));
  return entry;
}

APIEntry fixSymbolResolvability(const TypelibMap& typelibs, bool verbose, APIEntry entry) {
  const std::string& namespace_ = entry.first.namespace_;
  auto& v = entry.second.v;
  // Only functions and the methods of structs, unions, objects and interfaces are checked;
  // callbacks, signals, constants, enumerations and flags are left untouched.
  if (auto* f = std::get_if<APIFunction>(&v)) {
    markResolvability(typelibForSymbols(typelibs, namespace_), verbose, "function", f->value.fnSymbol,
                      f->value.fnCallable);
  } else if (auto* s = std::get_if<APIStruct>(&v)) {
    markMethodsResolvability(typelibs, verbose, namespace_, s->value.structMethods);
  } else if (auto* u = std::get_if<APIUnion>(&v)) {
    markMethodsResolvability(typelibs, verbose, namespace_, u->value.unionMethods);
  } else if (auto* o = std::get_if<APIObject>(&v)) {
    markMethodsResolvability(typelibs, verbose, namespace_, o->value.objMethods);
  } else if (auto* i = std::get_if<APIInterface>(&v)) {
    markMethodsResolvability(typelibs, verbose, namespace_, i->value.ifMethods);
  }
  return entry;
}

void applyCompletionPass(GIRInfo& main, std::vector<GIRInfo>& dependencies,
                         const std::function<APIEntry(APIEntry)>& pass) {
  // Each entry is moved into the pass and replaced by its result; main comes first, then each
  // dependency in order.
  for (auto& entry : main.girAPIs) entry = pass(std::move(entry));
  for (auto& dep : dependencies)
    for (auto& entry : dep.girAPIs) entry = pass(std::move(entry));
}

RecordCShapes recordCShapes(const GIRInfo& main, const std::vector<GIRInfo>& dependencies,
                            const CTypeValues& values) {
  RecordCShapes shapes;
  const auto add = [&](const GIRInfo& info) {
    for (const auto& [name, api] : info.girAPIs) {
      if (const auto* s = api.as<APIStruct>())
        addShapes(shapes, values, name, s->value.structFields, s->value.structNestedMembers);
      if (const auto* u = api.as<APIUnion>())
        addShapes(shapes, values, name, u->value.unionFields, u->value.unionNestedMembers);
      // An object's instance structure, laid out where a record holds it by
      // value, needs the widths of its bit fields.
      if (const auto* o = api.as<APIObject>())
        for (const auto& [field, bits] : o->value.objFieldBits)
          shapes[{name.namespace_, name.name}].fields[field].bits = bits;
    }
  };
  add(main);
  for (const auto& dep : dependencies) add(dep);
  return shapes;
}

void completeLayoutsAndSymbols(const TypelibMap& typelibs, bool verbose, GIRInfo& main,
                               std::vector<GIRInfo>& dependencies, std::map<std::string, std::string> aliasCTypes) {
  // Built once from all namespaces before any entry is rewritten, so every entry reads against the
  // same facts.
  const CTypeValues values = cTypeValues(main, dependencies, std::move(aliasCTypes));
  applyCompletionPass(main, dependencies, [&](APIEntry e) { return readCTypeValues(values, std::move(e)); });
  // The last three members start empty and are shared by reference through the struct and union
  // passes that follow.
  RecordCLayouts layouts{recordCShapes(main, dependencies, values), wideEnums(main, dependencies), {}, {}, {}};
  // Every struct is laid out before any union, each in its own full pass over all entries.
  applyCompletionPass(main, dependencies,
                      [&](APIEntry e) { return fixStructLayout(typelibs, layouts, std::move(e)); });
  applyCompletionPass(main, dependencies, [&](APIEntry e) { return fixUnionLayout(layouts, std::move(e)); });
  applyCompletionPass(main, dependencies,
                      [&](APIEntry e) { return fixSymbolResolvability(typelibs, verbose, std::move(e)); });
}

std::pair<GIRInfo, std::vector<GIRInfo>> fixupGIRInfo(const TypelibMap& typelibs, const CTypeMap& cTypes,
                                                      bool verbose, GIRInfo main, std::vector<GIRInfo> dependencies) {
  // Captures cTypes by reference, so the lookup is only valid during this call.
  const CTypeLookup lookup = [&](const std::string& cType) -> std::optional<gir::Name> {
    const auto it = cTypes.find(cType);
    if (it == cTypes.end()) return std::nullopt;
    return it->second;
  };
  applyCompletionPass(main, dependencies,
                      [&](APIEntry e) { return fixInterfacePrerequisites(typelibs, lookup, std::move(e)); });
  // With an empty alias map, expandAliasCType returns every c:type unchanged on this path.
  completeLayoutsAndSymbols(typelibs, verbose, main, dependencies, {});
  return {std::move(main), std::move(dependencies)};
}

}  // namespace corvane::load
