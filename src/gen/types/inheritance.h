// The members (methods, signals, properties) that an object or interface has
// through its parent chain, its interfaces and its prerequisites, each paired
// with the entry that declares it, and the reduction of such a list to one
// member per name.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "codegen/code_gen.h"
#include "gir/basic_types.h"
#include "gir/interface.h"
#include "gir/method.h"
#include "gir/object.h"
#include "gir/property.h"
#include "gir/signal.h"

namespace corvane::gen {

// The ancestors of the object `name`, nearest first, along objParent; a
// parent GObject.InitiallyUnowned is replaced by GObject.Object. A name that
// is not an object has none; a parent that is not an object is listed and
// ends the walk. A name missing from the loaded APIs, or a cycle, ends the
// run.
std::vector<gir::Name> instanceTree(const codegen::CodeGen& cg, const gir::Name& name);

// Whether the object `name` with this record is GObject.Object or descends
// from it; of the record only objParent is read.
bool objectIsGObject(const codegen::CodeGen& cg, const gir::Name& name, const gir::Object& object);

// How one kind of member is found in interface and object records and what
// identifies it: specialised for gir::Method, gir::Signal and gir::Property.
template <class M>
struct Inheritable;

template <>
struct Inheritable<gir::Method> {
  static const std::vector<gir::Method>& ifInheritables(const gir::Interface& i) { return i.ifMethods; }
  static const std::vector<gir::Method>& objInheritables(const gir::Object& o) { return o.objMethods; }
  static const std::string& iName(const gir::Method& m) { return m.methodName.name; }
};

template <>
struct Inheritable<gir::Signal> {
  static const std::vector<gir::Signal>& ifInheritables(const gir::Interface& i) { return i.ifSignals; }
  static const std::vector<gir::Signal>& objInheritables(const gir::Object& o) { return o.objSignals; }
  static const std::string& iName(const gir::Signal& s) { return s.sigName; }
};

template <>
struct Inheritable<gir::Property> {
  static const std::vector<gir::Property>& ifInheritables(const gir::Interface& i) { return i.ifProperties; }
  static const std::vector<gir::Property>& objInheritables(const gir::Object& o) { return o.objProperties; }
  static const std::string& iName(const gir::Property& p) { return p.propName; }
};

// A member with the name of the entry whose record declares it.
template <class M>
using Owned = std::pair<gir::Name, M>;

using OwnedMethod = Owned<gir::Method>;
using OwnedSignal = Owned<gir::Signal>;
using OwnedProperty = Owned<gir::Property>;

// Every member of the kind that the loaded object `name` has: its own, then
// each ancestor's (nearest first), then those of each interface the
// `object` record lists (not the ancestors' interfaces, not the interfaces'
// prerequisites). Moved methods are left out. Duplicates are kept.
template <class M>
std::vector<Owned<M>> fullObjectInheritableList(const codegen::CodeGen& cg, const gir::Name& name,
                                                const gir::Object& object);

// The interface record's own members (taken as they are), then the complete
// list of each prerequisite in declared order. Duplicates are kept.
template <class M>
std::vector<Owned<M>> fullInterfaceInheritableList(const codegen::CodeGen& cg, const gir::Name& name,
                                                   const gir::Interface& iface);

// One pair per member name, the first met, in byte order of the names. With
// `report`, the first differing namesake of each name is reported by three
// comment lines appended to the module's code.
template <class M>
std::vector<Owned<M>> removeDuplicates(codegen::CodeGen& cg, bool report, std::vector<Owned<M>> members);

// The collections reduced by removeDuplicates; signals and properties report
// conflicting duplicates, methods do not.
std::vector<OwnedMethod> fullObjectMethodList(codegen::CodeGen& cg, const gir::Name& name, const gir::Object& object);
std::vector<OwnedSignal> fullObjectSignalList(codegen::CodeGen& cg, const gir::Name& name, const gir::Object& object);
std::vector<OwnedProperty> fullObjectPropertyList(codegen::CodeGen& cg, const gir::Name& name,
                                                  const gir::Object& object);
std::vector<OwnedMethod> fullInterfaceMethodList(codegen::CodeGen& cg, const gir::Name& name,
                                                 const gir::Interface& iface);
std::vector<OwnedSignal> fullInterfaceSignalList(codegen::CodeGen& cg, const gir::Name& name,
                                                 const gir::Interface& iface);
std::vector<OwnedProperty> fullInterfacePropertyList(codegen::CodeGen& cg, const gir::Name& name,
                                                     const gir::Interface& iface);

}  // namespace corvane::gen
