// The fix-ups over the installed GLib, GObject and Gio: every entry passes the
// chain and the walk-time rewrites, and a few known repairs take effect.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "gen/fixup_builders.h"
#include "gen/fixups.h"
#include "gen/moved_items.h"
#include "gen/struct_callbacks.h"
#include "load/loading.h"
#include "marshal/type_queries.h"

namespace corvane::gen {
// A namespace of its own keeps the file's names apart from those of the other
// files of its unity batch.
namespace fixups_real_data_test {
namespace {

using namespace testing;

struct Loaded {
  std::map<Name, load::API> raw;
  std::map<Name, load::API> fixed;  // keyed by the fixed names
};

// A namespace and its dependencies, each entry as loaded and after the chain;
// every entry also goes through the rewrites the driver applies while walking.
Loaded loadFixed(const std::string& ns, const std::string& version) {
  Loaded l;
  auto [main, deps] = load::loadGIRInfo(false, ns, version, {}, {});
  deps.push_back(std::move(main));
  for (const auto& info : deps) {
    for (const auto& [name, api] : info.girAPIs) {
      l.raw.emplace(name, api);
      auto fixed = applyAPIFixups(name, api);
      for (auto& cb : extractCallbacksInStruct(fixed.first, fixed.second)) applyAPIFixups(cb.first, cb.second);
      if (auto kept = dropMovedItems(fixed.second)) {
        auto walked = fixAPIStructs(fixed.first, dropDuplicatedFields(fixed.first, *kept).second);
        EXPECT_EQ(walked.first, fixed.first);
      }
      l.fixed.emplace(std::move(fixed.first), std::move(fixed.second));
    }
  }
  return l;
}

const Loaded& gio() {
  static const Loaded loaded = loadFixed("Gio", "2.0");
  return loaded;
}

template <class A>
const auto& fixedEntry(const std::string& ns, const std::string& name) {
  const auto it = gio().fixed.find(Name{ns, name});
  if (it == gio().fixed.end()) {
    ADD_FAILURE() << "no entry " << ns << "." << name;
    std::abort();
  }
  return as<A>(it->second);
}

const Arg& argNamed(const Callable& c, const std::string& cName) {
  for (const Arg& a : c.args)
    if (a.argCName == cName) return a;
  ADD_FAILURE() << "no argument " << cName;
  std::abort();
}

TEST(InstalledNamespaceFixups, ConstantNamesAndCallbackUserData) {
  EXPECT_EQ(gio().fixed.count(Name{"GLib", "C'macro__has_attribute___noreturn__"}), 1u);
  EXPECT_EQ(gio().fixed.count(Name{"GLib", "macro__has_attribute___noreturn__"}), 0u);
  EXPECT_EQ(gio().fixed.count(Name{"GLib", "MAJOR_VERSION"}), 1u);

  // GSourceFunc (gpointer user_data), annotated as its own closure.
  const Arg& userData = fixedEntry<load::APICallback>("GLib", "SourceFunc").cbCallable.args.back();
  EXPECT_TRUE(userData.argCallbackUserData);
  EXPECT_EQ(userData.argClosure, -1);
}

TEST(InstalledNamespaceFixups, ClosuresAndDestroyNotifiers) {
  // g_log_set_writer_func (func, user_data, user_data_free): the user data
  // names the callback, and the notifier names itself as destroyed.
  const Callable& writer = fixedEntry<load::APIFunction>("GLib", "log_set_writer_func").fnCallable;
  EXPECT_EQ(positions(writer), (std::vector<std::pair<int64_t, int64_t>>{{1, 2}, {-1, -1}, {-1, -1}}));
  const Callable& rawWriter = as<load::APIFunction>(gio().raw.at(Name{"GLib", "log_set_writer_func"})).fnCallable;
  EXPECT_EQ(rawWriter.args[1].argClosure, 0);
  EXPECT_EQ(rawWriter.args[2].argDestroy, 0);

  // g_test_add_data_func_full: a destroy notifier without user data.
  const Callable& test = fixedEntry<load::APIFunction>("GLib", "test_add_data_func_full").fnCallable;
  EXPECT_EQ(argNamed(test, "test_func").argDestroy, -1);
  EXPECT_EQ(
      argNamed(as<load::APIFunction>(gio().raw.at(Name{"GLib", "test_add_data_func_full"})).fnCallable, "test_func")
          .argDestroy,
      3);
}

TEST(InstalledNamespaceFixups, GObjectPrerequisitesAndPropertyNullability) {
  // GTlsClientConnection has properties and only GTlsConnection as a
  // registered prerequisite.
  EXPECT_EQ(fixedEntry<load::APIInterface>("Gio", "TlsClientConnection").ifPrerequisites.get(),
            (std::vector<Name>{{"GObject", "Object"}, {"Gio", "TlsConnection"}}));
  EXPECT_EQ(fixedEntry<load::APIInterface>("Gio", "ListModel").ifPrerequisites.get(),
            (std::vector<Name>{{"GObject", "Object"}}));

  // "application-id", from g_application_get_application_id and
  // g_application_set_application_id, both nullable.
  auto applicationId = [](const gir::Object& o) {
    for (const auto& p : o.objProperties)
      if (p.propName == "application-id") return p;
    ADD_FAILURE() << "no property application-id";
    std::abort();
  };
  const auto raw = applicationId(as<load::APIObject>(gio().raw.at(Name{"Gio", "Application"})));
  EXPECT_EQ(raw.propReadNullable, std::nullopt);
  EXPECT_EQ(raw.propWriteNullable, std::nullopt);
  const auto fixed = applicationId(fixedEntry<load::APIObject>("Gio", "Application"));
  EXPECT_EQ(fixed.propReadNullable, std::optional<bool>(true));
  EXPECT_EQ(fixed.propWriteNullable, std::optional<bool>(true));
}

TEST(InstalledNamespaceFixups, MovedItemsAndFieldCallbacks) {
  EXPECT_FALSE(dropMovedItems(gio().fixed.at(Name{"GLib", "byte_array_new"})).has_value());
  // GResource's _register and _unregister moved to namespace functions.
  const auto& resource = fixedEntry<load::APIStruct>("Gio", "Resource");
  const auto kept = as<load::APIStruct>(*dropMovedItems(load::APIStruct{resource})).structMethods;
  EXPECT_EQ(kept.size() + 2, resource.structMethods.size());
  for (const auto& m : kept) EXPECT_FALSE(m.methodMovedTo.has_value()) << m.methodSymbol;

  const Name parser{"GLib", "MarkupParser"};
  std::vector<Name> names;
  for (const auto& [n, api] : extractCallbacksInStruct(parser, gio().fixed.at(parser))) names.push_back(n);
  EXPECT_EQ(names, (std::vector<Name>{{"GLib", "MarkupParserStartElementFieldCallback"},
                                      {"GLib", "MarkupParserEndElementFieldCallback"},
                                      {"GLib", "MarkupParserTextFieldCallback"},
                                      {"GLib", "MarkupParserPassthroughFieldCallback"},
                                      {"GLib", "MarkupParserErrorFieldCallback"}}));
  const auto retyped = fixAPIStructs(parser, gio().fixed.at(parser));
  EXPECT_EQ(as<load::APIStruct>(retyped.second).structFields[0].fieldType,
            gir::interfaceType("GLib", "MarkupParserStartElementFieldCallback"));

  // A class structure is ignored and yields no callbacks.
  const Name objectClass{"GObject", "ObjectClass"};
  EXPECT_TRUE(marshal::ignoreStruct(objectClass, fixedEntry<load::APIStruct>("GObject", "ObjectClass")));
  EXPECT_TRUE(extractCallbacksInStruct(objectClass, gio().fixed.at(objectClass)).empty());
}

TEST(InstalledNamespaceFixups, Gtk4AndItsDependencies) {
  const Loaded gtk = loadFixed("Gtk", "4.0");
  EXPECT_EQ(gtk.fixed.size(), gtk.raw.size());
  // GtkEditable is registered with GtkWidget as its only prerequisite.
  EXPECT_EQ(as<load::APIInterface>(gtk.fixed.at(Name{"Gtk", "Editable"})).ifPrerequisites.get(),
            (std::vector<Name>{{"GObject", "Object"}, {"Gtk", "Widget"}}));
}

}  // namespace
}  // namespace fixups_real_data_test
}  // namespace corvane::gen
