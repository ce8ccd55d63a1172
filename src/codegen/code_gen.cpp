/*
 * Implements the non-template half of the generator context: lazily built indexes of the shared
 * configuration, error text and display, the fresh type-variable sequence, and the builders that
 * append to the current module. Every builder writes into module_, which the nesting templates of
 * the header swap for a child module while an action runs, so output lands in whatever module is
 * current at the call. Exports copy the CPP conditions in force at the moment of the call.
 * Submodules are stored by key: empty children are dropped and repeated keys are merged.
 */
#include "codegen/code_gen.h"

#include "util/utf8.h"

namespace corvane::codegen {

using util::Show;

CodeGenConfig makeCodeGenConfig(Config config, APIMap apis) { return CodeGenConfig(std::move(config), std::move(apis)); }

const C2HMap& CodeGenConfig::c2hMap() const {
  // Built on the first call from loadedAPIs; every later call returns the same map.
  return c2hMap_.get([this] { return cToHaskellMap(loadedAPIs); });
}

const std::set<std::string, std::less<>>& CodeGenConfig::functionSymbols() const {
  return functionSymbols_.get([this] {
    std::set<std::string, std::less<>> symbols;
    for (const auto& [name, api] : loadedAPIs) {
      const auto* function = api.as<load::APIFunction>();
      // A function with fnMovedTo set contributes nothing; the set collapses duplicate symbols.
      if (function && !function->value.fnMovedTo) symbols.insert(function->value.fnSymbol);
    }
    return symbols;
  });
}

// ---- Generation errors -----------------------------------------------------------

const std::string& CGError::message() const {
  // Every alternative has a message field, so the reference points into the variant and lives as
  // long as the error.
  return std::visit([](const auto& alt) -> const std::string& { return alt.message; }, v);
}

std::string cgErrorText(const CGError& e) {
  struct V {
    const char* operator()(const CGErrorNotImplemented&) const { return "Not implemented: "; }
    const char* operator()(const CGErrorBadIntrospectionInfo&) const { return "Bad introspection data: "; }
    const char* operator()(const CGErrorMissingInfo&) const { return "Missing info: "; }
  };
  // The prefix depends on the alternative, then the message follows; CGErrorMissingInfo{"x"} gives
  // "Missing info: x".
  return std::visit(V{}, e.v) + e.message();
}

Show toShow(const CGError& e) {
  struct V {
    Show operator()(const CGErrorNotImplemented& x) const {
      return Show::con("CGErrorNotImplemented", {Show::string(x.message)});
    }
    Show operator()(const CGErrorBadIntrospectionInfo& x) const {
      return Show::con("CGErrorBadIntrospectionInfo", {Show::string(x.message)});
    }
    Show operator()(const CGErrorMissingInfo& x) const {
      return Show::con("CGErrorMissingInfo", {Show::string(x.message)});
    }
  };
  return std::visit(V{}, e.v);
}

// ---- State ------------------------------------------------------------------------

std::pair<std::string, NamedTyvar> freshTyvar(const NamedTyvar& next) {
  // Indexed names are root plus index, and the successor bumps the index: {"a", 0} yields "a0" and
  // then {"a", 1}.
  if (const auto* indexed = std::get_if<IndexedTyvar>(&next)) {
    return {indexed->root + std::to_string(indexed->index), IndexedTyvar{indexed->root, indexed->index + 1}};
  }
  const char32_t c = std::get<SingleCharTyvar>(next).c;
  // At 'm' the name "n" is handed out and the successor is 'o', so "m" is never returned.
  if (c == U'm') return {"n", SingleCharTyvar{U'o'}};
  // After "z" the sequence moves to the indexed form, starting with a0.
  if (c == U'z') return {"z", IndexedTyvar{"a", 0}};
  // Any other character is returned UTF-8 encoded, and the successor is the next code point.
  return {util::encodeUtf8(c), SingleCharTyvar{c + 1}};
}

CGState emptyCGState() { return CGState{{}, SingleCharTyvar{U'a'}}; }

Show toShow(const NamedTyvar& t) {
  if (const auto* indexed = std::get_if<IndexedTyvar>(&t)) {
    return Show::con("IndexedTyvar", {Show::string(indexed->root), util::toShow(indexed->index)});
  }
  // A character prints as a Haskell character literal.
  const std::string quoted = util::quoteString(util::encodeUtf8(std::get<SingleCharTyvar>(t).c));
  // The first and last characters of the quoted text are replaced by single quotes, keeping the
  // escaping in between.
  return Show::con("SingleCharTyvar", {Show::atom("'" + quoted.substr(1, quoted.size() - 2) + "'")});
}

Show toShow(const CGState& s) {
  return Show::record("CGState", {{"cgsCPPConditionals", util::toShow(s.cgsCPPConditionals)},
                                  {"cgsNextAvailableTyvar", toShow(s.cgsNextAvailableTyvar)}});
}

// ---- The context ------------------------------------------------------------------

CodeGen::CodeGen(const CodeGenConfig& config, ModulePath path)
    : config_(&config), state_(emptyCGState()), module_(emptyModule(std::move(path))) {}

// Callable only on an rvalue; the module is moved out, so the CodeGen must not be written to
// afterwards.
ModuleInfo CodeGen::finish() && { return std::move(module_); }

std::string CodeGen::currentModule() const { return fullModuleName(module_.modulePath); }

const load::API& CodeGen::findAPIByName(const gir::Name& name) const {
  const auto it = config_->loadedAPIs.find(name);
  if (it == config_->loadedAPIs.end()) {
    // An unknown name does not return; the message carries the namespace-qualified name.
    util::terror("couldn't find API description for " + name.namespace_ + "." + name.name);
  }
  return it->second;
}

const load::API* CodeGen::findAPI(const gir::Type& type) const {
  const auto* iface = type.as<gir::TInterface>();
  if (!iface) return nullptr;
  // A TInterface whose name is not loaded fails in findAPIByName rather than yielding nullptr.
  return &findAPIByName(iface->name);
}

const load::API& CodeGen::getAPI(const gir::Type& type) const {
  const load::API* api = findAPI(type);
  if (!api) util::terror("Could not resolve type \"" + util::tshow(type) + "\".");
  return *api;
}

const std::string* CodeGen::leftOutReason(const gir::Name& name) const {
  // leftOut_ is null outside withLeftOutEntries, and for workers of a parent that had none set.
  if (!leftOut_) return nullptr;
  const auto it = leftOut_->find(name);
  return it == leftOut_->end() ? nullptr : &it->second;
}

// Static and throwing, so these change no state; handleCGExc discards the child module the failed
// action wrote.
void CodeGen::notImplementedError(std::string message) { throw CGError(CGErrorNotImplemented{std::move(message)}); }

void CodeGen::badIntroError(std::string message) { throw CGError(CGErrorBadIntrospectionInfo{std::move(message)}); }

void CodeGen::missingInfoError(std::string message) { throw CGError(CGErrorMissingInfo{std::move(message)}); }

// Goes through comment, so the text becomes one Comment token split at line feeds.
void CodeGen::printCGError(const CGError& e) { comment(cgErrorText(e)); }

std::string CodeGen::getFreshTypeVariable() {
  auto [name, next] = freshTyvar(state_.cgsNextAvailableTyvar);
  // The state advances, so the next call returns the successor.
  state_.cgsNextAvailableTyvar = std::move(next);
  return name;
}

// Names restart at "a", so different scopes can reuse the same variable names.
void CodeGen::resetTypeVariableScope() { state_.cgsNextAvailableTyvar = SingleCharTyvar{U'a'}; }

void CodeGen::line(std::string text) { module_.moduleCode.append(CodeToken::Line{std::move(text)}); }

void CodeGen::blank() { line(""); }

// Empty text gives a Comment with no lines.
void CodeGen::comment(std::string_view text) { module_.moduleCode.append(CodeToken::Comment{textLines(text)}); }

void CodeGen::commentLines(const std::vector<std::string>& lines, std::string_view firstPrefix,
                           std::string_view furtherPrefix) {
  // Unlike comment, the guarded lines become plain Line tokens, already carrying their prefixes.
  for (std::string& l : codegen::commentLines(lines, firstPrefix, furtherPrefix)) line(std::move(l));
}

void CodeGen::commentLine(std::string_view text) { commentLines(textLines(text), "-- ", "-- "); }

void CodeGen::increaseIndent() { module_.moduleCode.append(CodeToken::IncreaseIndent{}); }

void CodeGen::bline(const std::string& text) {
  // hsBoot runs the line in a child module and guards it by the conditions in force; the second
  // call writes the same line to the module code.
  hsBoot([&] { line(text); });
  line(text);
}

void CodeGen::export_(HaddockSection section, std::string symbol) {
  // The conditions in force are copied, so the export is guarded like the code written at the same
  // time.
  module_.moduleExports.push_back(
      Export{ExportSymbol{std::move(section)}, std::move(symbol), state_.cgsCPPConditionals});
}

void CodeGen::exportDecl(std::string symbol) {
  module_.moduleExports.push_back(Export{ExportTypeDecl{}, std::move(symbol), state_.cgsCPPConditionals});
}

void CodeGen::exportModule(std::string symbol) {
  module_.moduleExports.push_back(Export{ExportModule{}, std::move(symbol), state_.cgsCPPConditionals});
}

void CodeGen::setLanguagePragmas(const std::vector<std::string>& pragmas) {
  module_.modulePragmas = std::set<std::string>(pragmas.begin(), pragmas.end());
}

void CodeGen::addLanguagePragma(std::string pragma) { module_.modulePragmas.insert(std::move(pragma)); }

void CodeGen::setGHCOptions(const std::vector<std::string>& options) {
  module_.moduleGHCOpts = std::set<std::string>(options.begin(), options.end());
}

void CodeGen::setModuleFlags(const std::vector<ModuleFlag>& flags) {
  module_.moduleFlags = std::set<ModuleFlag>(flags.begin(), flags.end());
}

void CodeGen::setModuleMinBase(BaseVersion version) {
  // Taking the maximum means a lower version never lowers the minimum.
  module_.moduleMinBase = std::max(module_.moduleMinBase, version);
}

void CodeGen::registerNSDependency(std::string ns) { module_.moduleDeps.insert(std::move(ns)); }

void CodeGen::addSectionFormattedDocs(const HaddockSection& section, std::string_view text) {
  // operator[] creates an empty entry for a new section before appending.
  module_.sectionDocs[section] += text;
}

void CodeGen::prependSectionFormattedDocs(const HaddockSection& section, std::string_view text) {
  std::string& docs = module_.sectionDocs[section];
  docs.insert(0, text);
}

void CodeGen::addQualifiedImport(const ModulePath& path) { module_.qualifiedImports.insert(path); }

Code CodeGen::mergeChild(ModuleInfo child) {
  // The code is moved out first; the rest of the child is merged by mergeInfoStateInto, and the
  // caller decides where the code goes.
  Code code = std::move(child.moduleCode);
  mergeInfoStateInto(module_, std::move(child));
  return code;
}

void CodeGen::storeSubmodule(const std::string& key, ModuleInfo child) {
  // A child with no code and no submodules is dropped, so no empty module is created.
  if (child.moduleCode.empty() && child.submodules.empty()) return;
  const auto it = module_.submodules.find(key);
  if (it == module_.submodules.end()) {
    module_.submodules.emplace(key, std::move(child));
  } else {
    // An existing key is merged, the new child passed first; the header describes the second
    // submodule of a name going in front of the first.
    it->second = mergeSubmodule(std::move(child), std::move(it->second).release());
  }
}

void CodeGen::adoptSubmodules(ModuleInfo built) {
  auto submodules = std::move(built.submodules);
  // Clearing the submodules makes the comparison check only what else the module holds.
  built.submodules.clear();
  if (!(built == emptyModule(built.modulePath)))
    util::terror("A module built apart holds more than submodules: " + fullModuleName(built.modulePath));
  // Each submodule goes through storeSubmodule, so keys built by several workers merge, in
  // iteration order.
  for (auto& [key, child] : submodules) storeSubmodule(key, std::move(child).release());
}

namespace detail {

// Reached when a CGError escapes to a runner; the run ends here.
void escapedGenerationError() { util::fatal("unwrapCodeGen:: The impossible happened!"); }

}  // namespace detail

}  // namespace corvane::codegen
