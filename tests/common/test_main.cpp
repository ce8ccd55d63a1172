// The main function of every test program. Without options beyond
// GoogleTest's it is GoogleTest's own main. With --corvane_batch it runs the
// selected tests one after another in processes forked from this one, each
// test in a process that no test before it has changed but by loading
// typelibs: after each test the process compares what other tests could see
// of it (environment, working directory, mapped files, the GObject
// introspection repository's search path, file descriptors, threads, limits,
// signal handling, umask, locale) with what it was before its first test,
// and ends when anything differs; the next test starts in a new process.
// Most tests change nothing there and share a process, which saves starting
// the program (under the sanitizers a large part of a small test's cost)
// once a test. The namespaces loaded into the repository, and the typelibs
// and shared libraries mapped (any shared library: which of them a namespace
// brought is not known), are left out of the comparison: they stay for the
// tests after, which then find loaded what they would otherwise load again,
// for each test that reads a large namespace the larger part of its cost.
//
// A test that fails in a process where other tests ran before it runs again
// alone in a new process. When it passes there, it fails all the same where
// nothing was loaded before it, as a test before it changed something the
// comparison does not see; it passes where namespaces were (a namespace of
// another version cannot load beside them).
//
// The tests are selected by GoogleTest's filter (--gtest_filter or
// GTEST_FILTER), then by the POSIX extended regular expressions
// CORVANE_TEST_INCLUDE and CORVANE_TEST_EXCLUDE, searched for in the name
// CTest gives a test of its own (a parameterised test's index replaced by its
// printed parameter, as
// `Installed/CSweep.GeneratedCodeAgreesWithTheCCompiler/Gtk 4.0`), as ctest's
// -R and -E are; then GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX take every
// n-th of them. A test that fails, crashes, or runs longer than
// CORVANE_TEST_TIMEOUT seconds (default 1500, CTest's limit for a test) is
// printed with its name and its output and fails the program; a skipped one
// is printed with its output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <locale>
#include <optional>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <glib-object.h>
#include <girepository.h>
#include <poll.h>
#include <regex.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace corvane_test_main {
namespace {

// ---- Selection ----------------------------------------------------------------

struct Test {
  std::string gtestName;  // Suite.Name/3, as GoogleTest's filter reads it
  std::string ctestName;  // Suite.Name/Gtk 4.0, as gtest_discover_tests names it
};

// The name gtest_discover_tests gives a test: the index that ends the name
// of a parameterised test replaced by its printed parameter.
std::string ctestName(const testing::TestInfo& info) {
  std::string name = std::string(info.test_suite_name()) + "." + info.name();
  if (info.value_param() == nullptr) return name;
  size_t digits = name.find_last_not_of("0123456789");
  if (digits == std::string::npos || digits + 1 == name.size() || name[digits] != '/') return name;
  return name.substr(0, digits + 1) + info.value_param();
}

// A test's name as a filter pattern that matches it alone: `?` stands for
// the characters that a filter reads as syntax.
std::string exactPattern(const std::string& name) {
  std::string pattern = name;
  for (char& c : pattern) {
    if (c == ':' || c == '-' || c == '*' || c == '?') c = '?';
  }
  return pattern;
}

bool matchesPattern(const std::string& pattern, const std::string& name) {
  if (pattern.size() != name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

// A POSIX extended regular expression from the environment, as ctest's -R
// and -E read theirs; none when the variable is unset or empty.
class Pattern {
 public:
  explicit Pattern(const char* variable) {
    const char* text = std::getenv(variable);
    if (text == nullptr || *text == '\0') return;
    if (regcomp(&regex_, text, REG_EXTENDED | REG_NOSUB) != 0) {
      std::fprintf(stderr, "%s: not a regular expression: %s\n", variable, text);
      std::exit(2);
    }
    set_ = true;
  }
  ~Pattern() {
    if (set_) regfree(&regex_);
  }
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;

  bool set() const { return set_; }
  bool found(const std::string& text) const { return regexec(&regex_, text.c_str(), 0, nullptr, 0) == 0; }

 private:
  regex_t regex_{};
  bool set_ = false;
};

long longFromEnv(const char* variable, long fallback) {
  const char* text = std::getenv(variable);
  return text == nullptr || *text == '\0' ? fallback : std::strtol(text, nullptr, 10);
}

// GoogleTest selects the tests it would run (its filter, disabled tests) when
// it lists them; the list itself is discarded. Sharding is left out there and
// done here, after the regular expressions, so that the shards share out the
// tests that run. A test whose pattern would match another test as well
// cannot be selected alone; it is returned in `ambiguous`.
struct Selection {
  std::vector<Test> selected;
  std::vector<Test> ambiguous;
};

Selection selectTests() {
  const long shards = std::max(1L, longFromEnv("GTEST_TOTAL_SHARDS", 1));
  const long shard = longFromEnv("GTEST_SHARD_INDEX", 0);
  unsetenv("GTEST_TOTAL_SHARDS");
  unsetenv("GTEST_SHARD_INDEX");
  unsetenv("GTEST_SHARD_STATUS_FILE");
  const Pattern include("CORVANE_TEST_INCLUDE");
  const Pattern exclude("CORVANE_TEST_EXCLUDE");

  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  close(null);
  GTEST_FLAG_SET(list_tests, true);
  const int listed = RUN_ALL_TESTS();
  (void)listed;
  GTEST_FLAG_SET(list_tests, false);
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);

  std::vector<std::string> all;
  std::vector<Test> runnable;
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const testing::TestSuite& suite = *unit.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) {
      const testing::TestInfo& info = *suite.GetTestInfo(j);
      Test test{std::string(info.test_suite_name()) + "." + info.name(), ctestName(info)};
      all.push_back(test.gtestName);
      if (!info.should_run()) continue;
      if (include.set() && !include.found(test.ctestName)) continue;
      if (exclude.set() && exclude.found(test.ctestName)) continue;
      runnable.push_back(std::move(test));
    }
  }
  Selection s;
  for (size_t i = 0; i < runnable.size(); ++i) {
    if (static_cast<long>(i % static_cast<size_t>(shards)) != shard) continue;
    const std::string pattern = exactPattern(runnable[i].gtestName);
    const auto matching = std::count_if(all.begin(), all.end(),
                                        [&](const std::string& name) { return matchesPattern(pattern, name); });
    (matching == 1 ? s.selected : s.ambiguous).push_back(std::move(runnable[i]));
  }
  return s;
}

// ---- What a test can leave behind in its process ------------------------------

std::vector<std::string> linesOf(const char* path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Whether a mapped file is left out of the comparison: a typelib, or any
// shared library (loading a namespace maps its own and those they need).
bool loadedWithANamespace(const std::string& file) {
  if (file.size() >= 8 && file.compare(file.size() - 8, 8, ".typelib") == 0) return true;
  const size_t so = file.find(".so");
  return so != std::string::npos && (so + 3 == file.size() || file[so + 3] == '.');
}

// The files mapped into the process, those that loading a namespace maps
// apart.
struct MappedFiles {
  std::vector<std::string> compared;
  std::vector<std::string> loaded;
};

MappedFiles mappedFiles() {
  std::vector<std::string> files;
  for (const std::string& line : linesOf("/proc/self/maps")) {
    const size_t slash = line.find('/');
    if (slash != std::string::npos) files.push_back(line.substr(slash));
  }
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  MappedFiles mapped;
  for (std::string& file : files) (loadedWithANamespace(file) ? mapped.loaded : mapped.compared).push_back(std::move(file));
  return mapped;
}

// The entries of a directory of /proc/self, with what each links to.
std::vector<std::string> entriesOf(const char* path) {
  std::vector<std::string> entries;
  DIR* dir = opendir(path);
  if (dir == nullptr) return {"unreadable"};
  const std::string own = std::to_string(dirfd(dir));
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || name == own) continue;
    char target[4096];
    const ssize_t n = readlinkat(dirfd(dir), e->d_name, target, sizeof target);
    entries.push_back(n > 0 ? name + " " + std::string(target, static_cast<size_t>(n)) : name);
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::vector<std::string> signalHandling() {
  std::vector<std::string> handling;
  for (int s = 1; s < NSIG; ++s) {
    struct sigaction action {};
    if (sigaction(s, nullptr, &action) != 0) continue;
    handling.push_back(std::to_string(s) + " " +
                       std::to_string(reinterpret_cast<uintptr_t>(action.sa_handler)) + " " +
                       std::to_string(action.sa_flags));
  }
  sigset_t mask;
  sigprocmask(SIG_BLOCK, nullptr, &mask);
  std::string blocked = "blocked";
  for (int s = 1; s < NSIG; ++s) {
    if (sigismember(&mask, s) == 1) blocked += " " + std::to_string(s);
  }
  handling.push_back(blocked);
  return handling;
}

std::vector<std::string> limits() {
  std::vector<std::string> values;
  for (int r = 0; r < RLIMIT_NLIMITS; ++r) {
    rlimit limit{};
    if (getrlimit(static_cast<__rlimit_resource>(r), &limit) == 0) {
      values.push_back(std::to_string(limit.rlim_cur) + " " + std::to_string(limit.rlim_max));
    }
  }
  return values;
}

std::vector<std::string> environment() {
  std::vector<std::string> variables;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) variables.emplace_back(*e);
  std::sort(variables.begin(), variables.end());
  return variables;
}

std::vector<std::string> strings(GSList* list) {
  std::vector<std::string> values;
  for (GSList* l = list; l != nullptr; l = l->next) values.emplace_back(static_cast<const char*>(l->data));
  return values;
}

// Whether the GObject introspection repository is set up (asking for its
// search path would set it up, reading GI_TYPELIB_PATH then rather than when
// a test first uses it); once it is, its search path.
bool introspectionSetUp() { return g_type_from_name("GIRepository") != 0; }

std::vector<std::string> introspectionNotSetUp() { return {"not set up"}; }

std::vector<std::string> introspectionSearchPath() {
  if (!introspectionSetUp()) return introspectionNotSetUp();
  return strings(g_irepository_get_search_path());
}

std::vector<std::string> loadedNamespaces() {
  std::vector<std::string> values;
  if (!introspectionSetUp()) return values;
  gchar** loaded = g_irepository_get_loaded_namespaces(nullptr);
  for (gchar** n = loaded; n != nullptr && *n != nullptr; ++n) values.emplace_back(*n);
  g_strfreev(loaded);
  std::sort(values.begin(), values.end());
  return values;
}

// What other tests could see of the process, aspect by aspect (`compared`),
// the repository's search path, and what loading namespaces left there
// (`loaded`).
struct ProcessState {
  std::vector<std::vector<std::string>> compared;
  std::vector<std::string> searchPath;
  std::vector<std::vector<std::string>> loaded;
};

// What loading namespaces leaves in the process, as `ProcessState::loaded`
// holds it, from the files it mapped (`MappedFiles::loaded`).
std::vector<std::vector<std::string>> loadedState(std::vector<std::string> files) {
  return {std::move(files), loadedNamespaces()};
}

ProcessState processState() {
  char directory[4096];
  const char* cwd = getcwd(directory, sizeof directory);
  std::vector<std::string> umask;
  for (const std::string& line : linesOf("/proc/self/status")) {
    if (line.rfind("Umask:", 0) == 0) umask.push_back(line);
  }
  MappedFiles mapped = mappedFiles();
  return {
      {
          environment(),
          {cwd != nullptr ? cwd : "unknown"},
          std::move(mapped.compared),
          entriesOf("/proc/self/fd"),
          {std::to_string(entriesOf("/proc/self/task").size()) + " threads"},
          limits(),
          signalHandling(),
          umask,
          {std::setlocale(LC_ALL, nullptr), std::locale().name()},
      },
      introspectionSearchPath(),
      loadedState(std::move(mapped.loaded)),
  };
}

// ---- One process ---------------------------------------------------------------

// Records each test's start and end in the process that runs a batch, as
// lines on `fd`: "S OFFSET LOADED NAME" when it starts (OFFSET where its
// output starts; LOADED 1 when tests before it loaded namespaces, else 0),
// "E VERDICT OFFSET" when it ends (P passed, K skipped, F failed; OFFSET where
// its output ends). After a test that changed the process, the process ends.
// Output offsets are those of the file that standard output and standard
// error share.
//
// The repository's search path, which the first test to use the repository
// sets up, is compared with the one it set up: loading a namespace sets it
// up, and a later change (a folder prepended) ends the process.
class Recorder : public testing::EmptyTestEventListener {
 public:
  explicit Recorder(int fd) : fd_(fd), before_(processState()), searchPath_(before_.searchPath) {}

  void OnTestStart(const testing::TestInfo& info) override {
    const bool loaded = loadedState(mappedFiles().loaded) != before_.loaded || searchPath_ != before_.searchPath;
    send("S " + std::to_string(offset()) + (loaded ? " 1 " : " 0 ") + info.test_suite_name() + "." + info.name());
  }

  void OnTestEnd(const testing::TestInfo& info) override {
    const testing::TestResult& result = *info.result();
    const char verdict = result.Skipped() ? 'K' : result.Passed() ? 'P' : 'F';
    send(std::string("E ") + verdict + " " + std::to_string(offset()));
    const ProcessState now = processState();
    if (searchPath_ == introspectionNotSetUp()) searchPath_ = now.searchPath;
    if (now.compared != before_.compared || now.searchPath != searchPath_) std::exit(0);
  }

 private:
  static long offset() {
    std::fflush(stdout);
    std::fflush(stderr);
    return static_cast<long>(lseek(STDOUT_FILENO, 0, SEEK_CUR));
  }

  void send(const std::string& line) const {
    const std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = write(fd_, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) std::_Exit(3);
      done += static_cast<size_t>(n);
    }
  }

  int fd_;
  ProcessState before_;
  std::vector<std::string> searchPath_;
};

// Runs `tests` in this process, a fresh child, its output going to `out` and
// its records to `records`.
[[noreturn]] void runChild(const std::vector<Test>& tests, int out, int records) {
  dup2(out, STDOUT_FILENO);
  dup2(out, STDERR_FILENO);
  close(out);
  std::string filter;
  for (const Test& test : tests) filter += (filter.empty() ? "" : ":") + exactPattern(test.gtestName);
  GTEST_FLAG_SET(filter, filter);
  // The records name the tests in the order given.
  GTEST_FLAG_SET(shuffle, false);
  GTEST_FLAG_SET(repeat, 1);
  // The recorder comes first, so that a test's output holds GoogleTest's
  // lines that open and close it.
  testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
  testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
  listeners.Append(new Recorder(records));
  if (printer != nullptr) listeners.Append(printer);
  const int status = RUN_ALL_TESTS();
  (void)status;
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(0);
}

struct Outcome {
  char verdict = 'F';  // P passed, K skipped, F failed
  std::string reason;  // why it failed, when not by an assertion
  std::string output;
  long milliseconds = 0;
  bool afterLoading = false;  // tests before it in its process loaded namespaces
};

struct Run {
  std::vector<Outcome> outcomes;  // one for each test that started, in order
  std::string failure;            // how the process failed after its last test
  std::string failureOutput;
};

long millisecondsSince(const timespec& start) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

std::string readRange(int fd, long from, long to) {
  std::string text;
  char buffer[65536];
  while (to < 0 || from < to) {
    const size_t want = to < 0 ? sizeof buffer : std::min(sizeof buffer, static_cast<size_t>(to - from));
    const ssize_t n = pread(fd, buffer, want, from);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    from += n;
  }
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

std::string describeStatus(int status) {
  if (WIFSIGNALED(status)) return std::string("killed by signal ") + strsignal(WTERMSIG(status));
  return "exit status " + std::to_string(WEXITSTATUS(status));
}

// Runs `tests` in one new process, which ends after all of them, or after a
// test that changed the process or crashed, or when a test runs longer than
// `timeout` seconds.
Run runProcess(const std::vector<Test>& tests, long timeout) {
  Run run;
  FILE* capture = std::tmpfile();
  int records[2];
  if (capture == nullptr || pipe2(records, O_CLOEXEC) != 0) {
    std::perror("corvane test main");
    std::exit(1);
  }
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    std::exit(1);
  }
  if (child == 0) {
    close(records[0]);
    runChild(tests, fileno(capture), records[1]);
  }
  close(records[1]);
  const int out = fileno(capture);

  std::string pending;
  bool running = false;       // a test has started and not ended
  long testStart = 0;         // where its output starts
  bool afterLoading = false;  // what its start record said
  timespec started{};
  clock_gettime(CLOCK_MONOTONIC, &started);
  bool killed = false;
  for (;;) {
    const long left = timeout * 1000 - millisecondsSince(started);
    if (left <= 0) {
      kill(child, SIGKILL);
      killed = true;
      break;
    }
    pollfd p{records[0], POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(std::min(left, 60000L)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;
    char buffer[4096];
    const ssize_t n = read(records[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      const std::string line = pending.substr(0, end);
      if (line.rfind("S ", 0) == 0) {
        const size_t flag = line.find(' ', 2);
        const size_t name = flag == std::string::npos ? flag : line.find(' ', flag + 1);
        const size_t index = run.outcomes.size();
        if (name == std::string::npos || name != flag + 2 || index >= tests.size() ||
            line.substr(name + 1) != tests[index].gtestName) {
          std::fprintf(stderr, "corvane test main: unexpected record from a test process: %s\n", line.c_str());
          kill(child, SIGKILL);
          std::exit(1);
        }
        running = true;
        testStart = std::strtol(line.c_str() + 2, nullptr, 10);
        afterLoading = line[flag + 1] == '1';
        clock_gettime(CLOCK_MONOTONIC, &started);
      } else if (line.rfind("E ", 0) == 0 && line.size() > 3) {
        running = false;
        const long testEnd = std::strtol(line.c_str() + 4, nullptr, 10);
        run.outcomes.push_back(
            {line[2], "", readRange(out, testStart, testEnd), millisecondsSince(started), afterLoading});
        testStart = testEnd;
        clock_gettime(CLOCK_MONOTONIC, &started);
      }
    }
  }
  close(records[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const bool clean = !killed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (running) {
    run.outcomes.push_back({'F', killed ? "timed out after " + std::to_string(timeout) + " s" : describeStatus(status),
                            readRange(out, testStart, -1), millisecondsSince(started), afterLoading});
  } else if (!clean) {
    run.failure = killed ? "timed out after " + std::to_string(timeout) + " s" : describeStatus(status);
    run.failureOutput = readRange(out, testStart, -1);
  }
  std::fclose(capture);
  return run;
}

// ---- The runner ----------------------------------------------------------------

class Report {
 public:
  void passed(const Test& test, const Outcome& o) {
    std::printf("[       OK ] %s (%ld ms)\n", test.ctestName.c_str(), o.milliseconds);
    ++passed_;
  }
  void skipped(const Test& test, const Outcome& o) {
    std::printf("%s[  SKIPPED ] %s (%ld ms)\n", o.output.c_str(), test.ctestName.c_str(), o.milliseconds);
    skipped_.push_back(test.ctestName);
  }
  void failed(const std::string& name, const std::string& output, const std::string& why) {
    std::printf("%s[  FAILED  ] %s (%s)\n", output.c_str(), name.c_str(), why.c_str());
    failed_.push_back(name);
  }
  void process() { ++processes_; }

  int finish() const {
    const auto tests = [](size_t n) { return std::to_string(n) + (n == 1 ? " test" : " tests"); };
    const size_t total = passed_ + skipped_.size() + failed_.size();
    std::printf("[==========] %s ran in %zu processes.\n", tests(total).c_str(), processes_);
    std::printf("[  PASSED  ] %s.\n", tests(passed_).c_str());
    if (!skipped_.empty()) {
      std::printf("[  SKIPPED ] %s, listed below:\n", tests(skipped_.size()).c_str());
      for (const std::string& name : skipped_) std::printf("[  SKIPPED ] %s\n", name.c_str());
    }
    if (!failed_.empty()) {
      std::printf("[  FAILED  ] %s, listed below:\n", tests(failed_.size()).c_str());
      for (const std::string& name : failed_) std::printf("[  FAILED  ] %s\n", name.c_str());
    }
    std::fflush(stdout);
    return failed_.empty() ? 0 : 1;
  }

 private:
  size_t passed_ = 0;
  size_t processes_ = 0;
  std::vector<std::string> skipped_;
  std::vector<std::string> failed_;
};

std::string failureText(const Outcome& o) {
  return (o.reason.empty() ? "failed" : o.reason) + ", " + std::to_string(o.milliseconds) + " ms";
}

int runBatched() {
  const Selection selection = selectTests();
  const std::vector<Test>& tests = selection.selected;
  const long timeout = longFromEnv("CORVANE_TEST_TIMEOUT", 1500);
  Report report;
  for (const Test& test : selection.ambiguous) {
    report.failed(test.ctestName, "", "its name as a filter pattern matches other tests too");
  }

  size_t next = 0;
  while (next < tests.size()) {
    const std::vector<Test> rest(tests.begin() + static_cast<long>(next), tests.end());
    const Run run = runProcess(rest, timeout);
    report.process();
    for (size_t i = 0; i < run.outcomes.size(); ++i) {
      const Test& test = rest[i];
      const Outcome& o = run.outcomes[i];
      if (o.verdict == 'P') {
        report.passed(test, o);
      } else if (o.verdict == 'K') {
        report.skipped(test, o);
      } else if (i == 0) {
        report.failed(test.ctestName, o.output, failureText(o));
      } else {
        // Whether it fails alone too, in a process of its own.
        const Run alone = runProcess({test}, timeout);
        report.process();
        if (alone.outcomes.empty() || alone.outcomes[0].verdict == 'F') {
          const Outcome& a = alone.outcomes.empty() ? o : alone.outcomes[0];
          report.failed(test.ctestName, a.output, failureText(a));
        } else if (o.afterLoading) {
          std::printf("[  RERUN   ] %s failed after namespaces that tests before it loaded (%s); alone:\n",
                      test.ctestName.c_str(), failureText(o).c_str());
          alone.outcomes[0].verdict == 'K' ? report.skipped(test, alone.outcomes[0])
                                           : report.passed(test, alone.outcomes[0]);
        } else {
          report.failed(test.ctestName, o.output,
                        failureText(o) + "; it passes alone, in a process of its own: one of the " +
                            std::to_string(i) + " tests that ran before it in its process, from " +
                            rest[0].ctestName + " on, changed something there that is not compared");
        }
      }
    }
    if (!run.failure.empty()) {
      report.failed("the process of " + rest[0].ctestName + " and the " + std::to_string(run.outcomes.size() - 1) +
                        " tests after it",
                    run.failureOutput, run.failure + " after its last test");
    }
    if (run.outcomes.empty()) {
      // Nothing ran (no record came): the rest cannot run either.
      const std::string why = run.failure.empty() ? "its process ran no test" : run.failure;
      for (const Test& test : rest) report.failed(test.ctestName, "", "did not run: " + why);
      break;
    }
    next += run.outcomes.size();
  }
  return report.finish();
}

}  // namespace
}  // namespace corvane_test_main

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  bool batch = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--corvane_batch") == 0) batch = true;
  }
  return batch ? corvane_test_main::runBatched() : RUN_ALL_TESTS();
}
