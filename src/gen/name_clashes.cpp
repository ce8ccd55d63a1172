/*
 * Detects Haskell-name collisions at three levels: between namespace entries, between methods of
 * one entry, and between accessor-bearing fields of one struct or union. Each level maps the
 * computed Haskell name or label to the first item claiming it through try_emplace. The first item
 * in order keeps the name, and each later one yields a NameClash describing both. The method and
 * field checks also rewrite the entry's list in place, keeping only the winners, while entry
 * clashes are only reported, together with the keeper's submodule. genNameClashComment writes the
 * comment that stands in for what was dropped.
 */
#include "gen/name_clashes.h"

#include <map>
#include <utility>

#include "codegen/symbol_naming.h"
#include "gen/fixups.h"
#include "gen/types/method.h"
#include "gen/types/struct_fields.h"
#include "util/text.h"

namespace corvane::gen {

namespace {

// Where a Haskell name lives: the types of all kinds share the namespace's
// module, which re-exports them; functions and constants have a module each.
enum class Space { Type, Function, Constant };

struct Declared {
  Space space;
  std::string haskellName;
  const char* kind;  // for the comment
};

// The Haskell name that the entry's generator declares it under.
Declared declaredName(const gir::Name& name, const load::API& api) {
  const char* kind = entryKind(api);
  // A constant's key is its GIR name with the first letter upper-cased, in a space of its own, so
  // a constant spelled like a type does not clash with it.
  if (api.is<load::APIConst>()) return {Space::Constant, util::ucFirst(name.name), kind};
  if (api.is<load::APIFunction>()) return {Space::Function, codegen::functionName(name), kind};
  // Every remaining kind shares Space::Type, so for example a struct and a callback with the same
  // upper name clash.
  return {Space::Type, codegen::upperName(name), kind};
}

}  // namespace

const char* entryKind(const load::API& api) {
  struct V {
    const char* operator()(const load::APIConst&) const { return "constant"; }
    const char* operator()(const load::APIFunction&) const { return "function"; }
    const char* operator()(const load::APICallback&) const { return "callback"; }
    const char* operator()(const load::APIEnum&) const { return "enumeration"; }
    const char* operator()(const load::APIFlags&) const { return "flags"; }
    const char* operator()(const load::APIInterface&) const { return "interface"; }
    const char* operator()(const load::APIObject&) const { return "object"; }
    const char* operator()(const load::APIStruct&) const { return "record"; }
    const char* operator()(const load::APIUnion&) const { return "union"; }
  };
  return std::visit(V{}, api.v);
}

std::vector<std::optional<EntryClash>> entryNameClashes(
    const std::vector<const codegen::APIMap::value_type*>& entries) {
  // One slot per input entry, so results line up with the walk's indices; a slot stays empty when
  // there is no clash.
  std::vector<std::optional<EntryClash>> clashes(entries.size());
  // Each name's first entry: its index and how the comment names it.
  std::map<std::pair<Space, std::string>, std::pair<size_t, std::string>> first;
  for (size_t i = 0; i < entries.size(); ++i) {
    // A null entry writes nothing, so it claims no name and cannot clash.
    if (!entries[i]) continue;
    const auto& [name, api] = *entries[i];
    Declared declared = declaredName(name, api);
    std::string described = std::string(declared.kind) + " " + name.name;
    // The key pairs the space with the name. On a repeat, try_emplace leaves the stored first
    // entry untouched and returns it.
    const auto [it, inserted] = first.try_emplace({declared.space, declared.haskellName}, i, described);
    if (inserted) continue;
    // The keeper is found again through its stored index, to learn which submodule receives the
    // comment.
    const auto& [keptName, keptAPI] = *entries[it->second.first];
    clashes[i] = EntryClash{NameClash{std::move(declared.haskellName), it->second.second, std::move(described)},
                            codegen::submoduleLocation(keptName, keptAPI)};
  }
  return clashes;
}

std::vector<NameClash> dropClashingMethods(const gir::Name& owner, load::API& api) {
  std::vector<NameClash> clashes;
  std::vector<gir::Method>* methods = entryMethods(api);
  if (!methods) return clashes;
  // Gives descriptions such as "method FooBar::get_x" once the method's GIR name is appended.
  const std::string prefix = "method " + codegen::upperName(owner) + "::";
  std::map<std::string, std::string> first;  // each Haskell name's method, as the comment names it
  std::vector<gir::Method> kept;
  for (gir::Method& method : *methods) {
    // Keyed on the wrapper's Haskell function name, so two methods whose wrapper names convert to
    // the same function name collide even though their GIR names differ.
    std::string haskellName = codegen::functionName(methodWrapperName(owner, method));
    std::string described = prefix + method.methodName.name;
    const auto [it, inserted] = first.try_emplace(haskellName, described);
    if (inserted) {
      kept.push_back(std::move(method));
    } else {
      clashes.push_back(NameClash{std::move(haskellName), it->second, std::move(described)});
    }
  }
  *methods = std::move(kept);
  return clashes;
}

std::vector<NameClash> dropClashingFields(const gir::Name& owner, load::API& api) {
  std::vector<NameClash> clashes;
  std::vector<gir::Field>* fields = nullptr;
  if (auto* s = std::get_if<load::APIStruct>(&api.v)) fields = &s->value.structFields;
  if (auto* u = std::get_if<load::APIUnion>(&api.v)) fields = &u->value.unionFields;
  if (!fields) return clashes;
  const std::string prefix = "field " + codegen::upperName(owner) + ":";
  std::map<std::string, std::string> first;  // each label's field, as the comment names it
  std::vector<gir::Field> kept;
  for (gir::Field& field : *fields) {
    // A field without accessors is always kept and claims no label, so it never clashes.
    if (fieldHasAccessors(field)) {
      std::string label = fieldNames(owner, field).label;
      std::string described = prefix + field.fieldName;
      const auto [it, inserted] = first.try_emplace(label, described);
      if (!inserted) {
        clashes.push_back(NameClash{std::move(label), it->second, std::move(described)});
        // Skips the push below, leaving the clashing field out.
        continue;
      }
    }
    kept.push_back(std::move(field));
  }
  *fields = std::move(kept);
  return clashes;
}

void genNameClashComment(codegen::CodeGen& cg, const NameClash& clash) {
  cg.group([&] {
    // For example: "XXX Skipping record foo_bar: its Haskell name FooBar is that of record
    // FooBar".
    cg.commentLine("XXX Skipping " + clash.left + ": its Haskell name " + clash.haskellName + " is that of " +
                   clash.kept);
  });
}

}  // namespace corvane::gen
