// What generation leaves out of every installed namespace, pinned per
// namespace in fixtures/left_out/<Namespace>-<Version>.txt. The namespace is
// generated in memory as `corvane generate` does it (with the inherited
// overrides of scripts/overrides), and what its modules say they leave out
// is read from their text: each function, method, signal, callback, callback
// wrapper, property, field, enumeration member, constant, enumeration or
// GValue instance that a "-- XXX" comment replaces, one line each ("Module:
// item: reason"). A
// change that drops a real function, or changes why one is dropped, changes
// the list. A "-- XXX" comment of a form this reader does not know fails the
// test, so a new kind of left-out item cannot pass unseen.
//
// Each namespace needs a process of its own, as CTest runs it: whether a
// symbol resolves depends on the libraries the process has loaded before.
// Alone: ctest --test-dir build -R Installed/LeftOut; with
// CORVANE_UPDATE_GOLDEN=1 it rewrites the lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen/code.h"
#include "codegen/module_path.h"
#include "common/golden.h"
#include "common/installed.h"
#include "gen/fixture_tree.h"
#include "setup/binding.h"
#include "util/text.h"
#include "util/unicode.h"

namespace corvane::setup {
namespace {

using test_common::NsCase;

std::string trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') + 1 - b);
}

// The error comment that follows a failure comment: one "-- " line, or a
// "{- -}" block joined into one line. Blank lines and the "Error was :" line
// of signals come first.
std::string reasonAfter(const std::vector<std::string>& lines, size_t i) {
  while (i < lines.size() && (trimmed(lines[i]).empty() || trimmed(lines[i]) == "-- Error was :")) ++i;
  if (i == lines.size()) return "(no error comment follows)";
  const std::string t = trimmed(lines[i]);
  if (util::startsWith(t, "-- ")) return t.substr(3);
  if (!util::startsWith(t, "{-")) return "(no error comment follows)";
  std::string joined = t.substr(2);
  while (!util::endsWith(trimmed(lines[i]), "-}") && ++i < lines.size()) joined += " " + lines[i];
  if (util::endsWith(joined, "-}")) joined.resize(joined.size() - 2);
  std::string reason;
  for (const std::string& word : util::splitOn(' ', joined))
    if (!word.empty()) reason += (reason.empty() ? "" : " ") + word;
  return reason;
}

std::string between(const std::string& s, const std::string& prefix, const std::string& suffix) {
  return s.substr(prefix.size(), s.size() - prefix.size() - suffix.size());
}

// "-- XXX" comments that leave nothing out: notes on what is generated, and
// the placeholders that follow an item already listed.
bool leavesNothingOut(const std::string& t) {
  for (const char* prefix :
       {"-- XXX: Dummy instance, since code generation failed.", "-- XXX Placeholder",
        "-- XXX Wrapping a foreign struct/union", "--- XXX Duplicated object with different types:",
        "-- XXX Transfer a non-", "-- XXX: Ignoring scope annotation", "-- XXX return value ignored"})
    if (util::startsWith(t, prefix)) return true;
  return false;
}

struct ModuleReading {
  std::vector<std::string> leftOut;  // "Module: item: reason"
  std::vector<std::string> unknown;  // "-- XXX" lines of no known form
};

void readModule(const codegen::ModuleInfo& m, ModuleReading& out) {
  const std::string module = codegen::dotModulePath(m.modulePath);
  const std::vector<std::string> lines = util::splitOn('\n', codegen::codeToText(m.moduleCode));
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string t = trimmed(lines[i]);
    if (!util::startsWith(t, "-- XXX") && !util::startsWith(t, "--- XXX")) continue;
    std::string item, reason;
    if (util::startsWith(t, "-- XXX Could not generate ")) {
      // Indented: the body of a callback wrapper, whose type and closures
      // are generated.
      item = between(t, "-- XXX Could not generate ", "");
      if (lines[i][0] == ' ') item = util::replaceAll(item, "callback wrapper for", "callback wrapper body for");
      reason = reasonAfter(lines, i + 1);
    } else if (t == "-- XXX: Could not generate constant") {
      item = "constant";  // the comment does not name it
      reason = reasonAfter(lines, i + 1);
    } else if (util::startsWith(t, "-- XXX Generation of property \"")) {
      const std::string p = between(t, "-- XXX Generation of property \"", "\" failed.");
      const size_t of = p.find("\" of object \"");
      item = "property " + p.substr(of + 13) + ":" + p.substr(0, of);
      reason = reasonAfter(lines, i + 1);
    } else if (util::startsWith(t, "-- XXX Skipped attribute for \"")) {
      item = "field " + between(t, "-- XXX Skipped attribute for \"", "\"");
      reason = reasonAfter(lines, i + 1);
    } else if (t == "-- XXX Code generation error" || t == "-- XXX Code Generation error") {
      // After the entry's marker line, "-- Flags X" or "-- Enum X".
      const std::string marker = i > 0 ? trimmed(lines[i - 1]) : "";
      item = util::startsWith(marker, "-- Flags ") ? "flags " + marker.substr(9)
             : util::startsWith(marker, "-- Enum ") ? "enum " + marker.substr(8)
                                                     : "enumeration";
      reason = reasonAfter(lines, i + 1);
    } else if (util::startsWith(t, "-- XXX Skipping callback ") && t.find(": its Haskell name ") == std::string::npos) {
      item = "callback " + between(t, "-- XXX Skipping callback ", "");
      // The first line of the block that holds the reason and the dump.
      const std::string block = i + 1 < lines.size() ? trimmed(lines[i + 1]) : "";
      reason = trimmed(util::startsWith(block, "{-") ? block.substr(2) : block);
    } else if (t == "-- XXX Skipping property generation for non-GObject interface") {
      item = "properties";
      reason = "non-GObject interface";
    } else if (util::startsWith(t, "-- XXX Skipping ") && (util::endsWith(t, ": its name in the GIR is empty") ||
                                                           util::endsWith(t, ": it has no name in the GIR"))) {
      // A member, field, method, function or signal that the GIR gives no
      // name, by its C identifier or its position, and its owner.
      const size_t colon = t.rfind(": ");
      item = between(t.substr(0, colon), "-- XXX Skipping ", "");
      reason = t.substr(colon + 2);
    } else if (util::startsWith(t, "-- XXX Skipping ") && t.find(": its Haskell name ") != std::string::npos) {
      const size_t colon = t.find(": its Haskell name ");
      item = between(t.substr(0, colon), "-- XXX Skipping ", "");
      reason = t.substr(colon + 2);
    } else if (t == "--- XXX Missing getter and/or setter, so no GValue instance could be generated.") {
      item = "GValue instance";
      reason = "missing getter and/or setter";
    } else if (!leavesNothingOut(t)) {
      out.unknown.push_back(module + ": " + t);
      continue;
    } else {
      continue;
    }
    out.leftOut.push_back(module + ": " + item + ": " + reason);
  }
  for (const auto& [_, child] : m.submodules) readModule(*child, out);
}

class LeftOut : public ::testing::TestWithParam<NsCase> {};

TEST_P(LeftOut, WhatGenerationLeavesOutIsPinned) {
  const auto& [ns, version] = GetParam();
  const codegen::ModuleInfo tree = genBindingTree(ns, version, "gi-" + util::toLowerFull(ns), version, false,
                                                  test_common::inheritedOverrides());
  ModuleReading reading;
  readModule(tree, reading);
  for (const std::string& u : reading.unknown) ADD_FAILURE() << "a \"-- XXX\" comment of unknown form: " << u;
  test_common::expectGoldenLines("left_out/" + ns + "-" + version + ".txt", reading.leftOut);
}

INSTANTIATE_TEST_SUITE_P(Installed, LeftOut, ::testing::ValuesIn(test_common::installedNamespaces()));

// The comments of items that the GIR leaves without a name, which no
// installed namespace has: those of the fixture Corvanenames, beside its
// name clashes, read as what they leave out.
TEST(LeftOutForms, ItemsWithoutNames) {
  ModuleReading reading;
  readModule(gen::fixture_tree::fixtureTree("Corvanenames", "libcorvane-names.so"), reading);
  EXPECT_EQ(reading.unknown, std::vector<std::string>{});
  const std::string empty = ": its name in the GIR is empty";
  EXPECT_EQ(reading.leftOut,
            (std::vector<std::string>{
                "Corvanenames.Flags: member CORVANENAMES_HINTS_DISCARD of flags Hints" + empty,
                "Corvanenames.Functions: function corvanenames_unnamed of namespace Corvanenames" + empty,
                "Corvanenames.Functions: function type_name: its Haskell name typeName is that of function typeName",
                "Corvanenames.Objects.Widget: signal 2 of object Widget" + empty,
                "Corvanenames.Structs.FooBar: record foo_bar: its Haskell name FooBar is that of record FooBar",
                "Corvanenames.Structs.FooBar: callback Foo_bar: its Haskell name FooBar is that of record FooBar",
                "Corvanenames.Structs.FooBar: field FooBar:X: its Haskell name x is that of field FooBar:x",
      "Corvanenames.Structs.FooBar: method FooBar::getX: its Haskell name fooBarGetX is that of method "
                "FooBar::get_x",
                "Corvanenames.Structs.Resampler: field 1 of record Resampler" + empty,
                "Corvanenames.Structs.Resampler: method corvanenames_resampler_reset of record Resampler" + empty}));
}

}  // namespace
}  // namespace corvane::setup
