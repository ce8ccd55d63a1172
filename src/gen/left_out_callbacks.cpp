/*
 * Finds the callback entries whose generation fails, by generating each one in a trial worker and
 * keeping its error text under the callback's name. A recursive visitor decides whether a
 * callable's argument or result types refer, at any depth, to a name already known as left out.
 * leftOutCallbacks works in rounds. The first round tries every callback. Each later round retries
 * only the callbacks that succeeded and that name a callback newly found to fail. Every earlier
 * finding is installed as left out while a round runs.
 */
#include "gen/left_out_callbacks.h"

#include <optional>
#include <string>
#include <vector>

#include "gen/types/callback.h"
#include "gir/callable.h"

namespace corvane::gen {

using codegen::APIMap;
using codegen::CodeGen;
using codegen::LeftOutEntries;

namespace {

// Declared ahead because NamesAny's operators recurse into namesAny before its definition.
bool namesAny(const gir::Type& t, const LeftOutEntries& entries);

struct NamesAny {
  const LeftOutEntries& entries;
  bool operator()(const gir::TInterface& i) const { return entries.contains(i.name); }
  bool operator()(const gir::TCArray& a) const { return namesAny(*a.elementType, entries); }
  bool operator()(const gir::TGArray& a) const { return namesAny(*a.elementType, entries); }
  bool operator()(const gir::TPtrArray& a) const { return namesAny(*a.elementType, entries); }
  bool operator()(const gir::TGList& l) const { return namesAny(*l.elementType, entries); }
  bool operator()(const gir::TGSList& l) const { return namesAny(*l.elementType, entries); }
  bool operator()(const gir::TGHash& h) const {
    return namesAny(*h.keyType, entries) || namesAny(*h.valueType, entries);
  }
  // A closure with no known closure type names nothing; otherwise the search goes into its type.
  bool operator()(const gir::TGClosure& c) const { return c.closureType && namesAny(**c.closureType, entries); }
  bool operator()(const gir::TPtrTo& p) const { return namesAny(*p.target, entries); }
  // Basic types, errors, variants, values, param specs, byte arrays.
  bool operator()(const auto&) const { return false; }
};

bool namesAny(const gir::Type& t, const LeftOutEntries& entries) { return std::visit(NamesAny{entries}, t.v); }

// Whether a type of the callable's arguments or result names one of the
// entries (inside containers, closures and pointers too): the types that the
// callback's generated code refers to.
bool callableNamesAny(const gir::Callable& callable, const LeftOutEntries& entries) {
  for (const gir::Arg& a : callable.args)
    if (namesAny(a.argType, entries)) return true;
  // A callable without a result type is judged on its arguments alone.
  return callable.returnType && namesAny(*callable.returnType, entries);
}

}  // namespace

LeftOutEntries leftOutCallbacks(CodeGen& cg) {
  // The candidates of the current round; it starts as every callback entry.
  std::vector<const APIMap::value_type*> round;
  for (const auto& entry : cg.getAPIs())
    if (entry.second.is<load::APICallback>()) round.push_back(&entry);
  LeftOutEntries leftOut;
  while (!round.empty()) {
    std::vector<std::optional<std::string>> errors;
    // The left-out set is in effect during the trials, so a callback that names an earlier-found
    // failure fails as it would in the walk.
    cg.withLeftOutEntries(leftOut, [&] {
      // One optional error per index, aligned with round, so errors[i] belongs to round[i].
      errors = cg.trialsInParallel(round.size(), [&](CodeGen& worker, size_t i) {
        return callbackGenerationError(worker, round[i]->first, round[i]->second.as<load::APICallback>()->value);
      });
    });
    LeftOutEntries found;
    std::vector<const APIMap::value_type*> generated;
    for (size_t i = 0; i < round.size(); ++i) {
      if (errors[i]) {
        found.emplace(round[i]->first, std::move(*errors[i]));
      } else {
        generated.push_back(round[i]);
      }
    }
    // Only callbacks that succeeded this round and name something found this round are retried.
    // For example, A fails in round one and B, naming A, succeeds because A is not yet known.
    // Round two retries B with A left out. Each round is a subset of the last one's successes, so
    // the rounds shrink whenever something fails and end when nothing does.
    round.clear();
    for (const auto* entry : generated)
      if (callableNamesAny(entry->second.as<load::APICallback>()->value.cbCallable, found)) round.push_back(entry);
    // Merged only after the next round is chosen, so that choice looks at this round's findings
    // alone.
    leftOut.merge(found);
  }
  return leftOut;
}

}  // namespace corvane::gen
