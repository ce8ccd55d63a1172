#include "util/parallel.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace corvane::util {

namespace {

constexpr unsigned kMostJobs = 256;

}  // namespace

unsigned availableProcessors() {
  if (const char* jobs = std::getenv("CORVANE_JOBS")) {
    const std::string_view text(jobs);
    unsigned n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // A number beyond any machine's processors would only exhaust threads.
    if (ec == std::errc() && end == text.data() + text.size() && n > 0) return std::min(n, kMostJobs);
  }
  // The affinity mask, not the machine's count: a build limited to some
  // processors must not start a thread for each of the others.
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
  return 1;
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

void* runWork(void* work) {
  (*static_cast<const std::function<void()>*>(work))();
  return nullptr;
}

}  // namespace

bool startThread(pthread_t& thread, void* (*body)(void*), void* argument) {
  pthread_attr_t attr;
  const bool haveAttr = pthread_attr_init(&attr) == 0;
  if (haveAttr) pthread_attr_setstacksize(&attr, workerStackSize());
  const bool started = pthread_create(&thread, haveAttr ? &attr : nullptr, body, argument) == 0;
  if (haveAttr) pthread_attr_destroy(&attr);
  return started;
}

void runOnThreads(unsigned threads, const std::function<void()>& work) {
  // Reserved first: nothing may throw once a thread runs, or it would
  // outlive the work it refers to.
  std::vector<pthread_t> started;
  started.reserve(threads);
  for (unsigned i = 1; i < threads; ++i) {
    pthread_t thread;
    if (!startThread(thread, runWork, const_cast<std::function<void()>*>(&work))) break;
    started.push_back(thread);
  }
  work();
  for (pthread_t thread : started) pthread_join(thread, nullptr);
}

}  // namespace detail

TaskPool::TaskPool(unsigned threads) {
  workers_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) {
    pthread_t thread;
    if (!detail::startThread(thread, work, this)) break;
    workers_.push_back(thread);
  }
}

TaskPool::~TaskPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    queue_.clear();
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
      if (pool.stopping_) return nullptr;
      job = std::move(pool.queue_.front());
      pool.queue_.pop_front();
    }
    // The packaged task keeps whatever the task throws.
    job();
  }
}

}  // namespace corvane::util
