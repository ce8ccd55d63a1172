// A value-semantic box for recursive records: holds one immutable T. Copies
// share the same immutable value, which is indistinguishable from a deep copy;
// comparison compares the values.
#pragma once

#include <compare>
#include <memory>
#include <type_traits>

namespace corvane::util {

template <class T>
class Box {
 public:
  Box(T value) : p_(std::make_shared<T>(std::move(value))) {}
  template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, Box> && !std::is_same_v<std::remove_cvref_t<U>, T> &&
             std::is_convertible_v<U, T>)
  Box(U&& value) : p_(std::make_shared<T>(T(std::forward<U>(value)))) {}
  const T& operator*() const { return *p_; }
  const T* operator->() const { return p_.get(); }
  const T& get() const { return *p_; }

  // The value, moved out when this box is its only holder and copied
  // otherwise; the box is left empty. Lets builders grow a large value
  // without copying it at every step.
  T release() && {
    std::shared_ptr<T> p = std::move(p_);
    if (p.use_count() == 1) return std::move(*p);
    return *p;
  }

  bool operator==(const Box& o) const { return p_ == o.p_ || *p_ == *o.p_; }
  std::strong_ordering operator<=>(const Box& o) const { return *p_ <=> *o.p_; }

 private:
  std::shared_ptr<T> p_;  // never modified while shared
};

template <class T>
auto toShow(const Box<T>& b) -> decltype(toShow(*b)) {
  return toShow(*b);
}

}  // namespace corvane::util
