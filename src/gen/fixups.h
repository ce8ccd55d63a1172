// The chain of API fix-ups that the namespace driver applies to every loaded
// entry before generating anything: constant names, callback user data,
// closure and destroy-notify positions, GObject-based interfaces and property
// nullability. Every fix-up is a pure, total and silent function of one
// (name, entry) pair; data it does not recognise passes through unchanged.
#pragma once

#include <utility>
#include <vector>

#include "gir/basic_types.h"
#include "gir/callable.h"
#include "gir/method.h"
#include "gir/property.h"
#include "codegen/code_gen.h"
#include "load/api.h"

namespace corvane::gen {

// One loaded entry with its name.
using APIEntry = std::pair<gir::Name, load::API>;

// The methods of an interface, object, struct or union entry; nullptr for
// every other entry.
std::vector<gir::Method>* entryMethods(load::API& api);

// The whole chain, in order: fixSymbolNaming, fixCallbackUserData (callbacks
// only), fixClosures, checkClosureDestructors, detectGObject,
// guessPropertyNullability. Each step sees the pair the previous one returned.
APIEntry applyAPIFixups(gir::Name name, load::API api);

// A constant whose name does not begin with an upper-case letter (Unicode
// category Lu) is renamed to "C'" followed by its name; an empty name stays.
APIEntry fixSymbolNaming(gir::Name name, load::API api);

// In a callback, a last argument of type gpointer whose closure position is
// its own is marked as the callback's user data and loses that position.
APIEntry fixCallbackUserData(gir::Name name, load::API api);

// fixCallableClosures over a function's callable and over every method of an
// interface, object, struct or union.
APIEntry fixClosures(gir::Name name, load::API api);

// checkCallableDestructors over the same callables as fixClosures.
APIEntry checkClosureDestructors(gir::Name name, load::API api);

// Makes closure positions point from a scoped callback to its user data:
// a closure annotation found on the user-data side (an argument without a
// scope, or a gpointer) is moved to the argument it names, and closure
// positions on arguments that are not scoped callbacks are removed.
gir::Callable fixCallableClosures(gir::Callable callable);

// Drops the destroy position of every argument that has no closure position.
gir::Callable checkCallableDestructors(gir::Callable callable);

// An interface with properties or signals gets GObject.Object in front of its
// prerequisites unless it already has it.
APIEntry detectGObject(gir::Name name, load::API api);

// guessNullability of every property of an interface or object, against the
// entry's own methods.
APIEntry guessPropertyNullability(gir::Name name, load::API api);

// The c:type reading (marshal/c_types.h) of the callables of a function,
// callback or method and of the fields of a struct or union, against the
// kinds of the entries in `apis`. A callable whose values cannot all be read
// soundly keeps the reason in callableCTypeError, checked with its
// caller-allocated arrays adjusted as the generators adjust them; a field,
// in fieldCTypeError. Unlike the fix-ups above it needs the other entries.
APIEntry fixCTypes(gir::Name name, load::API api, const codegen::APIMap& apis);

// Fills an absent read (write) nullability of the property from its getter
// (setter) among `methods`, when exactly one method carries the accessor's
// name and its signature fits the property. Present values never change.
gir::Property guessNullability(const std::vector<gir::Method>& methods, gir::Property property);

}  // namespace corvane::gen
