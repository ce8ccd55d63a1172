// Independent tasks spread over the processors this process may run on, with
// their results and failures given back in the tasks' order.
#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace corvane::util {

// The number of processors this process may run on (at least 1). The
// environment variable CORVANE_JOBS, a positive number, sets it instead (at
// most 256).
unsigned availableProcessors();

namespace detail {

// Runs work() on the calling thread and on up to threads - 1 more threads,
// and returns when all have returned. A thread that cannot be started is
// not waited for: the others do its share.
void runOnThreads(unsigned threads, const std::function<void()>& work);

// Starts a thread with at least a main thread's stack; false when it cannot
// be started.
bool startThread(pthread_t& thread, void* (*body)(void*), void* argument);

}  // namespace detail

// Runs task(i) for every i below count, several at a time, and returns when
// all have finished: one ready future per i. A task that throws leaves its
// exception in its future, so a caller that takes the results in the order
// of i meets the first failure in that order, as if the tasks had run one
// after another. The task is called from several threads at once.
template <class F>
std::vector<std::future<std::invoke_result_t<const F&, size_t>>> runInParallel(size_t count, const F& task) {
  using R = std::invoke_result_t<const F&, size_t>;
  std::vector<std::packaged_task<R(size_t)>> tasks;
  std::vector<std::future<R>> results;
  tasks.reserve(count);
  results.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    tasks.emplace_back(std::cref(task));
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
// future until the submitter takes it.
class TaskPool {
 public:
  // Starts up to `threads` workers; with none (or none that could start),
  // each task runs on the submitting thread as it is submitted.
  explicit TaskPool(unsigned threads);
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;
  // Drops the tasks not yet started (their futures then hold a broken
  // promise) and waits for the running ones.
  ~TaskPool();

  bool hasWorkers() const { return !workers_.empty(); }

  template <class F>
  std::future<std::invoke_result_t<F&>> submit(F task) {
    using R = std::invoke_result_t<F&>;
    auto job = std::make_shared<std::packaged_task<R()>>(std::move(task));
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

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<pthread_t> workers_;
};

}  // namespace corvane::util
