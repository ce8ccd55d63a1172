/*
 * Gathers the members an object or interface has through other entries and reduces them to one per
 * name. instanceTree follows objParent links to list the ancestors. objectList takes members from
 * the loaded entries of the object, its ancestors and its listed interfaces. interfaceList
 * recurses through prerequisites, carrying the chain of interfaces still being expanded so that a
 * cycle is caught. removeDuplicates then keeps the first pair met for each name and can report
 * conflicting namesakes into the generated code. The public list functions pair collection with
 * reduction for methods, signals and properties, the three kinds instantiated explicitly.
 */
#include "gen/types/inheritance.h"

#include <algorithm>
#include <map>

#include "codegen/gobject.h"
#include "load/api.h"
#include "util/errors.h"
#include "util/show.h"

namespace corvane::gen {

using codegen::CodeGen;

namespace {

std::string dotted(const gir::Name& name) { return name.namespace_ + "." + name.name; }

// The first ancestor that is the entry itself or repeats an earlier one.
const gir::Name& firstRepeat(const gir::Name& name, const std::vector<gir::Name>& ancestors) {
  for (auto it = ancestors.begin(); it != ancestors.end(); ++it) {
    if (*it == name || std::find(ancestors.begin(), it, *it) != it) return *it;
  }
  // When no item matches, the last ancestor is named instead.
  return ancestors.back();
}

// The members of a record paired with their owner; moved methods are left
// out when `dropMoved` (what the driver's dropMovedItems does to an entry,
// without copying the entry).
template <class M>
void appendOwned(std::vector<Owned<M>>& out, const gir::Name& owner, const std::vector<M>& members, bool dropMoved) {
  for (const M& member : members) {
    // The moved check compiles only for methods, so all signals and properties are kept.
    if constexpr (std::is_same_v<M, gir::Method>) {
      if (dropMoved && member.methodMovedTo) continue;
    }
    out.emplace_back(owner, member);
  }
}

// The members the loaded entry `name` declares itself, moved methods left
// out; only objects and interfaces declare members.
template <class M>
void appendApiInheritables(const CodeGen& cg, const gir::Name& name, std::vector<Owned<M>>& out) {
  const load::API& api = cg.findAPIByName(name);
  if (const auto* iface = api.as<load::APIInterface>()) {
    appendOwned(out, name, Inheritable<M>::ifInheritables(iface->value), true);
  } else if (const auto* object = api.as<load::APIObject>()) {
    appendOwned(out, name, Inheritable<M>::objInheritables(object->value), true);
  } else {
    // Any entry that is neither an interface nor an object ends the run.
    util::terror("apiInheritables : Unexpected API : " + util::tshow(name));
  }
}

template <class M>
std::vector<Owned<M>> objectList(const CodeGen& cg, const gir::Name& name, const gir::Object& object) {
  // The ancestors are computed before any member is gathered, so a parent cycle ends the run
  // first.
  const std::vector<gir::Name> ancestors = instanceTree(cg, name);
  std::vector<Owned<M>> members;
  // The object's own members come from its loaded entry, looked up by name, not from the `object`
  // argument. The argument supplies only the interface list.
  appendApiInheritables(cg, name, members);
  for (const gir::Name& ancestor : ancestors) appendApiInheritables(cg, ancestor, members);
  for (const gir::Name& implemented : object.objInterfaces) appendApiInheritables(cg, implemented, members);
  return members;
}

// `chain` holds the interfaces being expanded, to stop at a cycle of
// prerequisites instead of recursing without end.
template <class M>
std::vector<Owned<M>> interfaceList(const CodeGen& cg, const gir::Name& name, const gir::Interface& iface,
                                    std::vector<gir::Name>& chain) {
  chain.push_back(name);
  std::vector<Owned<M>> members;
  // Unlike every member gathered through appendApiInheritables, the interface's own members come
  // from the passed record with moved methods kept.
  appendOwned(members, name, Inheritable<M>::ifInheritables(iface), false);
  for (const gir::Name& prerequisite : iface.ifPrerequisites.get()) {
    const load::API& api = cg.findAPIByName(prerequisite);
    std::vector<Owned<M>> inherited;
    if (const auto* inner = api.as<load::APIInterface>()) {
      // e.g. A requires B and B requires A: the chain is [A, B] when A comes back, so the message
      // reads "of A at A" with namespaces.
      if (std::find(chain.begin(), chain.end(), prerequisite) != chain.end()) {
        util::fatal("Cycle in the prerequisites of " + dotted(chain.front()) + " at " + dotted(prerequisite));
      }
      inherited = interfaceList<M>(cg, prerequisite, inner->value, chain);
    } else if (const auto* object = api.as<load::APIObject>()) {
      // An object prerequisite contributes its whole object list and is not added to the chain.
      inherited = objectList<M>(cg, prerequisite, object->value);
    } else {
      util::terror("FullAPIInheritableList : Unexpected API : " + util::tshow(prerequisite));
    }
    std::move(inherited.begin(), inherited.end(), std::back_inserter(members));
  }
  // Popping the finished interface lets a later sibling share it, as in a diamond, without being
  // taken for a cycle.
  chain.pop_back();
  return members;
}

}  // namespace

std::vector<gir::Name> instanceTree(const CodeGen& cg, const gir::Name& name) {
  static const gir::Name initiallyUnowned{"GObject", "InitiallyUnowned"};
  std::vector<gir::Name> ancestors;
  gir::Name current = name;
  while (true) {
    const auto* object = cg.findAPIByName(current).as<load::APIObject>();
    // The walk ends at the first entry that is not an object or has no parent. A parent that is
    // not an object has already been listed.
    if (!object || !object->value.objParent) break;
    const gir::Name& declared = *object->value.objParent;
    gir::Name parent = declared == initiallyUnowned ? codegen::gobjectRootName() : declared;
    ancestors.push_back(parent);
    // More ancestors than loaded entries means one came round again; only
    // then is the list searched for it, so a long chain stays linear.
    if (ancestors.size() > cg.getAPIs().size() + 1) {
      // e.g. with 10 loaded entries the check fires once 12 ancestors are listed.
      const gir::Name& repeated = firstRepeat(name, ancestors);
      util::fatal("Cycle in the parents of " + dotted(name) + " at " + dotted(repeated));
    }
    current = std::move(parent);
  }
  return ancestors;
}

bool objectIsGObject(const CodeGen& cg, const gir::Name& name, const gir::Object& object) {
  // Only objParent is copied into an otherwise default record, so apiIsGObject sees nothing but
  // the parent link.
  gir::Object parentOnly{};
  parentOnly.objParent = object.objParent;
  return codegen::apiIsGObject(cg, name, load::APIObject{std::move(parentOnly)});
}

template <class M>
std::vector<Owned<M>> fullObjectInheritableList(const CodeGen& cg, const gir::Name& name, const gir::Object& object) {
  return objectList<M>(cg, name, object);
}

template <class M>
std::vector<Owned<M>> fullInterfaceInheritableList(const CodeGen& cg, const gir::Name& name,
                                                   const gir::Interface& iface) {
  std::vector<gir::Name> chain;
  return interfaceList<M>(cg, name, iface, chain);
}

template <class M>
std::vector<Owned<M>> removeDuplicates(CodeGen& cg, bool report, std::vector<Owned<M>> members) {
  struct Entry {
    bool conflict;
    size_t index;  // of the first pair met, in `members`
  };
  // Keying a std::map by name makes the result come out in byte order of the names, not in member
  // order.
  std::map<std::string, Entry> table;
  for (size_t i = 0; i < members.size(); ++i) {
    const auto& [owner, member] = members[i];
    // Only a name's first occurrence inserts an entry, recording that pair's index. Later
    // occurrences find that entry.
    auto [it, inserted] = table.try_emplace(Inheritable<M>::iName(member), Entry{false, i});
    // Once a name is marked conflicting, later namesakes are skipped without comparison, so each
    // name is reported at most once.
    if (inserted || it->second.conflict) continue;
    const auto& [firstOwner, firstMember] = members[it->second.index];
    // An equal namesake, such as one member reached along two paths, is dropped silently.
    if (firstMember == member) continue;
    if (report) {
      cg.line("--- XXX Duplicated object with different types:");
      cg.line("  --- " + util::tshow(firstOwner) + " -> " + util::tshow(firstMember));
      cg.line("  --- " + util::tshow(owner) + " -> " + util::tshow(member));
    }
    it->second.conflict = true;
  }
  std::vector<Owned<M>> unique;
  unique.reserve(table.size());
  // Each kept pair is moved out by its recorded index. The indices are distinct, so no pair is
  // moved twice.
  for (const auto& [key, entry] : table) unique.push_back(std::move(members[entry.index]));
  return unique;
}

// Explicit instantiation for the three member kinds lets other files call these templates, whose
// definitions stay in this file.
#define CORVANE_INHERITABLE(M)                                                                                  \
  template std::vector<Owned<M>> fullObjectInheritableList<M>(const CodeGen&, const gir::Name&,                 \
                                                              const gir::Object&);                              \
  template std::vector<Owned<M>> fullInterfaceInheritableList<M>(const CodeGen&, const gir::Name&,              \
                                                                 const gir::Interface&);                        \
  template std::vector<Owned<M>> removeDuplicates<M>(CodeGen&, bool, std::vector<Owned<M>>);
CORVANE_INHERITABLE(gir::Method)
CORVANE_INHERITABLE(gir::Signal)
CORVANE_INHERITABLE(gir::Property)
#undef CORVANE_INHERITABLE

std::vector<OwnedMethod> fullObjectMethodList(CodeGen& cg, const gir::Name& name, const gir::Object& object) {
  // Method lists reduce without reporting, while signal and property lists report conflicts.
  return removeDuplicates(cg, false, fullObjectInheritableList<gir::Method>(cg, name, object));
}

std::vector<OwnedSignal> fullObjectSignalList(CodeGen& cg, const gir::Name& name, const gir::Object& object) {
  return removeDuplicates(cg, true, fullObjectInheritableList<gir::Signal>(cg, name, object));
}

std::vector<OwnedProperty> fullObjectPropertyList(CodeGen& cg, const gir::Name& name, const gir::Object& object) {
  return removeDuplicates(cg, true, fullObjectInheritableList<gir::Property>(cg, name, object));
}

std::vector<OwnedMethod> fullInterfaceMethodList(CodeGen& cg, const gir::Name& name, const gir::Interface& iface) {
  return removeDuplicates(cg, false, fullInterfaceInheritableList<gir::Method>(cg, name, iface));
}

std::vector<OwnedSignal> fullInterfaceSignalList(CodeGen& cg, const gir::Name& name, const gir::Interface& iface) {
  return removeDuplicates(cg, true, fullInterfaceInheritableList<gir::Signal>(cg, name, iface));
}

std::vector<OwnedProperty> fullInterfacePropertyList(CodeGen& cg, const gir::Name& name,
                                                     const gir::Interface& iface) {
  return removeDuplicates(cg, true, fullInterfaceInheritableList<gir::Property>(cg, name, iface));
}

}  // namespace corvane::gen
