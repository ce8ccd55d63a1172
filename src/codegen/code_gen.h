// The code-generator context. One CodeGen per run holds the read-only
// configuration, the state (CPP conditions in force, next fresh type
// variable) and the module being built; every generator takes a CodeGen& and
// writes through it:
//
//   cg.line("foo :: Int");
//   cg.cppIf(CPPOverloading{}, [&] {
//     cg.export_(ToplevelSection{}, "foo");
//     cg.indent([&] { cg.line("..."); });
//   });
//   cg.handleCGExc([&](const CGError& e) { cg.printCGError(e); },
//                  [&] { genMethod(cg, m); });
//
// Actions passed to the builders are callables taking either nothing or the
// CodeGen&. A builder that runs an action runs it on a child module, merges the
// child back when the action returns and discards it when the action throws;
// the state is restored on every exit path. Generation errors (CGError) are
// thrown by notImplementedError, badIntroError and missingInfoError and caught
// only by handleCGExc and the runners; one that reaches a runner ends the run
// with "unwrapCodeGen:: The impossible happened!".
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "codegen/c_to_haskell_map.h"
#include "codegen/code.h"
#include "codegen/config.h"
#include "codegen/module_info.h"
#include "codegen/module_path.h"
#include "gir/basic_types.h"
#include "load/api.h"
#include "util/errors.h"
#include "util/lazy.h"
#include "util/parallel.h"
#include "util/show.h"

namespace corvane::codegen {

using APIMap = std::map<gir::Name, load::API>;

// Entries that the namespace walk leaves out, each with the reason its
// generator gave, found before the walk: what refers to one of them is left
// out too.
using LeftOutEntries = std::map<gir::Name, std::string>;

// What every generator reads. Never changed once made, so CodeGens on
// several threads may share one; the indexes built on first use are built
// once, by whichever thread asks first.
class CodeGenConfig {
 public:
  CodeGenConfig(Config config, APIMap apis) : hConfig(std::move(config)), loadedAPIs(std::move(apis)) {}
  CodeGenConfig(const CodeGenConfig&) = delete;
  CodeGenConfig& operator=(const CodeGenConfig&) = delete;

  const Config hConfig;
  const APIMap loadedAPIs;

  // The C-to-Haskell map of loadedAPIs, built on first use: the namespace
  // driver replaces the APIs before any documentation is written, and the
  // map of the replaced set would be built for nothing.
  const C2HMap& c2hMap() const;
  // The C symbols of the loaded namespace-level functions that are not
  // moved into a type, built on first use.
  const std::set<std::string, std::less<>>& functionSymbols() const;

 private:
  util::Lazy<C2HMap> c2hMap_;
  util::Lazy<std::set<std::string, std::less<>>> functionSymbols_;
};

// The configuration whose C-to-Haskell map is built from the APIs.
CodeGenConfig makeCodeGenConfig(Config config, APIMap apis);

// ---- Generation errors -----------------------------------------------------------

struct CGErrorNotImplemented {
  std::string message;
  bool operator==(const CGErrorNotImplemented&) const = default;
};
struct CGErrorBadIntrospectionInfo {
  std::string message;
  bool operator==(const CGErrorBadIntrospectionInfo&) const = default;
};
struct CGErrorMissingInfo {
  std::string message;
  bool operator==(const CGErrorMissingInfo&) const = default;
};

// Thrown as an exception; caught only by handleCGExc and the runners.
struct CGError {
  using Variant = std::variant<CGErrorNotImplemented, CGErrorBadIntrospectionInfo, CGErrorMissingInfo>;
  Variant v;

  template <class A>
    requires(!std::is_same_v<std::remove_cvref_t<A>, CGError> && std::is_constructible_v<Variant, A &&>)
  CGError(A&& alt) : v(std::forward<A>(alt)) {}

  const std::string& message() const;
  bool operator==(const CGError&) const = default;
};

// "Not implemented: ", "Bad introspection data: " or "Missing info: ", then
// the message.
std::string cgErrorText(const CGError& e);

// ---- State ------------------------------------------------------------------------

struct SingleCharTyvar {
  char32_t c;
  bool operator==(const SingleCharTyvar&) const = default;
  std::strong_ordering operator<=>(const SingleCharTyvar&) const = default;
};
struct IndexedTyvar {
  std::string root;
  uint64_t index;
  bool operator==(const IndexedTyvar&) const = default;
  std::strong_ordering operator<=>(const IndexedTyvar&) const = default;
};
using NamedTyvar = std::variant<SingleCharTyvar, IndexedTyvar>;

// The name of the next fresh type variable and its successor: a to l, n to z
// (m is the monad variable of generated signatures), then a0, a1, ...
std::pair<std::string, NamedTyvar> freshTyvar(const NamedTyvar& next);

struct CGState {
  std::vector<CPPConditional> cgsCPPConditionals;  // most recent first
  NamedTyvar cgsNextAvailableTyvar;
  bool operator==(const CGState&) const = default;
};

CGState emptyCGState();

util::Show toShow(const CGError& e);
util::Show toShow(const NamedTyvar& t);
util::Show toShow(const CGState& s);

// ---- The context ------------------------------------------------------------------

class CodeGen;

namespace detail {

template <class F>
decltype(auto) invokeAction(F& f, CodeGen& cg) {
  if constexpr (std::is_invocable_v<F&, CodeGen&>) {
    return std::invoke(f, cg);
  } else {
    return std::invoke(f);
  }
}

template <class F>
using ActionResult = std::decay_t<decltype(invokeAction(std::declval<F&>(), std::declval<CodeGen&>()))>;

// An action's value, or nothing for actions that return void.
template <class R>
struct Value {
  R value;
  R take() && { return std::move(value); }
};
template <>
struct Value<void> {
  void take() && {}
};

template <class F>
Value<ActionResult<F>> runAction(F& f, CodeGen& cg) {
  if constexpr (std::is_void_v<ActionResult<F>>) {
    invokeAction(f, cg);
    return {};
  } else {
    return {invokeAction(f, cg)};
  }
}

}  // namespace detail

class CodeGen {
 public:
  // Starts from emptyCGState and the empty module of the path. The
  // configuration must outlive the CodeGen.
  CodeGen(const CodeGenConfig& config, ModulePath path);
  CodeGen(const CodeGen&) = delete;
  CodeGen& operator=(const CodeGen&) = delete;

  // The module built so far, given up by the runner at the end.
  ModuleInfo finish() &&;

  // -- Configuration and state (never fail, change nothing) --
  const Config& config() const { return config_->hConfig; }
  const APIMap& getAPIs() const { return config_->loadedAPIs; }
  const C2HMap& getC2HMap() const { return config_->c2hMap(); }
  const std::set<std::string, std::less<>>& getFunctionSymbols() const { return config_->functionSymbols(); }
  const ModuleInfo& module() const { return module_; }
  const CGState& state() const { return state_; }
  const std::set<std::string>& getDeps() const { return module_.moduleDeps; }
  // The full name of the module being built.
  std::string currentModule() const;

  // -- Lookups of loaded APIs; an unknown name ends the run --
  const load::API& findAPIByName(const gir::Name& name) const;
  // The entry of a TInterface type; nullptr for every other type.
  const load::API* findAPI(const gir::Type& type) const;
  const load::API& getAPI(const gir::Type& type) const;

  // -- Entries the walk leaves out --
  // The reason the walk leaves the entry out, when withLeftOutEntries named
  // it; nullptr otherwise.
  const std::string* leftOutReason(const gir::Name& name) const;
  // Runs the action with these entries known as left out, here and on the
  // workers of submodulesInParallel and trialsInParallel. The entries must
  // outlive the action.
  template <class F>
  void withLeftOutEntries(const LeftOutEntries& entries, F&& action);

  // -- Generation errors --
  [[noreturn]] static void notImplementedError(std::string message);
  [[noreturn]] static void badIntroError(std::string message);
  [[noreturn]] static void missingInfoError(std::string message);
  // Appends the error as a comment (no blank line after it).
  void printCGError(const CGError& e);

  // -- Fresh type variables --
  std::string getFreshTypeVariable();
  void resetTypeVariableScope();

  // -- Appending builders --
  void line(std::string text);  // not split, even at line feeds
  void blank();
  void comment(std::string_view text);  // one comment token, a line per text line
  // Comment text written as lines: one line per line of appendCommentLines,
  // the guard against the C preprocessor.
  void commentLines(const std::vector<std::string>& lines, std::string_view firstPrefix,
                    std::string_view furtherPrefix);
  // The text as "-- " comment lines, through the same guard.
  void commentLine(std::string_view text);
  void increaseIndent();
  // The line goes to the boot code (guarded by the conditions in force) and
  // to the module code.
  void bline(const std::string& text);

  // -- Nesting builders; each returns the action's value --
  // The action's code as one Group, then an empty line.
  template <class F>
  detail::ActionResult<F> group(F&& action);
  // The action's code as one Indent.
  template <class F>
  detail::ActionResult<F> indent(F&& action);
  // The action's code as one CPPBlock, then an empty line; the condition is in
  // force while the action runs.
  template <class F>
  detail::ActionResult<F> cppIf(const CPPGuard& guard, F&& action);
  // The action's code goes to the boot code only, guarded by the conditions
  // in force; everything else it does is merged into the module.
  template <class F>
  detail::ActionResult<F> hsBoot(F&& action);

  // -- Exports and module settings --
  void export_(HaddockSection section, std::string symbol);
  void exportDecl(std::string symbol);
  void exportModule(std::string symbol);
  void setLanguagePragmas(const std::vector<std::string>& pragmas);
  void addLanguagePragma(std::string pragma);
  void setGHCOptions(const std::vector<std::string>& options);
  void setModuleFlags(const std::vector<ModuleFlag>& flags);
  void setModuleMinBase(BaseVersion version);  // only raises
  void registerNSDependency(std::string ns);
  void addSectionFormattedDocs(const HaddockSection& section, std::string_view text);
  void prependSectionFormattedDocs(const HaddockSection& section, std::string_view text);
  // Records a qualified import of the module at the path.
  void addQualifiedImport(const ModulePath& path);

  // -- Nested runs --
  // Runs the action in the submodule at the path below the current module
  // (one nested submodule per component; the empty path is the current
  // module). A submodule left without code and without submodules is not
  // created; a second submodule of the same name goes in front of the first.
  template <class F>
  void submodule(const ModulePath& path, F&& action);
  // The action's value, merged as it stands; or, when the action throws a
  // CGError, the handler's outcome on the state from before the action. The
  // handler takes the error (and optionally the CodeGen& first).
  template <class H, class F>
  detail::ActionResult<F> handleCGExc(H&& handler, F&& action);
  // Runs the action with these loaded APIs (and the map built from them).
  template <class F>
  void recurseWithAPIs(APIMap apis, F&& action);
  // Runs task(worker, i) for every i below count, several at a time, each on
  // a CodeGen of its own at the current module's path with the empty state;
  // then stores the submodules each built into the current module in the
  // order of i. When every task only adds submodules (through `submodule`),
  // the result is that of running the tasks one after another on this
  // CodeGen, and so is the failure that travels on: the first in the order
  // of i.
  template <class F>
  void submodulesInParallel(size_t count, const F& task);
  // Runs task(worker, i) for every i below count, several at a time, each on
  // a CodeGen of its own as submodulesInParallel does, and returns the tasks'
  // values in the order of i; what the workers write is dropped. For finding
  // out what generates before generating it where it belongs.
  template <class F>
  std::vector<std::invoke_result_t<const F&, CodeGen&, size_t>> trialsInParallel(size_t count, const F& task);

 private:
  // Puts a child module and state in place for the lifetime of the guard and
  // brings the parent's back on every exit path.
  class Nested {
   public:
    Nested(CodeGen& cg, ModuleInfo child, CGState childState)
        : cg_(cg),
          parent_(std::exchange(cg.module_, std::move(child))),
          parentState_(std::exchange(cg.state_, std::move(childState))) {}
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;
    ~Nested() {
      cg_.module_ = std::move(parent_);
      cg_.state_ = std::move(parentState_);
    }

   private:
    CodeGen& cg_;
    ModuleInfo parent_;
    CGState parentState_;
  };

  // Runs the action on the child module and state; yields its value and the
  // child's final module. The parent's module and state are back afterwards,
  // whether the action returned or threw.
  template <class F>
  std::pair<detail::Value<detail::ActionResult<F>>, ModuleInfo> runNested(ModuleInfo child, CGState state,
                                                                         F& action) {
    Nested guard(*this, std::move(child), std::move(state));
    auto value = detail::runAction(action, *this);
    ModuleInfo built = std::move(module_);
    return {std::move(value), std::move(built)};
  }

  template <class F>
  std::pair<detail::Value<detail::ActionResult<F>>, ModuleInfo> runInChildModule(F& action) {
    return runNested(childModuleInfo(module_), state_, action);
  }

  // Merges a finished child into the module and gives back the child's code
  // for the caller to place.
  Code mergeChild(ModuleInfo child);

  template <class F>
  void submoduleFrom(const std::vector<std::string>& components, size_t first, F& action);
  void storeSubmodule(const std::string& key, ModuleInfo child);
  // Stores the submodules of a module built at this module's path; ends the
  // run when it holds anything else, which would be lost.
  void adoptSubmodules(ModuleInfo built);

  // A worker: at the parent's path with the empty state, seeing what the
  // parent sees.
  struct WorkerOf {
    const CodeGen& parent;
  };
  explicit CodeGen(WorkerOf w)
      : config_(w.parent.config_),
        leftOut_(w.parent.leftOut_),
        state_(emptyCGState()),
        module_(emptyModule(w.parent.module_.modulePath)) {}

  const CodeGenConfig* config_;
  const LeftOutEntries* leftOut_ = nullptr;
  CGState state_;
  ModuleInfo module_;
};

// ---- Template definitions --------------------------------------------------------

template <class F>
detail::ActionResult<F> CodeGen::group(F&& action) {
  auto [value, child] = runInChildModule(action);
  Code code = mergeChild(std::move(child));
  module_.moduleCode.append(CodeToken::Group{std::move(code)});
  module_.moduleCode.append(CodeToken::Line{""});
  return std::move(value).take();
}

template <class F>
detail::ActionResult<F> CodeGen::indent(F&& action) {
  auto [value, child] = runInChildModule(action);
  Code code = mergeChild(std::move(child));
  module_.moduleCode.append(CodeToken::Indent{std::move(code)});
  return std::move(value).take();
}

template <class F>
detail::ActionResult<F> CodeGen::cppIf(const CPPGuard& guard, F&& action) {
  const CPPConditional condition{cppCondition(guard)};
  CGState inner = state_;
  inner.cgsCPPConditionals.insert(inner.cgsCPPConditionals.begin(), condition);
  auto [value, child] = runNested(childModuleInfo(module_), std::move(inner), action);
  Code code = mergeChild(std::move(child));
  module_.moduleCode.append(CodeToken::CPPBlock{condition, std::move(code)});
  module_.moduleCode.append(CodeToken::Line{""});
  return std::move(value).take();
}

template <class F>
detail::ActionResult<F> CodeGen::hsBoot(F&& action) {
  auto [value, child] = runInChildModule(action);
  Code code = mergeChild(std::move(child));
  module_.bootCode.append(addGuards(state_.cgsCPPConditionals, std::move(code)));
  return std::move(value).take();
}

template <class F>
void CodeGen::submodule(const ModulePath& path, F&& action) {
  submoduleFrom(path.modulePathToList, 0, action);
}

template <class F>
void CodeGen::submoduleFrom(const std::vector<std::string>& components, size_t first, F& action) {
  if (first == components.size()) {
    detail::runAction(action, *this);
    return;
  }
  const std::string& key = components[first];
  auto rest = [&] { submoduleFrom(components, first + 1, action); };
  auto [value, child] = runNested(emptyModule(module_.modulePath / key), emptyCGState(), rest);
  storeSubmodule(key, std::move(child));
}

template <class H, class F>
detail::ActionResult<F> CodeGen::handleCGExc(H&& handler, F&& action) {
  using R = detail::ActionResult<F>;
  std::optional<CGError> failure;
  try {
    auto [value, child] = runInChildModule(action);
    Code code = mergeChild(std::move(child));
    module_.moduleCode.append(std::move(code));
    return std::move(value).take();
  } catch (const CGError& e) {
    failure = e;
  }
  // The handler runs outside the catch block, on the state from before the
  // action; its own errors travel on.
  auto runHandler = [&]() -> decltype(auto) {
    if constexpr (std::is_invocable_v<H&, CodeGen&, const CGError&>) {
      return std::invoke(handler, *this, *failure);
    } else {
      return std::invoke(handler, *failure);
    }
  };
  if constexpr (std::is_void_v<R>) {
    runHandler();
  } else {
    return R(runHandler());
  }
}

template <class F>
void CodeGen::recurseWithAPIs(APIMap apis, F&& action) {
  const CodeGenConfig inner = makeCodeGenConfig(config_->hConfig, std::move(apis));
  struct ConfigSwap {
    const CodeGenConfig*& slot;
    const CodeGenConfig* saved;
    ~ConfigSwap() { slot = saved; }
  } swap{config_, std::exchange(config_, &inner)};
  auto [value, child] = runInChildModule(action);
  Code code = mergeChild(std::move(child));
  module_.moduleCode.append(std::move(code));
}

template <class F>
void CodeGen::withLeftOutEntries(const LeftOutEntries& entries, F&& action) {
  struct Restore {
    const LeftOutEntries*& slot;
    const LeftOutEntries* saved;
    ~Restore() { slot = saved; }
  } restore{leftOut_, std::exchange(leftOut_, &entries)};
  detail::runAction(action, *this);
}

template <class F>
void CodeGen::submodulesInParallel(size_t count, const F& task) {
  auto built = util::runInParallel(count, [&](size_t i) {
    CodeGen w(WorkerOf{*this});
    task(w, i);
    return std::move(w).finish();
  });
  for (auto& module : built) adoptSubmodules(module.get());
}

template <class F>
std::vector<std::invoke_result_t<const F&, CodeGen&, size_t>> CodeGen::trialsInParallel(size_t count,
                                                                                        const F& task) {
  auto results = util::runInParallel(count, [&](size_t i) {
    CodeGen w(WorkerOf{*this});
    return task(w, i);
  });
  std::vector<std::invoke_result_t<const F&, CodeGen&, size_t>> values;
  values.reserve(results.size());
  for (auto& result : results) values.push_back(result.get());
  return values;
}

// ---- Runners ------------------------------------------------------------------------

namespace detail {

[[noreturn]] void escapedGenerationError();

template <class F>
std::pair<Value<ActionResult<F>>, ModuleInfo> runCodeGen(const Config& config, APIMap apis, ModulePath path,
                                                        F& action) {
  const CodeGenConfig cfg = makeCodeGenConfig(config, std::move(apis));
  CodeGen cg(cfg, std::move(path));
  try {
    auto value = runAction(action, cg);
    return {std::move(value), std::move(cg).finish()};
  } catch (const CGError&) {
    escapedGenerationError();
  }
}

}  // namespace detail

// Runs the action on the empty module of the path and returns the final module.
template <class F>
ModuleInfo genCode(const Config& config, APIMap apis, ModulePath path, F&& action) {
  return detail::runCodeGen(config, std::move(apis), std::move(path), action).second;
}

// The same, with the action's value.
template <class F>
  requires(!std::is_void_v<detail::ActionResult<F>>)
std::pair<detail::ActionResult<F>, ModuleInfo> evalCodeGen(const Config& config, APIMap apis, ModulePath path,
                                                           F&& action) {
  auto [value, module] = detail::runCodeGen(config, std::move(apis), std::move(path), action);
  return {std::move(value).take(), std::move(module)};
}

}  // namespace corvane::codegen
