#include "util/parallel.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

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
           {"5", 5}, {"1", 1}, {"256", 256}, {"100000", 256}, {"0", own}, {"-2", own}, {"3x", own}, {"", own}, {"99999999999999", own}}) {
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
