#include "util/parallel.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "util/errors.h"

using namespace corvane::util;

namespace {

// Sets CORVANE_JOBS for the lifetime of the guard.
struct Jobs {
  explicit Jobs(const char* value) { setenv("CORVANE_JOBS", value, 1); }
  ~Jobs() { unsetenv("CORVANE_JOBS"); }
};

}  // namespace

TEST(AvailableProcessors, TheVariableSetsTheCountWhenItIsAPositiveNumber) {
  const unsigned own = availableProcessors();
  EXPECT_GE(own, 1u);
  for (const auto& [value, expected] : std::vector<std::pair<const char*, unsigned>>{
           {"5", 5}, {"1", 1}, {"256", 256}, {"100000", 256}, {"0", own}, {"-2", own}, {"3x", own}, {"", own}, {"99999999999999", 256}}) {
    Jobs jobs(value);
    EXPECT_EQ(availableProcessors(), expected) << '"' << value << '"';
  }
}

TEST(RunInParallel, EveryTaskRunsOnceAndResultsKeepTheirOrder) {
  for (const char* threads : {"1", "4", "64"}) {
    Jobs jobs(threads);
    for (const size_t count : {size_t{0}, size_t{1}, size_t{1000}}) {
      std::vector<std::atomic<int>> runs(count);
      auto results = runInParallel(count, [&](size_t i) {
        ++runs[i];
        return std::to_string(i * i);
      });
      ASSERT_EQ(results.size(), count);
      for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(results[i].get(), std::to_string(i * i));
        EXPECT_EQ(runs[i], 1);
      }
    }
  }
}

TEST(RunInParallel, FailuresWaitInTheirTaskForTheCallerToReachThem) {
  Jobs jobs("8");
  auto results = runInParallel(100, [](size_t i) -> size_t {
    if (i == 40 || i == 90) fatal("task " + std::to_string(i));
    return i;
  });
  for (size_t i = 0; i < 40; ++i) EXPECT_EQ(results[i].get(), i);
  try {
    results[40].get();
    ADD_FAILURE() << "no failure";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.text(), "task 40");
  }
  EXPECT_EQ(results[41].get(), 41u);
}

TEST(TaskPool, ResultsAndFailuresWaitInTheirFutures) {
  for (const unsigned threads : {0u, 1u, 4u}) {
    SCOPED_TRACE(threads);
    TaskPool pool(threads);
    std::vector<std::future<size_t>> results;
    for (size_t i = 0; i < 200; ++i) {
      results.push_back(pool.submit([i]() -> size_t {
        if (i == 50) fatal("task 50");
        return i * 2;
      }));
    }
    for (size_t i = 0; i < 200; ++i) {
      if (i == 50) {
        EXPECT_THROW(results[i].get(), FatalError);
      } else {
        EXPECT_EQ(results[i].get(), i * 2);
      }
    }
  }
}

// Each future of a task that ran holds its own index, that of task `failed`
// the failure; a task that never ran holds the failure too. Which tasks ran
// besides those before `failed` depends on the scheduler, except on one
// thread: then none ran after it.
template <class Future>
void expectRanOrFailed(std::vector<Future>& results, const std::vector<std::atomic<int>>& runs, size_t failed,
                       bool oneThread) {
  for (size_t i = 0; i < results.size(); ++i) {
    if (i == failed || runs[i] == 0) {
      EXPECT_THROW(results[i].get(), std::bad_alloc) << i;
    } else {
      EXPECT_EQ(results[i].get(), i);
    }
    if (oneThread) {
      EXPECT_EQ(runs[i], i <= failed ? 1 : 0) << i;
    }
  }
}

// Out of memory in one task: it and every task that starts after it fail
// with std::bad_alloc, those run before keep their results, and the caller
// meets the failure in the order of the tasks.
TEST(RunInParallel, AfterAnAllocationFailureTheTasksNotYetStartedFailWithIt) {
  for (const char* threads : {"1", "8"}) {
    SCOPED_TRACE(threads);
    Jobs jobs(threads);
    std::vector<std::atomic<int>> runs(10000);
    auto results = runInParallel(runs.size(), [&](size_t i) -> size_t {
      ++runs[i];
      if (i == 40) throw std::bad_alloc();
      return i;
    });
    expectRanOrFailed(results, runs, 40, std::string(threads) == "1");
  }
}

TEST(TaskPool, AfterAnAllocationFailureTheTasksNotYetStartedFailWithIt) {
  for (const unsigned threads : {0u, 4u}) {
    SCOPED_TRACE(threads);
    std::vector<std::atomic<int>> runs(10000);
    std::vector<std::future<size_t>> results;
    {
      TaskPool pool(threads);
      for (size_t i = 0; i < runs.size(); ++i) {
        results.push_back(pool.submit([i, &runs]() -> size_t {
          ++runs[i];
          if (i == 50) throw std::bad_alloc();
          return i;
        }));
      }
      // The failure comes before the pool ends: a pool that ends first drops
      // the tasks not yet started, with a broken promise.
      results[50].wait();
    }
    // The pool has ended: every future is ready.
    expectRanOrFailed(results, runs, 50, threads == 0);
  }
}

TEST(TaskPool, TasksDroppedAtTheEndHoldABrokenPromise) {
  std::vector<std::future<int>> results;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::thread releaser;
  {
    TaskPool pool(2);
    for (int i = 0; i < 100; ++i) results.push_back(pool.submit([released] {
      released.wait();
      return 1;
    }));
    // The running tasks go on once the pool is being dropped (most likely).
    releaser = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      release.set_value();
    });
  }
  releaser.join();
  int done = 0, dropped = 0;
  for (auto& result : results) {
    try {
      done += result.get();
    } catch (const std::future_error& e) {
      EXPECT_EQ(e.code(), std::future_errc::broken_promise);
      ++dropped;
    }
  }
  EXPECT_EQ(done + dropped, 100);
}

// Threads that cannot start: the calling thread and the threads that did
// start do all the work.
TEST(Threads, WhenThreadsCannotStartFewerDoTheWork) {
  Jobs jobs("8");
  for (const unsigned starts : {0u, 2u}) {
    SCOPED_TRACE(starts);
    detail::limitThreadStarts(starts);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    auto results = runInParallel(1000, [&](size_t i) {
      std::lock_guard<std::mutex> lock(mutex);
      threads.insert(std::this_thread::get_id());
      return i;
    });
    for (size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i].get(), i);
    EXPECT_LE(threads.size(), starts + 1);

    detail::limitThreadStarts(starts);
    TaskPool pool(4);
    EXPECT_EQ(pool.hasWorkers(), starts > 0);
    std::vector<std::future<size_t>> submitted;
    for (size_t i = 0; i < 100; ++i) submitted.push_back(pool.submit([i] { return i; }));
    for (size_t i = 0; i < submitted.size(); ++i) EXPECT_EQ(submitted[i].get(), i);
    detail::limitThreadStarts(std::nullopt);
  }
}

// Under a limit on the address space, the threads started take at most a
// quarter of what is left.
TEST(Threads, UnderAnAddressSpaceLimitFewerThreadsStart) {
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
  if (saved.rlim_cur == RLIM_INFINITY) {
    EXPECT_EQ(detail::threadsWithinAddressLimit(256), 256u);
  }
  rlimit tight = saved;
  // About 400 MiB more than the process has: room for two threads.
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  statm >> pages;
  tight.rlim_cur = pages * sysconf(_SC_PAGESIZE) + (size_t{400} << 20);
  if (saved.rlim_cur != RLIM_INFINITY && tight.rlim_cur > saved.rlim_cur) GTEST_SKIP() << "a lower limit holds";
  ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
  const unsigned allowed = detail::threadsWithinAddressLimit(256);
  ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);
  EXPECT_GE(allowed, 1u);
  EXPECT_LE(allowed, 3u);
}
