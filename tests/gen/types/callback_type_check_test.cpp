// Generated callback code through GHC's type checker: the callback's section
// of the Callbacks module of the crafted namespace Corvanefix (fixtures/typelib),
// with the module's imports, each module of the runtime library of the
// bindings (not installed here) replaced by fixtures/gen/RuntimeStub.hs. The
// checker sees that the wrapper calling the Haskell callback from C (wrap_)
// passes what the callback's type takes, and the check adds that the wrapper
// calling a C function of the type from Haskell (dynamic_) is a callback of
// that type, as the code converting a C callback argument uses it.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "codegen/project_info.h"
#include "gen/fixture_tree.h"
#include "util/files.h"
#include "util/process.h"
#include "util/text.h"

namespace corvane::gen {
// A namespace of its own keeps the file's names apart from those of the other
// files of its unity batch.
namespace callback_type_check_test {
namespace {

namespace fs = std::filesystem;

// From the callback's "-- callback" line to the next callback's.
std::string callbackSection(const std::string& module, const std::string& name) {
  const std::string start = "-- callback " + name + "\n";
  const size_t from = module.find(start);
  if (from == std::string::npos) {
    ADD_FAILURE() << "no callback " << name;
    return "";
  }
  const size_t to = module.find("\n-- callback ", from + start.size());
  return module.substr(from, to == std::string::npos ? std::string::npos : to + 1 - from);
}

// The module's language pragmas and imports, without those of generated
// modules and with the stub for the runtime library's, then the callback's
// section and the lines of `extra`.
std::string checkedModule(const std::string& module, const std::string& name, const std::string& extra) {
  static const std::regex runtimeModule(R"(Data\.GI\.Base(\.[A-Za-z]+)+)");
  std::string pragmas;
  std::string imports;
  for (const std::string& line : util::splitOn('\n', module)) {
    if (line.starts_with("{-# LANGUAGE")) pragmas += line + "\n";
    if (line.starts_with("import ") && line.find(" GI.") == std::string::npos) {
      imports += std::regex_replace(line, runtimeModule, "RuntimeStub") + "\n";
    }
  }
  return pragmas + "module Check where\n\n" + imports + "\n" + callbackSection(module, name) + "\n" + extra;
}

// GHC's type check of the module with the binding packages' default
// extensions; empty when it passes, otherwise what GHC reports.
std::string typeCheckErrors(const std::string& label, const std::string& text) {
  const fs::path dir = fs::path(CORVANE_TEST_BINARY_DIR) / "callback_type_check" / label;
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(fs::path(CORVANE_FIXTURES) / "gen" / "RuntimeStub.hs", dir / "RuntimeStub.hs");
  util::utf8WriteFile((dir / "Check.hs").string(), text);
  std::vector<std::string> arguments = {"-fno-code", "-outputdir", (dir / "out").string(), "-i" + dir.string()};
  for (std::string_view e : codegen::defaultExtensions) arguments.push_back("-X" + std::string(e));
  arguments.push_back((dir / "Check.hs").string());
  const util::ProcessResult r = util::runProcess("ghc", arguments);
  return r.succeeded() ? "" : r.standardOutput + r.standardError;
}

// Samples takes C arrays with no size at all, one of them nullable: its type,
// wrap_ and dynamic_ all take the C pointers.
TEST(CallbackTypeCheck, ArraysWithoutSizeAgreeAcrossTypeAndWrappers) {
  const std::string callbacks = fixture_tree::moduleText(fixture_tree::fixtureTree("Corvanefix"), "Callbacks");
  const std::string text = checkedModule(callbacks, "Samples",
                                         "dynamicIsACallback :: FunPtr C_Samples -> Samples\n"
                                         "dynamicIsACallback = dynamic_Samples\n");
  const std::string errors = typeCheckErrors("Samples", text);
  EXPECT_TRUE(errors.empty()) << errors << "\nin the module:\n" << text;
}

}  // namespace
}  // namespace callback_type_check_test
}  // namespace corvane::gen
