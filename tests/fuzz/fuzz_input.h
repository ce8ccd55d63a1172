// What every fuzz target does with one input: run the code under test and
// accept an error that ends the run, which is how `corvane` answers bad input.
// An internal error (the text that asks for a bug report) is not such an
// answer: it aborts, so that libFuzzer keeps the input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "util/errors.h"

namespace corvane::fuzz {

template <class F>
int runInput(const uint8_t* data, size_t size, const F& body) {
  try {
    body(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const util::FatalError& e) {
    const std::string marked = util::terrorText("\x01");
    if (e.text().starts_with(marked.substr(0, marked.find('\x01')))) {
      std::fprintf(stderr, "internal error on fuzz input: %s\n", e.text().c_str());
      std::abort();
    }
  }
  return 0;
}

}  // namespace corvane::fuzz
