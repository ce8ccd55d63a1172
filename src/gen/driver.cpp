#include "gen/driver.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "codegen/symbol_naming.h"
#include "gen/types/callback.h"
#include "gen/types/constant.h"
#include "gen/types/enum_flags.h"
#include "gen/fixups.h"
#include "gen/left_out_callbacks.h"
#include "gen/types/function.h"
#include "gen/types/interface_module.h"
#include "gen/types/method.h"
#include "gen/moved_items.h"
#include "gen/name_clashes.h"
#include "gen/types/object_module.h"
#include "gen/struct_callbacks.h"
#include "gen/types/struct_module.h"
#include "marshal/type_queries.h"
#include "gen/unnamed_items.h"
#include "util/parallel.h"

namespace corvane::gen {

using codegen::APIMap;
using codegen::CodeGen;

namespace {

// The entries of the map in its order, for work spread over threads.
std::vector<const APIMap::value_type*> entriesOf(const APIMap& apis) {
  std::vector<const APIMap::value_type*> entries;
  entries.reserve(apis.size());
  for (const auto& entry : apis) entries.push_back(&entry);
  return entries;
}

// applyAPIFixups, then fixCTypes against the loaded entries, over the
// entries in ascending name order; a renamed entry takes its new name, and a
// later result replaces an earlier one. The fix-ups are independent, so they
// are made side by side.
APIMap applyFixupsToAll(const APIMap& apis, const APIMap& loaded) {
  const auto entries = entriesOf(apis);
  auto results = util::runInParallel(entries.size(), [&](size_t i) {
    auto [name, api] = applyAPIFixups(entries[i]->first, entries[i]->second);
    return fixCTypes(std::move(name), std::move(api), loaded);
  });
  APIMap fixed;
  for (auto& result : results) {
    auto [newName, newAPI] = result.get();
    fixed.insert_or_assign(std::move(newName), std::move(newAPI));
  }
  return fixed;
}

// Whether the walk writes anything for the entry: no function marked as moved
// (dropMovedItems), no type of the runtime library and no ignored struct.
bool writesModule(const gir::Name& name, const load::API& api) {
  if (isRuntimeProvided(name)) return false;
  if (const auto* f = api.as<load::APIFunction>()) return !f->value.fnMovedTo;
  if (const auto* s = api.as<load::APIStruct>()) return !marshal::ignoreStruct(name, s->value);
  return true;
}

// The map united with the field callbacks; the map's own entries win.
APIMap withFieldCallbacks(APIMap apis, const APIMap& fieldCallbacks) {
  apis.insert(fieldCallbacks.begin(), fieldCallbacks.end());
  return apis;
}

}  // namespace

FixedAPIs fixedAPIs(const APIMap& loaded, const APIMap& main) {
  APIMap extracted;
  for (const auto& [name, api] : main) {
    for (auto& [callbackName, callback] : extractCallbacksInStruct(name, api)) {
      extracted.insert_or_assign(std::move(callbackName), std::move(callback));
    }
  }
  APIMap fieldCallbacks = applyFixupsToAll(extracted, loaded);
  APIMap fixedLoaded = withFieldCallbacks(applyFixupsToAll(loaded, loaded), fieldCallbacks);
  APIMap fixedMain = withFieldCallbacks(applyFixupsToAll(main, loaded), fieldCallbacks);
  return FixedAPIs{std::move(fieldCallbacks), std::move(fixedLoaded), std::move(fixedMain)};
}

bool isRuntimeProvided(const gir::Name& name) {
  static const std::vector<gir::Name> provided = {
      {"GLib", "Array"}, {"GLib", "Error"},   {"GLib", "HashTable"},  {"GLib", "List"},
      {"GLib", "SList"}, {"GLib", "Variant"}, {"GObject", "Value"}, {"GObject", "Closure"},
  };
  return std::find(provided.begin(), provided.end(), name) != provided.end();
}

void genModule(CodeGen& cg, const APIMap& apis, const std::vector<gir::Unnamed>& unnamedFunctions) {
  cg.line("import Data.GI.Base");
  cg.exportModule("Data.GI.Base");
  FixedAPIs fixed = fixedAPIs(cg.getAPIs(), apis);
  const APIMap walk = std::move(fixed.main);
  const auto entries = entriesOf(walk);
  std::vector<const APIMap::value_type*> written;
  written.reserve(entries.size());
  for (const auto* entry : entries) written.push_back(writesModule(entry->first, entry->second) ? entry : nullptr);
  const std::vector<std::optional<EntryClash>> clashes = entryNameClashes(written);
  // Each API's module depends only on the configuration and the callbacks
  // left out, so they are built side by side and put in place in the order
  // of the map.
  cg.recurseWithAPIs(std::move(fixed.loaded), [&] {
    const codegen::LeftOutEntries leftOut = leftOutCallbacks(cg);
    cg.withLeftOutEntries(leftOut, [&] {
      cg.submodulesInParallel(entries.size(), [&](CodeGen& worker, size_t i) {
        if (const auto& clash = clashes[i]) {
          worker.submodule(clash->module, [&] { genNameClashComment(worker, clash->clash); });
        } else {
          genAPIModule(worker, entries[i]->first, entries[i]->second);
        }
      });
    });
  });
  genUnnamedFunctionComments(cg, cg.config().modName, unnamedFunctions);
}

void genAPIModule(CodeGen& cg, const gir::Name& name, const load::API& api) {
  if (!writesModule(name, api)) return;
  std::optional<load::API> kept = dropMovedItems(api);
  if (!kept) return;
  APIEntry entry = dropDuplicatedFields(name, std::move(*kept));
  entry = fixAPIStructs(std::move(entry.first), std::move(entry.second));
  std::vector<NameClash> clashes = dropClashingFields(entry.first, entry.second);
  for (NameClash& clash : dropClashingMethods(entry.first, entry.second)) clashes.push_back(std::move(clash));
  cg.submodule(codegen::submoduleLocation(entry.first, entry.second), [&] {
    for (const NameClash& clash : clashes) genNameClashComment(cg, clash);
    const std::string owner = std::string(entryKind(entry.second)) + " " + entry.first.name;
    for (const gir::Unnamed& item : entryUnnamed(entry.second)) genUnnamedComment(cg, owner, item);
    genAPI(cg, entry.first, entry.second);
  });
}

void genAPI(CodeGen& cg, const gir::Name& name, const load::API& api) {
  struct Dispatch {
    CodeGen& cg;
    const gir::Name& name;
    void operator()(const load::APIConst& c) const { genConstant(cg, name, c.value); }
    void operator()(const load::APIFunction& f) const { genFunction(cg, name, f.value); }
    void operator()(const load::APICallback& c) const { genCallback(cg, name, c.value); }
    void operator()(const load::APIEnum& e) const { genEnum(cg, name, e.value); }
    void operator()(const load::APIFlags& f) const { genFlags(cg, name, f.value.enumeration); }
    void operator()(const load::APIInterface& i) const { genInterface(cg, name, i.value); }
    void operator()(const load::APIObject& o) const { genObject(cg, name, o.value); }
    void operator()(const load::APIStruct& s) const {
      if (!marshal::ignoreStruct(name, s.value)) genStruct(cg, name, s.value);
    }
    void operator()(const load::APIUnion& u) const { genUnion(cg, name, u.value); }
  };
  std::visit(Dispatch{cg, name}, api.v);
}

}  // namespace corvane::gen
