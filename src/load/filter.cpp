/*
 * Filters each loaded namespace against the overrides. filterNamespace skips entries named in
 * ignoredAPIs and sends every other entry through the FilterAPI visitor. The visitor drops ignored
 * methods and signals, empties sealed structs of their fields and lays given allocation operations
 * over the entry's own. filterAPIsAndDeps filters all namespaces in parallel, with the main one
 * appended last, then folds the dependencies' maps in order; the overrides are only read, by every
 * task at once.
 */
#include "load/filter.h"

#include <algorithm>

#include "util/parallel.h"

namespace corvane::load {

namespace {

// A pointer into the overrides, or null when the name has no ignored-members entry; it stays valid
// only while the overrides live.
const std::set<std::string>* ignoredFor(const Overrides& o, const gir::Name& name) {
  auto it = o.ignoredElems.find(name);
  return it == o.ignoredElems.end() ? nullptr : &it->second;
}

const gir::AllocationInfo* allocFor(const Overrides& o, const gir::Name& name) {
  auto it = o.allocInfo.find(name);
  return it == o.allocInfo.end() ? nullptr : &it->second;
}

// Signals are matched by sigName against the same set as methods, so one ignored-members entry of
// an object or interface can name both.
std::vector<gir::Signal> dropIgnoredSignals(const std::vector<gir::Signal>& signals,
                                            const std::set<std::string>& ignored) {
  std::vector<gir::Signal> kept;
  std::copy_if(signals.begin(), signals.end(), std::back_inserter(kept),
               [&](const gir::Signal& s) { return !ignored.contains(s.sigName); });
  return kept;
}

// Methods and allocation info of a struct or union.
void filterMethodsAndAlloc(const Overrides& o, const gir::Name& name, std::vector<gir::Method>& methods,
                           gir::AllocationInfo& alloc) {
  if (const auto* ignored = ignoredFor(o, name)) methods = dropIgnoredElems(methods, *ignored);
  if (const auto* given = allocFor(o, name)) alloc = mergeAllocationInfo(alloc, *given);
}

// Each overload takes its alternative by value, moved out of the entry's variant, and returns it
// wrapped as an API. The references must not outlive the filterNamespace call that makes the
// visitor.
struct FilterAPI {
  const Overrides& o;
  const gir::Name& name;
  API operator()(APIStruct a) const {
    filterMethodsAndAlloc(o, name, a.value.structMethods, a.value.structAllocationInfo);
    // Methods and allocation are filtered first. A sealed struct then loses its named fields and
    // every unnamed member whose element is "field", while its other unnamed members stay.
    if (o.sealedStructs.contains(name)) {
      a.value.structFields.clear();
      std::erase_if(a.value.structUnnamed, [](const gir::Unnamed& u) { return u.element == "field"; });
    }
    return a;
  }
  API operator()(APIUnion a) const {
    filterMethodsAndAlloc(o, name, a.value.unionMethods, a.value.unionAllocationInfo);
    return a;
  }
  API operator()(APIObject a) const {
    if (const auto* ignored = ignoredFor(o, name)) {
      a.value.objMethods = dropIgnoredElems(a.value.objMethods, *ignored);
      a.value.objSignals = dropIgnoredSignals(a.value.objSignals, *ignored);
    }
    return a;
  }
  // An interface's allocation info is merged only when it also has an
  // ignored-members entry.
  API operator()(APIInterface a) const {
    if (const auto* ignored = ignoredFor(o, name)) {
      a.value.ifMethods = dropIgnoredElems(a.value.ifMethods, *ignored);
      a.value.ifSignals = dropIgnoredSignals(a.value.ifSignals, *ignored);
      if (const auto* given = allocFor(o, name))
        a.value.ifAllocationInfo = mergeAllocationInfo(a.value.ifAllocationInfo, *given);
    }
    return a;
  }
  API operator()(auto other) const { return other; }
};

// Later entries of the same name replace earlier ones.
std::map<gir::Name, API> filterNamespace(const Overrides& o, GIRInfo info) {
  std::map<gir::Name, API> out;
  for (auto& [name, api] : info.girAPIs) {
    if (o.ignoredAPIs.contains(name)) continue;
    out.insert_or_assign(name, std::visit(FilterAPI{o, name}, std::move(api.v)));
  }
  return out;
}

}  // namespace

std::vector<gir::Method> dropIgnoredElems(const std::vector<gir::Method>& methods,
                                          const std::set<std::string>& ignored) {
  std::vector<gir::Method> kept;
  std::copy_if(methods.begin(), methods.end(), std::back_inserter(kept),
               [&](const gir::Method& m) { return !ignored.contains(m.methodName.name); });
  return kept;
}

// For each of calloc, copy and free, a known given operation replaces the entry's own even when
// that is known. With own copy known and given copy unknown, own copy is kept.
gir::AllocationInfo mergeAllocationInfo(const gir::AllocationInfo& own, const gir::AllocationInfo& given) {
  const auto pick = [](const gir::AllocationOp& mine, const gir::AllocationOp& theirs) {
    return std::holds_alternative<gir::AllocationOpUnknown>(theirs) ? mine : theirs;
  };
  return gir::AllocationInfo{pick(own.allocCalloc, given.allocCalloc), pick(own.allocCopy, given.allocCopy),
                             pick(own.allocFree, given.allocFree)};
}

std::pair<std::map<gir::Name, API>, std::map<gir::Name, API>> filterAPIsAndDeps(
    const Overrides& overrides, GIRInfo main, std::vector<GIRInfo> dependencies) {
  // The namespaces are filtered side by side, then merged in order.
  dependencies.push_back(std::move(main));
  // The main namespace is now the last element, so filtered.back() holds its result; each task
  // moves out only its own element of dependencies.
  auto filtered = util::runInParallel(dependencies.size(), [&](size_t i) {
    return filterNamespace(overrides, std::move(dependencies[i]));
  });
  std::map<gir::Name, API> deps;
  // Stopping before the last result keeps the main namespace's entries out of deps; with no
  // dependencies the loop does not run and deps stays empty.
  for (size_t i = 0; i + 1 < filtered.size(); ++i) deps.merge(filtered[i].get());  // keeps existing keys
  return {filtered.back().get(), std::move(deps)};
}

}  // namespace corvane::load
