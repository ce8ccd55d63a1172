/*
 * Builds small C programs against a GIR namespace's headers and reads back what the compilers know
 * about them. namespaceHeaders gathers the defines, includes and compiler flags from the GIR's
 * c:include tags, the test's changes and pkg-config. runLayoutProbe asks gcc for sizes and
 * offsets, runDeclProbe declares __typeof__ variables for clang's AST dump, and each maps error
 * lines back to the question they reject. Both keep their results in the probe folder with the
 * source, command and dependency stamps, and reuse them while all three hold. runSignalProbe
 * instead runs a helper program repeatedly, resuming after a type that ends it.
 */
#include "c_check/c_probe.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "util/process.h"
#include "util/text.h"

namespace corvane::c_check {

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Wraps the text in single quotes for bash; an embedded quote closes, escapes and reopens them, so
// it's becomes 'it'\''s'.
std::string shellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string includeLines(const Headers& headers) {
  std::string out;
  // Defines come before the includes so that the headers see them.
  for (const std::string& d : headers.defines) out += "#define " + d + "\n";
  for (const std::string& h : headers.includes) out += "#include <" + h + ">\n";
  return out;
}

// The errors the compiler gave for lines of `file`, by line (all of a
// line's, in order: clang's first can be a consequence of the second, as
// "expected expression" of an undeclared type); an error elsewhere (in a
// header) goes to `elsewhere`.
std::map<int, std::string> errorsByLine(const std::string& stderrText, const std::string& file,
                                        std::string& elsewhere) {
  std::map<int, std::string> out;
  std::istringstream in(stderrText);
  for (std::string line; std::getline(in, line);) {
    const size_t err = line.find(": error: ");
    if (err == std::string::npos) continue;
    const std::string prefix = file + ":";
    const size_t at = line.find(prefix);
    if (at == 0 || (at != std::string::npos && line[at - 1] == '/')) {
      const int n = std::atoi(line.c_str() + at + prefix.size());
      std::string& message = out[n];
      message += (message.empty() ? "" : "; ") + line.substr(err + 9);
    } else if (elsewhere.empty()) {
      elsewhere = line;
    }
  }
  return out;
}

// The files a compilation read, from the make rule that -MD -MF wrote, each
// with its modification time: "<time> <path>" a line. The probe's own source
// is left out: it is compared by its text, and rewritten by other rounds.
std::string dependencyStamps(const fs::path& makeRule, const fs::path& source) {
  std::string rule = readFile(makeRule);
  std::string out;
  const size_t colon = rule.find(": ");
  if (colon == std::string::npos) return out;
  for (const std::string& w : words(rule.substr(colon + 2))) {
    // The '\' line continuations of the rule are skipped, and a file whose time cannot be read is
    // stamped -1.
    if (w == "\\" || fs::path(w) == source) continue;
    std::error_code ec;
    const auto time = fs::last_write_time(w, ec);
    out += std::to_string(ec ? -1 : static_cast<long long>(time.time_since_epoch().count())) + " " + w + "\n";
  }
  return out;
}

// Whether every file of the stamps still has its time (no stamps, no
// knowing: they do not hold).
bool stampsHold(const std::string& stamps) {
  if (stamps.empty()) return false;
  std::istringstream in(stamps);
  for (std::string line; std::getline(in, line);) {
    const size_t space = line.find(' ');
    std::error_code ec;
    const auto time = fs::last_write_time(line.substr(space + 1), ec);
    if (ec || std::to_string(static_cast<long long>(time.time_since_epoch().count())) != line.substr(0, space))
      return false;
  }
  return true;
}

// The probe's source kept with its command, its output and the files it
// read: a run whose source and command equal the saved ones, and whose
// headers have not changed since, reuses the output. The command is kept
// without the probe's folder, so that a copy of the folder (as CI's
// sanitizer build takes) reuses it too.
struct Cached {
  bool hit = false;
  std::string output;
  std::string errors;
};

// Example: with the folder out/glib, the argument 'out/glib/layout.c.tmp' is keyed as '<probe
// folder>/layout.c.tmp'.
std::string commandKey(const fs::path& dir, const std::string& command) {
  return util::replaceAll(command, dir.string(), "<probe folder>");
}

Cached cached(const fs::path& dir, const std::string& name, const std::string& source, const std::string& command) {
  const fs::path src = dir / name, out = dir / (name + ".out"), err = dir / (name + ".err"),
                 deps = dir / (name + ".deps"), cmd = dir / (name + ".cmd");
  // All five files must exist, the saved source and command must equal this run's, and every
  // dependency must keep its stamp; otherwise the miss carries empty output and errors.
  if (fs::exists(src) && fs::exists(out) && fs::exists(err) && fs::exists(deps) && fs::exists(cmd) &&
      readFile(src) == source && readFile(cmd) == commandKey(dir, command) && stampsHold(readFile(deps)))
    return Cached{true, readFile(out), readFile(err)};
  return Cached{};
}

// Saves under `name` what the compilation of `file`.tmp (its make rule in
// `file`.d) gave.
void save(const fs::path& dir, const std::string& name, const std::string& file, const std::string& source,
          const std::string& command, const std::string& output, const std::string& errors) {
  writeFile(dir / (name + ".cmd"), commandKey(dir, command));
  writeFile(dir / (name + ".out"), output);
  writeFile(dir / (name + ".err"), errors);
  // The stamps leave out the compiled copy, file.tmp, since its text is compared instead.
  writeFile(dir / (name + ".deps"), dependencyStamps(dir / (file + ".d"), dir / (file + ".tmp")));
  writeFile(dir / name, source);  // last: the cache is valid once the source is there
}

}  // namespace

std::vector<std::string> girCIncludes(const std::string& girPath) {
  const std::string text = readFile(girPath);
  std::vector<std::string> out;
  const std::string tag = "<c:include name=\"";
  // Each tag gives the text up to its closing quote; the search resumes one character past each
  // tag.
  for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) {
    const size_t start = at + tag.size();
    out.push_back(text.substr(start, text.find('"', start) - start));
  }
  return out;
}

Headers namespaceHeaders(const std::string& girPath, const std::vector<std::string>& girPackages,
                         const HeaderChanges& changes) {
  Headers h;
  h.defines = changes.defines;
  for (const std::string& i : girCIncludes(girPath))
    if (std::find(changes.dropIncludes.begin(), changes.dropIncludes.end(), i) == changes.dropIncludes.end())
      h.includes.push_back(i);
  h.includes.insert(h.includes.end(), changes.includes.begin(), changes.includes.end());
  if (h.includes.empty()) {
    h.skipReason = "its GIR file names no C header (no c:include), and the test adds none";
    return h;
  }
  for (const std::string& f : changes.folders) h.cflags.push_back("-I" + f);
  std::vector<std::string> packages = girPackages;
  for (const std::string& p : changes.packages)
    if (std::find(packages.begin(), packages.end(), p) == packages.end()) packages.push_back(p);
  // With no packages the flags are only the test's -I folders, and pkg-config is not run.
  if (packages.empty()) return h;
  std::vector<std::string> args{"--cflags"};
  args.insert(args.end(), packages.begin(), packages.end());
  const util::ProcessResult r = util::runProcess("pkg-config", args);
  if (!r.succeeded()) {
    std::string pkgs;
    for (const std::string& p : packages) pkgs += " " + p;
    h.skipReason = "pkg-config --cflags" + pkgs + " failed: " + r.standardError;
    return h;
  }
  for (const std::string& w : words(r.standardOutput)) h.cflags.push_back(w);
  return h;
}

LayoutResult runLayoutProbe(const std::string& dirName, const Headers& headers,
                            const std::vector<LayoutQuestion>& questions) {
  const fs::path dir(dirName);
  LayoutResult result;
  result.answers.resize(questions.size());
  std::vector<bool> dropped(questions.size(), false);
  // Each round recompiles with the questions rejected so far left out; four rounds are tried
  // before giving up.
  for (int round = 0; round < 4; ++round) {
    // One question a line, so that a rejected one is known by its line.
    std::string source = "#include <stdio.h>\n" + includeLines(headers) + "int main(void) {\n";
    const int firstLine = static_cast<int>(std::count(source.begin(), source.end(), '\n')) + 1;
    for (size_t i = 0; i < questions.size(); ++i) {
      const LayoutQuestion& q = questions[i];
      // A dropped question keeps a blank line, so the other questions stay on the same lines from
      // round to round.
      if (dropped[i]) {
        source += "\n";
      } else if (q.field.empty()) {
        // A question without a field prints "i size"; one with a field prints "i offset size
        // class", with class from __builtin_classify_type on the field, reached through a null
        // pointer of the record type so no object is needed.
        source += "printf(\"" + std::to_string(i) + " %zu\\n\", sizeof(" + q.cType + "));\n";
      } else {
        const std::string f = "((" + q.cType + " *)0)->" + q.field;
        source += "printf(\"" + std::to_string(i) + " %zu %zu %d\\n\", __builtin_offsetof(" + q.cType + ", " + q.field +
                  "), sizeof(" + f + "), __builtin_classify_type(" + f + "));\n";
      }
    }
    source += "return 0;\n}\n";
    // -w leaves only errors in stderr, plain output gives errorsByLine one diagnostic a line, and
    // -MD -MF writes the make rule that the cache stamps read.
    std::vector<std::string> args{
        "-w", "-fdiagnostics-plain-output", "-MD", "-MF", (dir / "layout.c.d").string(), "-x", "c",
        "-o", (dir / "layout").string()};
    args.insert(args.end(), headers.cflags.begin(), headers.cflags.end());
    args.push_back((dir / "layout.c.tmp").string());
    std::string command = "gcc";
    for (const std::string& a : args) command += " " + shellQuote(a);
    // Each round is kept apart, so that a run that drops the same questions
    // again finds every round's output.
    const std::string name = round == 0 ? "layout.c" : "layout.c.round" + std::to_string(round);
    Cached c = cached(dir, name, source, command);
    if (!c.hit) {
      writeFile(dir / "layout.c.tmp", source);
      const util::ProcessResult cc = util::runProcess("gcc", args);
      std::string output;
      // The binary runs only when gcc succeeds; if it fails to run, the round returns at once and
      // nothing is saved.
      if (cc.succeeded()) {
        const util::ProcessResult run = util::runProcess((dir / "layout").string(), {});
        if (!run.succeeded()) {
          result.headerError = "the layout probe failed to run: " + run.standardError;
          return result;
        }
        output = run.standardOutput;
      }
      c.output = output;
      // The newline makes a failed compile with an empty stderr still count as having errors.
      c.errors = cc.succeeded() ? "" : cc.standardError + "\n";
      save(dir, name, "layout.c", source, command, c.output, c.errors);
    }
    if (c.errors.empty()) {
      std::istringstream in(c.output);
      for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        // The first word is the question's index; at() throws if a printed index is out of range.
        LayoutAnswer& a = result.answers.at(std::stoul(w[0]));
        if (w.size() == 2) {
          a.size = std::stoll(w[1]);
        } else if (w.size() == 4) {
          a.offset = std::stoll(w[1]);
          a.size = std::stoll(w[2]);
          a.typeClass = std::stoi(w[3]);
        }
      }
      return result;
    }
    std::string elsewhere;
    const std::map<int, std::string> errors = errorsByLine(c.errors, "layout.c.tmp", elsewhere);
    bool any = false;
    for (const auto& [line, message] : errors) {
      // An error on a question's line drops that question for the next round and becomes its
      // answer's error; an error on any other line of the probe means the headers themselves fail.
      const int index = line - firstLine;
      if (index < 0 || index >= static_cast<int>(questions.size())) {
        result.headerError = "the headers do not compile: " + message;
        return result;
      }
      dropped[index] = true;
      result.answers[index].error = message;
      any = true;
    }
    // Errors that name no line of the probe leave nothing to drop, so the first error found
    // elsewhere, or the start of stderr, becomes the header error.
    if (!any) {
      result.headerError = "the headers do not compile: " + (elsewhere.empty() ? c.errors.substr(0, 400) : elsewhere);
      return result;
    }
  }
  result.headerError = "the layout probe still fails after dropping the rejected questions";
  return result;
}

DeclResult runDeclProbe(const std::string& dirName, const Headers& headers, const std::vector<std::string>& typeofs) {
  const fs::path dir(dirName);
  DeclResult result;
  result.rejected.resize(typeofs.size());
  std::string source = includeLines(headers);
  const int firstLine = static_cast<int>(std::count(source.begin(), source.end(), '\n')) + 1;
  // Declaration i sits on line firstLine + i, so each error line maps back to the expression
  // rejected.
  for (size_t i = 0; i < typeofs.size(); ++i)
    source += "__typeof__(" + typeofs[i] + ") corvane_probe_" + std::to_string(i) + ";\n";
  // Only the top-level declarations of the dump are read; the rest (most of
  // its size) is dropped before it reaches the test. Every error is
  // reported (no -ferror-limit), as each rejects its own line.
  std::string command = "clang -fsyntax-only -Xclang -ast-dump -fno-color-diagnostics -ferror-limit=0 -w -MD -MF " +
                        shellQuote((dir / "decls.c.d").string()) + " -x c";
  for (const std::string& f : headers.cflags) command += " " + shellQuote(f);
  command += " " + shellQuote((dir / "decls.c.tmp").string());
  // The pipe is why the command runs through bash, and "|| true" keeps grep's no-match status from
  // failing it.
  command += " | grep -E '^[|`]-(FunctionDecl|TypedefDecl|VarDecl) ' || true";
  Cached c = cached(dir, "decls.c", source, command);
  if (!c.hit) {
    writeFile(dir / "decls.c.tmp", source);
    const util::ProcessResult r = util::runProcess("bash", {"-c", command});
    c.output = r.standardOutput;
    c.errors = r.standardError;
    save(dir, "decls.c", "decls.c", source, command, c.output, c.errors);
  }
  std::string elsewhere;
  const std::map<int, std::string> errors = errorsByLine(c.errors, "decls.c.tmp", elsewhere);
  // One compile suffices here: a rejected declaration is recorded against its expression while the
  // dump still holds the others.
  for (const auto& [line, message] : errors) {
    const int index = line - firstLine;
    if (index < 0 || index >= static_cast<int>(typeofs.size())) {
      result.headerError = "the headers do not compile: " + message;
      return result;
    }
    result.rejected[index] = message;
  }
  // An error in a header fails the whole probe even when every line error was mapped to an
  // expression.
  if (!elsewhere.empty()) {
    result.headerError = "the headers do not compile: " + elsewhere;
    return result;
  }
  result.decls = CDecls::fromAstDump(c.output);
  return result;
}

// The helper is run from a type index and prints "type <index> <name>", "signal <type> <name>
// <query> <params...>", "skip <type> <reason>", "end" and "done" lines. When a run stops before
// "done", the type it was inside is marked skipped with how the process ended, and the next run
// starts at the index after it, for at most 200 runs.
SignalResult runSignalProbe(const std::string& helper, const std::string& ns, const std::string& version) {
  SignalResult result;
  int from = 0;
  for (int attempt = 0; attempt < 200; ++attempt) {
    const util::ProcessResult r = util::runProcess(helper, {ns, version, std::to_string(from)});
    std::istringstream in(r.standardOutput);
    std::string current;
    int currentIndex = -1;
    bool done = false;
    for (std::string line; std::getline(in, line);) {
      const std::vector<std::string> w = words(line);
      if (w.empty()) continue;
      if (w[0] == "type" && w.size() == 3) {
        currentIndex = std::stoi(w[1]);
        current = w[2];
        result.types[current];
      } else if (w[0] == "end") {
        current.clear();
      } else if (w[0] == "signal" && w.size() >= 4) {
        SignalQuery q{w[3], {w.begin() + 4, w.end()}};
        result.types[w[1]][w[2]] = q;
      } else if (w[0] == "skip" && w.size() >= 2) {
        // The reason is the rest of the line after the type name and one space.
        result.skipped[w[1]] = line.substr(line.find(w[1]) + w[1].size() + 1);
        result.types.erase(w[1]);
      } else if (w[0] == "done") {
        done = true;
      }
    }
    if (done) return result;  // a leak report at exit does not matter
    // With no open type the run ended before the first type or between two, so there is nothing to
    // skip past.
    if (current.empty()) {
      result.error = "the signal probe failed: " + r.standardError.substr(0, 400);
      return result;
    }
    result.types.erase(current);
    result.skipped[current] = std::string("its class initialisation ended the query process (") +
                              (r.exited ? "exit code " : "signal ") + std::to_string(r.exitCode) + ")";
    from = currentIndex + 1;
  }
  result.error = "the signal probe ended too often";
  return result;
}

}  // namespace corvane::c_check
