// Every function and method of the installed GLib, GObject and Gio either
// gets its wrapper or leaves the "-- XXX" comment of a generation error; none
// ends the run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gen/callable_fixture.h"
#include "codegen/module_tree.h"

namespace corvane::gen::callable_testing {
namespace {

struct Tally {
  int generated = 0;
  int failed = 0;
};

size_t occurrences(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t pos = text.find(needle); pos != std::string::npos; pos = text.find(needle, pos + 1)) ++n;
  return n;
}

// The next line that starts with `marker` and is followed by the "-- Args:"
// line of a wrapper header: documentation lines can start with the same
// words.
size_t nextHeader(const std::string& text, const std::string& marker, size_t from) {
  for (size_t pos = text.find(marker, from); pos != std::string::npos; pos = text.find(marker, pos + 1)) {
    const size_t lineEnd = text.find('\n', pos + 1);
    if (lineEnd != std::string::npos && text.compare(lineEnd, 10, "\n-- Args: ") == 0) return pos;
  }
  return std::string::npos;
}

// Splits the text into the blocks that start with `marker`: each must hold a
// foreign import, unless it holds the failure line. Failures are counted
// apart, since a failed method leaves no marker.
void tally(const std::string& text, const std::string& marker, const std::string& failure, Tally& t) {
  for (size_t pos = nextHeader(text, marker, 0); pos != std::string::npos;) {
    const size_t next = nextHeader(text, marker, pos + 1);
    const std::string block = text.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    if (block.find(failure) == std::string::npos) {
      EXPECT_NE(block.find("foreign import ccall \""), std::string::npos) << block.substr(0, 300);
      ++t.generated;
    }
    pos = next;
  }
  t.failed += static_cast<int>(occurrences(text, failure));
}

void walk(const codegen::ModuleInfo& m, const std::function<void(const codegen::ModuleInfo&)>& f) {
  f(m);
  for (const auto& [key, sub] : m.submodules) walk(*sub, f);
}

class WholeNamespace : public testing::TestWithParam<const char*> {};

TEST_P(WholeNamespace, EveryCallableGeneratesOrFailsWithItsComment) {
  const std::string ns = GetParam();
  const LoadedNamespace loaded = loadNamespace(ns);
  const codegen::ModuleInfo top = codegen::genCode(module_testing::testConfig(ns), loaded.all,
                                                   codegen::toModulePath(ns),
                                                   [&](CodeGen& cg) { genModule(cg, loaded.main); });
  Tally functions, methods;
  walk(top, [&](const codegen::ModuleInfo& m) {
    // Markers at the start of a line only (arguments may be named "function").
    const std::string text = "\n" + codegen::codeToText(m.moduleCode);
    tally(text, "\n-- function ", "-- XXX Could not generate function ", functions);
    tally(text, "\n-- method type : ", "XXX Could not generate method ", methods);
  });
  EXPECT_GT(functions.generated, 50);
  EXPECT_GT(methods.generated, 100);
  // Failures are the exception: unsupported types and unresolvable symbols.
  EXPECT_LT(20 * (functions.failed + methods.failed), functions.generated + methods.generated);
}

INSTANTIATE_TEST_SUITE_P(Installed, WholeNamespace, testing::Values("GLib", "GObject", "Gio"));

}  // namespace
}  // namespace corvane::gen::callable_testing
