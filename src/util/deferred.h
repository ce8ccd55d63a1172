// A record field that a later stage fills in (sizes, boxedness, offsets,
// prerequisites). Until then it holds the fatal text that reading it raises.
#pragma once

#include <optional>
#include <string>

#include "util/errors.h"
#include "util/show.h"

namespace corvane::util {

template <class T>
class Deferred {
 public:
  static Deferred pending(std::string fatalText) {
    Deferred d;
    d.fatalText_ = std::move(fatalText);
    return d;
  }
  Deferred(T value) : value_(std::move(value)) {}

  bool ready() const { return value_.has_value(); }
  // The value; ends the run with the placeholder's text when not yet filled.
  const T& get() const {
    if (!value_) fatal(fatalText_);
    return *value_;
  }

  bool operator==(const Deferred& o) const { return get() == o.get(); }
  auto operator<=>(const Deferred& o) const { return get() <=> o.get(); }

 private:
  Deferred() = default;
  std::optional<T> value_;
  std::string fatalText_;
};

// Printing reads the value, so printing an unfilled placeholder ends the run.
template <class T>
Show toShow(const Deferred<T>& d) {
  return toShow(d.get());
}

}  // namespace corvane::util
