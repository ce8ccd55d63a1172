// A small class hierarchy for the tests of inherited members, overloading
// and properties: GObject.Object and GObject.InitiallyUnowned, Gtk.Widget
// (which implements Gtk.Buildable), Gtk.Button (which implements
// Gtk.Actionable), and the interfaces, each declaring a few methods, signals
// and properties.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gen/module_fixture.h"
#include "gir/property.h"
#include "gir/signal.h"

namespace corvane::gen::object_model_testing {

using namespace module_testing;
using gir::PropertyFlag;

// Shared property types for the fixture classes and interfaces.
inline const gir::Type kBool = gir::basic(gir::BasicType::TBoolean);
inline const gir::Type kText = gir::basic(gir::BasicType::TUTF8);

inline gir::Signal signal(std::string name, bool detailed = false) {
  // A signal with an empty callable; detailed is passed through unchanged.
  return gir::Signal{std::move(name), callable(), std::nullopt, detailed, {}};
}

inline gir::Property property(std::string name, gir::Type type, std::vector<PropertyFlag> flags,
                              gir::Transfer transfer = gir::Transfer::TransferNothing) {
  // A property with the given type, flags and transfer; every optional field is left empty.
  return gir::Property{std::move(name), std::move(type), std::move(flags), std::nullopt, std::nullopt,
                       std::nullopt,    std::nullopt,    transfer,         {},           std::nullopt};
}

inline gir::Method ownMethod(const Name& owner, const std::string& name,
                             gir::MethodType type = gir::MethodType::OrdinaryMethod) {
  // The method's name lives in the owner's namespace, and its C symbol is "c_" followed by the
  // name. The symbol therefore depends only on the name: Object's and Button's "new" both become
  // c_new.
  return method(nm(owner.namespace_, name), "c_" + name, type);
}

inline const Name kObject = nm("GObject", "Object");
inline const Name kInitiallyUnowned = nm("GObject", "InitiallyUnowned");
inline const Name kWidget = nm("Gtk", "Widget");
inline const Name kButton = nm("Gtk", "Button");
inline const Name kBuildable = nm("Gtk", "Buildable");
inline const Name kActionable = nm("Gtk", "Actionable");

// The inheritance chain is Object, then InitiallyUnowned, then Widget, then Button, and each has
// its own get-type function. Buildable requires Object and Actionable requires Widget. Button's
// show_all is the only member function; "new" is a constructor on both Object and Button.
inline APIMap objectModelAPIs() {
  gir::Object object = module_testing::object(std::nullopt, "g_object_get_type");
  object.objMethods = {ownMethod(kObject, "notify"), ownMethod(kObject, "new", gir::MethodType::Constructor)};
  // notify is the one detailed signal.
  object.objSignals = {signal("notify", true)};

  gir::Object unowned = module_testing::object(kObject, "g_initially_unowned_get_type");
  unowned.objMethods = {ownMethod(kInitiallyUnowned, "is_floating")};
  unowned.objSignals = {signal("floating")};

  gir::Object widget = module_testing::object(kInitiallyUnowned, "gtk_widget_get_type");
  widget.objInterfaces = {kBuildable};
  widget.objMethods = {ownMethod(kWidget, "show"), ownMethod(kWidget, "get_name"), ownMethod(kWidget, "set_name")};
  widget.objSignals = {signal("destroy")};
  // Widget and Button each add one readable and writable property; Actionable adds "action-name".
  widget.objProperties = {property("can-focus", kBool, {PropertyFlag::PropertyReadable, PropertyFlag::PropertyWritable})};

  gir::Object button = module_testing::object(kWidget, "gtk_button_get_type");
  button.objInterfaces = {kActionable};
  button.objMethods = {ownMethod(kButton, "new", gir::MethodType::Constructor), ownMethod(kButton, "clicked"),
                       ownMethod(kButton, "get_label"), ownMethod(kButton, "set_label"),
                       ownMethod(kButton, "show_all", gir::MethodType::MemberFunction)};
  button.objSignals = {signal("clicked")};
  button.objProperties = {property("label", kText, {PropertyFlag::PropertyReadable, PropertyFlag::PropertyWritable})};

  gir::Interface buildable = iface({kObject}, "gtk_buildable_get_type");
  buildable.ifMethods = {ownMethod(kBuildable, "get_buildable_id")};

  gir::Interface actionable = iface({kWidget}, "gtk_actionable_get_type");
  actionable.ifMethods = {ownMethod(kActionable, "get_action_name")};
  actionable.ifSignals = {signal("action-changed")};
  actionable.ifProperties = {
      property("action-name", kText, {PropertyFlag::PropertyReadable, PropertyFlag::PropertyWritable})};

  // The map holds these six entries only; it is built without gobjectRoots.
  APIMap apis;
  apis.emplace(kObject, load::APIObject{object});
  apis.emplace(kInitiallyUnowned, load::APIObject{unowned});
  apis.emplace(kWidget, load::APIObject{widget});
  apis.emplace(kButton, load::APIObject{button});
  apis.emplace(kBuildable, load::APIInterface{buildable});
  apis.emplace(kActionable, load::APIInterface{actionable});
  return apis;
}

// at throws for a missing name, and the entry must hold an object; interfaceOf does the same for
// an interface.
inline const gir::Object& objectOf(const APIMap& apis, const Name& name) {
  return apis.at(name).as<load::APIObject>()->value;
}
inline const gir::Interface& interfaceOf(const APIMap& apis, const Name& name) {
  return apis.at(name).as<load::APIInterface>()->value;
}

}  // namespace corvane::gen::object_model_testing
