#include "load/loading.h"

#include <future>
#include <memory>
#include <mutex>

#include "gir/alias.h"
#include "gir/gir_xml.h"
#include "gir/repository.h"
#include "load/completion.h"
#include "load/typelib.h"
#include "util/errors.h"
#include "util/parallel.h"
#include "util/show.h"

namespace corvane::load {
namespace {

// Workers besides the thread that waits for them.
unsigned helperThreads() { return util::availableProcessors() - 1; }

// The documents named so far, each read and edited by a worker from the
// moment a document names it: the main document as its parse reaches its
// includes, a dependency as soon as its worker has read it. Finding a file,
// which announces it or ends the run when there is none, happens when the
// walk takes the document, and a failure to read it reaches the walk then;
// so the messages and the first failure are those of reading one document
// after another. With no worker threads, nothing is read ahead.
class ReadAhead {
 public:
  ReadAhead(bool verbose, const std::vector<std::string>& extraDirectories, const std::vector<GIRRule>& rules)
      : verbose_(verbose), extraDirectories_(extraDirectories), rules_(rules), pool_(helperThreads()) {}

  // Starts reading the document of the pair unless it was started before.
  // Safe from any thread.
  void start(const IncludePair& pair) {
    if (!pool_.hasWorkers()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!started_.insert(pair).second) return;
    reads_.emplace(pair, pool_.submit([this, pair]() -> std::optional<Read> {
      auto path = gir::findGirFile(pair.first, pair.second, gir::girSearchPath(extraDirectories_));
      if (!path) return std::nullopt;
      gir::Document edited = applyGIRRules(rules_, gir::readGirFile(*path));
      for (const IncludePair& include : documentIncludes(edited)) start(include);
      return Read{std::move(*path), std::move(edited)};
    }));
  }

  // The main document, read here while its includes are started.
  gir::Document readMain(const std::string& namespace_, const std::optional<std::string>& version) {
    const std::string path = gir::locateGiRepository(verbose_, namespace_, version, extraDirectories_);
    const gir::Document read = gir::readGirFile(path, [this](const gir::Element& child) {
      if (child.name.localName != "include") return;
      if (auto pair = readIncludePair(child)) start(*pair);
    });
    return applyGIRRules(rules_, read);
  }

  gir::Document take(const IncludePair& pair) {
    const std::string path = gir::locateGiRepository(verbose_, pair.first, pair.second, extraDirectories_);
    std::future<std::optional<Read>> pending;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (const auto it = reads_.find(pair); it != reads_.end()) {
        pending = std::move(it->second);
        reads_.erase(it);
      }
    }
    if (pending.valid()) {
      std::optional<Read> read = pending.get();
      if (read && read->path == path) return std::move(read->document);
    }
    return applyGIRRules(rules_, gir::readGirFile(path));
  }

 private:
  struct Read {
    std::string path;
    gir::Document document;
  };

  bool verbose_;
  const std::vector<std::string>& extraDirectories_;
  const std::vector<GIRRule>& rules_;
  std::mutex mutex_;
  std::set<IncludePair> started_;
  std::map<IncludePair, std::future<std::optional<Read>>> reads_;
  util::TaskPool pool_;  // last: its workers end before the rest goes
};

// Takes every pair reachable from `pending` that `loaded` does not hold yet,
// smallest pending pair first.
LoadedDocuments takeDependencies(ReadAhead& reads, std::set<IncludePair> pending, LoadedDocuments loaded) {
  for (const IncludePair& pair : pending) reads.start(pair);
  while (!pending.empty()) {
    const IncludePair next = *pending.begin();
    pending.erase(pending.begin());
    gir::Document doc = reads.take(next);
    for (auto& include : documentIncludes(doc)) {
      if (!loaded.contains(include) && include != next) {
        pending.insert(include);
        reads.start(include);
      }
    }
    loaded.emplace(next, std::move(doc));
  }
  return loaded;
}

// One loaded document on its way to a GIRInfo. Its namespace walk and its
// declaration parses happen at the points of the load where their results are
// first needed, which fixes which of several faults is reported.
struct PendingNamespace {
  GIRInfoParse parse;
  GIRNamespace ns;
  std::vector<GIRDeclaration> declarations;            // after the walk
  std::vector<std::future<APIEntry>> parsed;           // parsed ahead
  std::vector<std::optional<APIEntry>> entries;         // taken on demand
};

class Loader {
 public:
  Loader(std::string requested, bool verbose) : requested_(std::move(requested)), verbose_(verbose) {}

  // Reads the namespace records of the documents; an invalid one ends the
  // run. The aliases of all documents are read when a declaration parse first
  // resolves a type name: the main document's win, then those of the lower
  // include pair.
  void select(const std::vector<const gir::Document*>& documents) {
    const auto aliases = gir::KnownAliases::readOnDemand([documents] {
      gir::AliasMap merged;
      for (const gir::Document* doc : documents) {
        gir::AliasMap own = gir::documentListAliases(*doc);
        merged.merge(own);  // keys already present keep their value
      }
      return merged;
    });
    for (const gir::Document* doc : documents) aliasCTypes_.merge(gir::documentAliasCTypes(*doc));
    for (const gir::Document* doc : documents) {
      GIRInfoParse parse = parseGIRDocument(aliases, *doc->root);
      auto ns = selectGIRNamespace(parse);
      if (!ns.ok()) util::fatal("Error when parsing \"" + requested_ + "\": " + ns.error());
      namespaces_.push_back(PendingNamespace{std::move(parse), std::move(ns).value(), {}, {}, {}});
    }
  }

  void walk(size_t i) {
    PendingNamespace& p = namespaces_[i];
    p.declarations = walkGIRNamespace(p.ns);
    p.entries.resize(p.declarations.size());
  }

  void checkMainName() const {
    const std::string& found = namespaces_.front().ns.nsName;
    if (found != requested_)
      util::fatal("Got unexpected namespace \"" + found + "\" when parsing \"" + requested_ + "\".");
  }

  void require(size_t i) {
    const GIRNamespace& ns = namespaces_[i].ns;
    std::vector<std::pair<std::string, std::string>> others;
    for (size_t j = 0; j < namespaces_.size(); ++j)
      if (j != i) others.emplace_back(namespaces_[j].ns.nsName, namespaces_[j].ns.nsVersion);
    Typelib typelib = girRequire(ns.nsName, ns.nsVersion, others);
    typelibs_.insert_or_assign(ns.nsName, std::move(typelib));
  }

  // The walk and typelib of every namespace: the main one's walk first, then
  // the name check, its typelib, and each dependency's walk and typelib. The
  // repository maps the typelibs of the dependencies along with the main
  // one's, so their files are checked first.
  void walkAndRequire() {
    walk(0);
    checkMainName();
    for (size_t i = 1; i < namespaces_.size(); ++i)
      girCheckTypelibFile(namespaces_[i].ns.nsName, namespaces_[i].ns.nsVersion);
    require(0);
    for (size_t i = 1; i < namespaces_.size(); ++i) {
      walk(i);
      require(i);
    }
  }

  // Starts every declaration parse on the pool. A parse depends only on its
  // document and declaration, so the results are the same; each waits, with
  // its failure, until the pass below takes it.
  void parseAhead(util::TaskPool& pool) {
    for (PendingNamespace& p : namespaces_) {
      p.parsed.reserve(p.declarations.size());
      for (const GIRDeclaration& d : p.declarations)
        p.parsed.push_back(pool.submit([&p, &d] { return parseGIRDeclaration(p.parse, p.ns, d); }));
    }
  }

  // Pass 1 of the completion, during which every declaration is taken: each
  // entry when the pass reaches it, or earlier when an interface's
  // prerequisite names its C type.
  void parseAndFixInterfaces() {
    indexCTypes();
    const CTypeLookup lookup = [this](const std::string& cType) -> std::optional<gir::Name> {
      const auto it = cTypeIndex_.find(cType);
      if (it == cTypeIndex_.end()) return std::nullopt;
      return entry(it->second.first, it->second.second).first;
    };
    for (size_t i = 0; i < namespaces_.size(); ++i) {
      for (size_t j = 0; j < namespaces_[i].declarations.size(); ++j) {
        // The cell keeps its name while the pass works, for lookups of it.
        APIEntry& cell = entry(i, j);
        APIEntry parsed{cell.first, std::move(cell.second)};
        cell = fixInterfacePrerequisites(typelibs_, lookup, std::move(parsed));
      }
    }
  }

  // Gives up the documents' trees. Each document's tree is held by it and by
  // its namespace's records only, so freeing them, a large share of a load,
  // goes on one thread per document.
  void release(std::vector<gir::Document> documents) {
    auto free = util::runInParallel(documents.size(), [&](size_t i) {
      documents[i] = gir::Document{};
      if (i < namespaces_.size()) namespaces_[i] = PendingNamespace{};
    });
    for (auto& f : free) f.get();
  }

  std::pair<GIRInfo, std::vector<GIRInfo>> finish() {
    std::vector<GIRInfo> infos;
    infos.reserve(namespaces_.size());
    for (auto& p : namespaces_) infos.push_back(toInfo(p));
    GIRInfo main = std::move(infos.front());
    std::vector<GIRInfo> dependencies(std::make_move_iterator(infos.begin() + 1),
                                      std::make_move_iterator(infos.end()));
    completeLayoutsAndSymbols(typelibs_, verbose_, main, dependencies, std::move(aliasCTypes_));
    return {std::move(main), std::move(dependencies)};
  }

 private:
  APIEntry& entry(size_t i, size_t j) {
    PendingNamespace& p = namespaces_[i];
    if (!p.entries[j]) p.entries[j] = p.parsed[j].get();
    return *p.entries[j];
  }

  // C type name to the first declaration of it: the main namespace's, then
  // each dependency's, each in document order.
  void indexCTypes() {
    for (size_t i = 0; i < namespaces_.size(); ++i) {
      const auto& decls = namespaces_[i].declarations;
      for (size_t j = 0; j < decls.size(); ++j)
        if (decls[j].cType) cTypeIndex_.emplace(*decls[j].cType, std::make_pair(i, j));
    }
  }

  static GIRInfo toInfo(PendingNamespace& p) {
    GIRInfo info;
    for (const auto& package : p.parse.girIPPackage)
      if (package) info.girPCPackages.push_back(*package);
    info.girNSName = p.ns.nsName;
    info.girNSVersion = p.ns.nsVersion;
    info.girAPIs.reserve(p.entries.size());
    for (auto& e : p.entries) info.girAPIs.push_back(std::move(*e));
    info.girCTypes = girCTypeMap(p.declarations, info.girAPIs);
    info.girUnnamedFunctions = unnamedFunctions(p.ns);
    return info;
  }

  std::string requested_;
  bool verbose_;
  std::vector<PendingNamespace> namespaces_;  // the main one first
  TypelibMap typelibs_;
  std::map<std::string, std::pair<size_t, size_t>> cTypeIndex_;
  std::map<std::string, std::string> aliasCTypes_;  // the first document's typedef of a name wins
};

}  // namespace

std::set<IncludePair> documentIncludes(const gir::Document& document) {
  std::set<IncludePair> includes;
  for (const auto& element : gir::childElemsWithLocalName("include", *document.root))
    if (auto pair = readIncludePair(*element)) includes.insert(std::move(*pair));
  return includes;
}

LoadedDocuments loadGIRDependencies(bool verbose, std::set<IncludePair> pending, LoadedDocuments loaded,
                                    const std::vector<std::string>& extraDirectories,
                                    const std::vector<GIRRule>& rules) {
  ReadAhead reads(verbose, extraDirectories, rules);
  return takeDependencies(reads, std::move(pending), std::move(loaded));
}

std::pair<GIRInfo, std::vector<GIRInfo>> loadGIRInfo(bool verbose, const std::string& namespace_,
                                                     const std::optional<std::string>& version,
                                                     const std::vector<std::string>& extraDirectories,
                                                     const std::vector<GIRRule>& rules) {
  LoadedDocuments dependencies;
  gir::Document main;
  {
    ReadAhead reads(verbose, extraDirectories, rules);
    main = reads.readMain(namespace_, version);
    dependencies = takeDependencies(reads, documentIncludes(main), {});
  }

  std::vector<const gir::Document*> documents{&main};
  for (const auto& [pair, doc] : dependencies) documents.push_back(&doc);

  Loader loader(namespace_, verbose);
  loader.select(documents);
  loader.walkAndRequire();
  {
    util::TaskPool pool(helperThreads());  // its tasks refer to the loader
    loader.parseAhead(pool);
    loader.parseAndFixInterfaces();
  }
  auto loaded = loader.finish();

  std::vector<gir::Document> owned{std::move(main)};
  for (auto& [pair, doc] : dependencies) owned.push_back(std::move(doc));
  loader.release(std::move(owned));
  return loaded;
}

GIRInfo loadRawGIRInfo(bool verbose, const std::string& namespace_, const std::optional<std::string>& version,
                       const std::vector<std::string>& extraDirectories) {
  const gir::Document doc = gir::readGiRepository(verbose, namespace_, version, extraDirectories);
  auto info = toGIRInfo(parseGIRDocument(std::make_shared<const gir::AliasMap>(), *doc.root));
  if (!info.ok()) util::fatal("Error when raw parsing \"" + namespace_ + "\": " + info.error());
  return std::move(info).value();
}

}  // namespace corvane::load
