#include "util/parallel.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "util/errors.h"
#include "util/show.h"

namespace corvane::util {

namespace {

constexpr unsigned kMostJobs = 256;

// The processors of the affinity mask, not the machine's count: a build
// limited to some processors must not start a thread for each of the others.
unsigned affinityProcessors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
  return 1;
}

// The count that CORVANE_JOBS asks for (the greatest unsigned for a number
// beyond it), or nothing for a value that is no number from 1 up.
std::optional<unsigned> jobsNumber(std::string_view text) {
  unsigned n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec == std::errc::result_out_of_range && end == text.data() + text.size())
    return std::numeric_limits<unsigned>::max();
  if (ec != std::errc() || end != text.data() + text.size() || n == 0) return std::nullopt;
  return n;
}

}  // namespace

unsigned availableProcessors() {
  // Empty is unset, as for the other variables the command reads.
  const char* jobs = std::getenv("CORVANE_JOBS");
  if (!jobs || !*jobs) return affinityProcessors();
  const std::string_view text(jobs);
  const std::optional<unsigned> wanted = jobsNumber(text);
  // A number beyond any machine's processors would only exhaust threads.
  const unsigned used = !wanted ? affinityProcessors() : std::min(*wanted, kMostJobs);
  if (!wanted || *wanted > kMostJobs) {
    // Said once a process: the count is asked for at every parallel step.
    static std::once_flag said;
    std::call_once(said, [&] {
      printWarning("CORVANE_JOBS=" + quoteString(text) +
                   (wanted ? " is more than " + std::to_string(kMostJobs) + ": using "
                           : " is not a number from 1 up: using ") +
                   std::to_string(used) + (wanted ? "" : ", the number of processors") + ".");
    });
  }
  return used;
}

namespace detail {

namespace {

// Worker threads get at least the stack of the main thread (8 MiB unless
// the limit says more), so that deep but bounded recursion (nested
// documentation) behaves the same on either.
size_t workerStackSize() {
  constexpr size_t usual = size_t{8} << 20, most = size_t{1} << 30;
  rlimit limit;
  if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur > usual)
    return limit.rlim_cur < most ? static_cast<size_t>(limit.rlim_cur) : most;
  return usual;
}

// What a thread costs in address space besides its stack: mimalloc reserves
// a segment of 32 MiB for each thread that allocates, glibc's malloc an
// arena of up to 64 MiB (but it shares arenas when it cannot make one).
constexpr size_t kAllocatorReservation = size_t{32} << 20;

// The address space the process has mapped, or none when unknown.
std::optional<size_t> addressSpaceInUse() {
  // The first number of /proc/self/statm is the size in pages. Read without
  // allocating: this runs where memory may be short.
  const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char text[128];
  const ssize_t n = read(fd, text, sizeof text);
  close(fd);
  if (n <= 0) return std::nullopt;
  size_t pages = 0;
  const auto [end, ec] = std::from_chars(text, text + n, pages);
  if (ec != std::errc() || end == text) return std::nullopt;
  return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Starts left before a start fails, for tests; negative: no limit.
std::atomic<long> startsLeft{-1};

void* runWork(void* work) {
  (*static_cast<const std::function<void()>*>(work))();
  return nullptr;
}

}  // namespace

bool startThread(pthread_t& thread, void* (*body)(void*), void* argument) {
  for (long left = startsLeft.load(); left >= 0;) {
    if (left == 0) return false;
    if (startsLeft.compare_exchange_weak(left, left - 1)) break;
  }
  pthread_attr_t attr;
  const bool haveAttr = pthread_attr_init(&attr) == 0;
  if (haveAttr) pthread_attr_setstacksize(&attr, workerStackSize());
  const bool started = pthread_create(&thread, haveAttr ? &attr : nullptr, body, argument) == 0;
  if (haveAttr) pthread_attr_destroy(&attr);
  return started;
}

unsigned threadsWithinAddressLimit(unsigned wanted) {
  rlimit limit;
  if (wanted == 0 || getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return wanted;
  const std::optional<size_t> used = addressSpaceInUse();
  if (!used) return wanted;
  const size_t spare = limit.rlim_cur > *used ? (limit.rlim_cur - *used) / 4 : 0;
  return static_cast<unsigned>(std::min<size_t>(wanted, spare / (workerStackSize() + kAllocatorReservation)));
}

void limitThreadStarts(std::optional<unsigned> starts) { startsLeft = starts ? static_cast<long>(*starts) : -1; }

void Stop::stop(std::exception_ptr reason) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (reason_) return;
  reason_ = std::move(reason);
  stopped_.store(true, std::memory_order_release);
}

void runOnThreads(unsigned threads, const std::function<void()>& work) {
  const unsigned more = threadsWithinAddressLimit(threads > 0 ? threads - 1 : 0);
  // Reserved first: nothing may throw once a thread runs, or it would
  // outlive the work it refers to.
  std::vector<pthread_t> started;
  started.reserve(more);
  for (unsigned i = 0; i < more; ++i) {
    pthread_t thread;
    if (!startThread(thread, runWork, const_cast<std::function<void()>*>(&work))) break;
    started.push_back(thread);
  }
  work();
  for (pthread_t thread : started) pthread_join(thread, nullptr);
}

}  // namespace detail

TaskPool::TaskPool(unsigned threads)
    : dropped_(std::make_exception_ptr(std::future_error(std::future_errc::broken_promise))) {
  threads = detail::threadsWithinAddressLimit(threads);
  workers_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) {
    pthread_t thread;
    if (!detail::startThread(thread, work, this)) break;
    workers_.push_back(thread);
  }
}

TaskPool::~TaskPool() {
  // The workers run the rest of the queue, each task failing at once: a
  // task destroyed before it ran would make its broken promise then.
  stop_.stop(dropped_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (pthread_t thread : workers_) pthread_join(thread, nullptr);
}

void TaskPool::enqueue(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(job));
  }
  ready_.notify_one();
}

void* TaskPool::work(void* argument) {
  TaskPool& pool = *static_cast<TaskPool*>(argument);
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(pool.mutex_);
      pool.ready_.wait(lock, [&] { return pool.stopping_ || !pool.queue_.empty(); });
      if (pool.queue_.empty()) return nullptr;
      job = std::move(pool.queue_.front());
      pool.queue_.pop_front();
    }
    // The packaged task keeps whatever the task throws.
    job();
  }
}

}  // namespace corvane::util
