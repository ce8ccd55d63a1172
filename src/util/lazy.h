// A value made on first use, safely from several threads: the first caller
// makes it while the others wait; a making that throws leaves it unmade, so
// the next caller tries again (and, for a deterministic maker, fails alike).
#pragma once

#include <atomic>
#include <mutex>
#include <optional>

namespace corvane::util {

template <class T>
class Lazy {
 public:
  Lazy() = default;
  Lazy(const Lazy&) = delete;
  Lazy& operator=(const Lazy&) = delete;

  template <class F>
  const T& get(F&& make) const {
    if (!ready_.load(std::memory_order_acquire)) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!value_) {
        value_.emplace(make());
        ready_.store(true, std::memory_order_release);
      }
    }
    return *value_;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::atomic<bool> ready_{false};
  mutable std::optional<T> value_;
};

}  // namespace corvane::util
