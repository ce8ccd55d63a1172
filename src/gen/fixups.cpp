#include "gen/fixups.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "codegen/gobject.h"
#include "gen/callable/caller_allocates.h"
#include "marshal/c_types.h"
#include "util/unicode.h"
#include "util/utf8.h"

namespace corvane::gen {

using gir::Arg;
using gir::Callable;
using gir::Method;
using gir::Name;
using gir::Property;
using load::API;

namespace {

const gir::Type kGPointer = gir::basic(gir::BasicType::TPtr);

bool isGPointer(const Arg& arg) { return arg.argType == kGPointer; }

// Applies `fix` to the callable of a function and to the callable of every
// method of an interface, object, struct or union; other entries are
// returned as they are.
template <class F>
API mapCallables(API api, const F& fix) {
  if (auto* f = std::get_if<load::APIFunction>(&api.v)) {
    f->value.fnCallable = fix(std::move(f->value.fnCallable));
  } else if (std::vector<Method>* methods = entryMethods(api)) {
    for (Method& m : *methods) m.methodCallable = fix(std::move(m.methodCallable));
  }
  return api;
}

// The single method among `methods` whose name is `wanted` (namespace not
// compared); none when there is no such method or several.
const Method* uniqueMethodNamed(const std::vector<Method>& methods, const std::string& wanted) {
  const Method* found = nullptr;
  for (const Method& m : methods) {
    if (m.methodName.name != wanted) continue;
    if (found) return nullptr;
    found = &m;
  }
  return found;
}

// The accessor name sought for a property: the one the GIR gives, or the
// prefix followed by the property name with "-" turned into "_".
std::string accessorName(const std::optional<std::string>& given, std::string_view prefix,
                         const std::string& propName) {
  if (given) return *given;
  std::string name(prefix);
  for (char c : propName) name += c == '-' ? '_' : c;
  return name;
}

bool isCurrentOrdinaryMethod(const Method& m) {
  return m.methodType == gir::MethodType::OrdinaryMethod && !m.methodMovedTo && !m.methodCallable.callableThrows;
}

std::optional<bool> readGuess(const std::vector<Method>& methods, const Property& p) {
  const Method* getter = uniqueMethodNamed(methods, accessorName(p.propGetter, "get_", p.propName));
  if (!getter || !isCurrentOrdinaryMethod(*getter)) return std::nullopt;
  const Callable& c = getter->methodCallable;
  if (c.args.size() != 1 || c.returnType != p.propType || c.returnTransfer != gir::Transfer::TransferNothing ||
      c.skipReturn)
    return std::nullopt;
  return c.returnMayBeNull;
}

std::optional<bool> writeGuess(const std::vector<Method>& methods, const Property& p) {
  const Method* setter = uniqueMethodNamed(methods, accessorName(p.propSetter, "set_", p.propName));
  if (!setter || !isCurrentOrdinaryMethod(*setter)) return std::nullopt;
  const Callable& c = setter->methodCallable;
  if (c.args.size() != 2 || c.returnType) return std::nullopt;
  const Arg& value = c.args.back();
  if (value.argType != p.propType || value.transfer != gir::Transfer::TransferNothing ||
      value.direction != gir::Direction::DirectionIn)
    return std::nullopt;
  return value.mayBeNull;
}

void guessAll(const std::vector<Method>& methods, std::vector<Property>& properties) {
  for (Property& p : properties) p = guessNullability(methods, std::move(p));
}

// The callable as the generators pass it to C, but for the types they give
// constructors: an ordinary method's first argument is its instance, passed
// in, and its length indices, which the GIR counts without the instance,
// move up by one. Nothing when a length index names no argument, which the
// generators report themselves.
std::optional<Callable> asPassed(Callable callable, bool instanceFirst) {
  const auto count = static_cast<int64_t>(callable.args.size());
  const int64_t shift = instanceFirst ? 1 : 0;
  const auto shiftLength = [&](gir::Type& t) {
    auto* a = std::get_if<gir::TCArray>(&t.v);
    if (!a || a->lengthIndex < 0) return true;
    // Compared before shifting: an index near the top of the range would
    // overflow when shifted.
    if (a->lengthIndex >= count - shift) return false;
    a->lengthIndex += shift;
    return true;
  };
  for (Arg& a : callable.args)
    if (!shiftLength(a.argType)) return std::nullopt;
  if (callable.returnType && !shiftLength(*callable.returnType)) return std::nullopt;
  if (instanceFirst && !callable.args.empty()) callable.args.front().direction = gir::Direction::DirectionIn;
  return fixupCallerAllocates(callable);
}

// `instanceFirst`: the callable is an ordinary method's.
Callable readCTypes(const codegen::APIMap& apis, Callable callable, bool instanceFirst) {
  callable = marshal::readCallableCTypes(apis, std::move(callable));
  if (const auto passed = asPassed(callable, instanceFirst))
    callable.callableCTypeError = marshal::cTypeMismatch(apis, *passed);
  return callable;
}

void readFieldCTypes(const codegen::APIMap& apis, std::vector<gir::Field>& fields) {
  for (gir::Field& f : fields) f = marshal::readFieldCType(apis, std::move(f));
}

}  // namespace

std::vector<Method>* entryMethods(API& api) {
  if (auto* i = std::get_if<load::APIInterface>(&api.v)) return &i->value.ifMethods;
  if (auto* o = std::get_if<load::APIObject>(&api.v)) return &o->value.objMethods;
  if (auto* s = std::get_if<load::APIStruct>(&api.v)) return &s->value.structMethods;
  if (auto* u = std::get_if<load::APIUnion>(&api.v)) return &u->value.unionMethods;
  return nullptr;
}

APIEntry applyAPIFixups(Name name, API api) {
  APIEntry e = fixSymbolNaming(std::move(name), std::move(api));
  if (e.second.is<load::APICallback>()) e = fixCallbackUserData(std::move(e.first), std::move(e.second));
  e = fixClosures(std::move(e.first), std::move(e.second));
  e = checkClosureDestructors(std::move(e.first), std::move(e.second));
  e = detectGObject(std::move(e.first), std::move(e.second));
  return guessPropertyNullability(std::move(e.first), std::move(e.second));
}

APIEntry fixCTypes(Name name, API api, const codegen::APIMap& apis) {
  if (auto* f = std::get_if<load::APIFunction>(&api.v)) {
    f->value.fnCallable = readCTypes(apis, std::move(f->value.fnCallable), false);
  } else if (auto* cb = std::get_if<load::APICallback>(&api.v)) {
    cb->value.cbCallable = readCTypes(apis, std::move(cb->value.cbCallable), false);
  } else if (std::vector<Method>* methods = entryMethods(api)) {
    for (Method& m : *methods) {
      const bool instance = m.methodType == gir::MethodType::OrdinaryMethod;
      m.methodCallable = readCTypes(apis, std::move(m.methodCallable), instance);
    }
  }
  if (auto* s = std::get_if<load::APIStruct>(&api.v)) readFieldCTypes(apis, s->value.structFields);
  if (auto* u = std::get_if<load::APIUnion>(&api.v)) readFieldCTypes(apis, u->value.unionFields);
  return {std::move(name), std::move(api)};
}

APIEntry fixSymbolNaming(Name name, API api) {
  if (!api.is<load::APIConst>() || name.name.empty()) return {std::move(name), std::move(api)};
  size_t pos = 0;
  const char32_t first = util::nextCodePoint(name.name, pos);
  if (!util::isUpperLetter(first)) name.name = "C'" + name.name;
  return {std::move(name), std::move(api)};
}

APIEntry fixCallbackUserData(Name name, API api) {
  if (auto* cb = std::get_if<load::APICallback>(&api.v)) {
    std::vector<Arg>& args = cb->value.cbCallable.args;
    if (!args.empty()) {
      Arg& last = args.back();
      const auto lastPosition = static_cast<int64_t>(args.size()) - 1;
      if (isGPointer(last) && last.argClosure == lastPosition) {
        last.argClosure = -1;
        last.argCallbackUserData = true;
      }
    }
  }
  return {std::move(name), std::move(api)};
}

Callable fixCallableClosures(Callable callable) {
  // The closure map, from the input arguments: a user-data annotation (on an
  // argument without scope, or a gpointer) maps the position it names to its
  // own; the highest position wins.
  std::map<int64_t, int64_t> userDataOf;
  const std::vector<Arg>& input = callable.args;
  for (size_t j = 0; j < input.size(); ++j) {
    const Arg& a = input[j];
    if (a.argClosure != -1 && (a.argScope == gir::Scope::ScopeTypeInvalid || isGPointer(a)))
      userDataOf[a.argClosure] = static_cast<int64_t>(j);
  }
  for (size_t i = 0; i < callable.args.size(); ++i) {
    Arg& a = callable.args[i];
    if (a.argScope == gir::Scope::ScopeTypeInvalid || isGPointer(a)) {
      a.argClosure = -1;
    } else if (auto it = userDataOf.find(static_cast<int64_t>(i)); it != userDataOf.end()) {
      a.argClosure = it->second;
    }
  }
  return callable;
}

Callable checkCallableDestructors(Callable callable) {
  for (Arg& a : callable.args)
    if (a.argDestroy >= 0 && a.argClosure == -1) a.argDestroy = -1;
  return callable;
}

APIEntry fixClosures(Name name, API api) {
  return {std::move(name), mapCallables(std::move(api), fixCallableClosures)};
}

APIEntry checkClosureDestructors(Name name, API api) {
  return {std::move(name), mapCallables(std::move(api), checkCallableDestructors)};
}

APIEntry detectGObject(Name name, API api) {
  if (auto* i = std::get_if<load::APIInterface>(&api.v)) {
    gir::Interface& iface = i->value;
    if (!iface.ifProperties.empty() || !iface.ifSignals.empty()) {
      const Name& gobject = codegen::gobjectRootName();
      const std::vector<Name>& prereqs = iface.ifPrerequisites.get();
      if (std::find(prereqs.begin(), prereqs.end(), gobject) == prereqs.end()) {
        std::vector<Name> extended{gobject};
        extended.insert(extended.end(), prereqs.begin(), prereqs.end());
        iface.ifPrerequisites = std::move(extended);
      }
    }
  }
  return {std::move(name), std::move(api)};
}

APIEntry guessPropertyNullability(Name name, API api) {
  if (auto* i = std::get_if<load::APIInterface>(&api.v)) {
    guessAll(i->value.ifMethods, i->value.ifProperties);
  } else if (auto* o = std::get_if<load::APIObject>(&api.v)) {
    guessAll(o->value.objMethods, o->value.objProperties);
  }
  return {std::move(name), std::move(api)};
}

Property guessNullability(const std::vector<Method>& methods, Property property) {
  if (!property.propReadNullable) property.propReadNullable = readGuess(methods, property);
  if (!property.propWriteNullable) property.propWriteNullable = writeGuess(methods, property);
  return property;
}

}  // namespace corvane::gen
