// The value-or-error-text result of operations that fail on bad input (GIR
// parse errors, overrides parse errors). The caller adds context and passes
// the text on.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace corvane::util {

struct ErrorText {
  std::string text;
};

template <class T>
class Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(ErrorText err) : v_(std::in_place_index<1>, std::move(err)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  const std::string& error() const { return std::get<1>(v_).text; }

 private:
  std::variant<T, ErrorText> v_;
};

}  // namespace corvane::util
