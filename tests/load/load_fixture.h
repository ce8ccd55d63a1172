// Helpers of the loading tests: fatal texts, temporary GIR directories and
// entry lookup in loaded namespaces.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../gir/gir_fixture.h"
#include "gir/basic_types.h"
#include "load/api.h"
#include "util/show.h"
#include "util/errors.h"

namespace corvane::load::testing {

// The text of the fatal error that `f` raises.
using gir::testing::fatalText;

// A directory of GIR files that exists for the lifetime of the value.
class GirDir {
 public:
  GirDir() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::path(::testing::TempDir()) /
            ("corvane_load_" + std::to_string(::getpid()) + "_" + test->test_suite_name() + "_" + test->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~GirDir() { std::filesystem::remove_all(path_); }
  GirDir(const GirDir&) = delete;
  GirDir& operator=(const GirDir&) = delete;

  std::string path() const { return path_.string(); }

  // Writes "<ns>-<version>.gir" holding girText(ns, version, body, includes).
  void write(const std::string& ns, const std::string& version, const std::string& body,
             const std::vector<std::pair<std::string, std::string>>& includes = {}) const {
    writeFile(ns + "-" + version + ".gir", girText(ns, version, body, includes));
  }

  // A repository with the includes and one namespace element holding `body`.
  static std::string girText(const std::string& ns, const std::string& version, const std::string& body,
                             const std::vector<std::pair<std::string, std::string>>& includes = {}) {
    std::string xml = repositoryOpen();
    for (const auto& [name, v] : includes) xml += "<include name=\"" + name + "\" version=\"" + v + "\"/>\n";
    xml += "<namespace name=\"" + ns + "\" version=\"" + version + "\" shared-library=\"libgio-2.0.so.0\">\n" +
           body + "\n</namespace>\n</repository>\n";
    return xml;
  }

  static std::string repositoryOpen() {
    return "<?xml version=\"1.0\"?>\n<repository version=\"1.2\" "
           "xmlns=\"http://www.gtk.org/introspection/core/1.0\" "
           "xmlns:c=\"http://www.gtk.org/introspection/c/1.0\" "
           "xmlns:glib=\"http://www.gtk.org/introspection/glib/1.0\">\n";
  }

  void writeFile(const std::string& name, const std::string& content) const {
    std::ofstream(path_ / name) << content;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace corvane::load::testing

namespace corvane::gir {
// Test failures print names in their textual form.
inline void PrintTo(const Name& n, std::ostream* os) { *os << util::tshow(n); }
}  // namespace corvane::gir

namespace corvane::load::testing {

// The entry of that name; the test fails when there is none.
inline const API& findEntry(const GIRInfo& info, const std::string& name) {
  for (const auto& [n, api] : info.girAPIs)
    if (n.name == name) return api;
  ADD_FAILURE() << "no entry " << name << " in " << info.girNSName;
  std::abort();
}

template <class A>
const auto& entryAs(const GIRInfo& info, const std::string& name) {
  const A* a = findEntry(info, name).as<A>();
  if (!a) {
    ADD_FAILURE() << name << " is of another kind";
    std::abort();
  }
  return a->value;
}

}  // namespace corvane::load::testing
