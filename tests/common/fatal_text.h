// The text of the fatal error an action raises, for tests of every stage.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "util/errors.h"

namespace corvane::test_common {

// Fails the test when the action raises no fatal error.
template <class F>
std::string fatalText(F&& action) {
  try {
    action();
  } catch (const util::FatalError& e) {
    return e.text();
  }
  ADD_FAILURE() << "no fatal error";
  return "";
}

}  // namespace corvane::test_common
