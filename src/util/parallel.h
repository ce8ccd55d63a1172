// Independent tasks spread over the processors this process may run on, with
// their results and failures given back in the tasks' order.
#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <type_traits>
#include <vector>

namespace corvane::util {

// The number of processors this process may run on (at least 1). The
// environment variable CORVANE_JOBS, a number from 1 up, sets it instead (at
// most 256). Any other value but the empty one, and a number above 256, are
// used as that count and 256, with a warning (once a process) naming the
// value and the count used: the output does not depend on the count.
unsigned availableProcessors();

namespace detail {

// Runs work() on the calling thread and on up to threads - 1 more threads,
// and returns when all have returned. A thread that cannot be started is
// not waited for: the others do its share.
void runOnThreads(unsigned threads, const std::function<void()>& work);

// Starts a thread with at least a main thread's stack; false when it cannot
// be started.
bool startThread(pthread_t& thread, void* (*body)(void*), void* argument);

// How many of `wanted` more threads to start. Under a limit on the address
// space, each thread's stack and the allocator's reservation for it count
// against the limit although little of them is used: the threads then take
// at most a quarter of the space left, so that work which fits with one
// thread also fits with more.
unsigned threadsWithinAddressLimit(unsigned wanted);

// For tests: the number of threads that may still start before starting one
// fails as when the system refuses it; no limit when empty.
void limitThreadStarts(std::optional<unsigned> starts);

// Once a task has failed for want of memory, the tasks that start after it
// fail with the same exception instead of running: more work would only
// fail again, and every failure kept in a future holds an exception object,
// which the C++ runtime then takes from a small emergency reserve.
class Stop {
 public:
  template <class F>
  std::invoke_result_t<F&> run(F& task) {
    if (stopped_.load(std::memory_order_acquire)) std::rethrow_exception(reason_);
    try {
      return task();
    } catch (const std::bad_alloc&) {
      stop(std::current_exception());
      throw;
    }
  }

  // Makes the tasks that start from now on fail with `reason`, unless an
  // earlier reason holds.
  void stop(std::exception_ptr reason);

 private:
  std::mutex mutex_;
  std::exception_ptr reason_;  // set once, before stopped_
  std::atomic<bool> stopped_{false};
};

}  // namespace detail

// Runs task(i) for every i below count, several at a time, and returns when
// all have finished: one ready future per i. A task that throws leaves its
// exception in its future, so a caller that takes the results in the order
// of i meets the first failure in that order, as if the tasks had run one
// after another. After a std::bad_alloc, the tasks not yet started hold that
// failure instead of running. The task is called from several threads at
// once.
template <class F>
std::vector<std::future<std::invoke_result_t<const F&, size_t>>> runInParallel(size_t count, const F& task) {
  using R = std::invoke_result_t<const F&, size_t>;
  std::vector<std::packaged_task<R(size_t)>> tasks;
  std::vector<std::future<R>> results;
  tasks.reserve(count);
  results.reserve(count);
  detail::Stop stop;
  for (size_t i = 0; i < count; ++i) {
    tasks.emplace_back([&task, &stop](size_t i) -> R {
      const auto one = [&]() -> R { return task(i); };
      return stop.run(one);
    });
    results.push_back(tasks.back().get_future());
  }
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i = next++; i < count; i = next++) tasks[i](i);
  };
  const unsigned processors = availableProcessors();
  detail::runOnThreads(count < processors ? static_cast<unsigned>(count) : processors, work);
  return results;
}

// Worker threads that run submitted tasks in the order of submission, for
// work that is found as it goes: each task's result or failure waits in its
// future until the submitter takes it. After a std::bad_alloc, the tasks not
// yet started hold that failure instead of running.
class TaskPool {
 public:
  // Starts up to `threads` workers; with none (or none that could start),
  // each task runs on the submitting thread as it is submitted.
  explicit TaskPool(unsigned threads);
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;
  // Drops the tasks not yet started (their futures then hold a broken
  // promise, or the pool's failure for want of memory) and waits for the
  // running ones. Nothing is allocated then, so that a run ending for want
  // of memory can end cleanly.
  ~TaskPool();

  bool hasWorkers() const { return !workers_.empty(); }

  template <class F>
  std::future<std::invoke_result_t<F&>> submit(F task) {
    using R = std::invoke_result_t<F&>;
    auto job = std::make_shared<std::packaged_task<R()>>([this, task = std::move(task)]() mutable -> R {
      return stop_.run(task);
    });
    std::future<R> result = job->get_future();
    if (workers_.empty()) {
      (*job)();
    } else {
      enqueue([job] { (*job)(); });
    }
    return result;
  }

 private:
  void enqueue(std::function<void()> job);
  static void* work(void* pool);

  // The failure of the tasks dropped at the end, made while memory is there.
  const std::exception_ptr dropped_;
  detail::Stop stop_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<pthread_t> workers_;
};

}  // namespace corvane::util
