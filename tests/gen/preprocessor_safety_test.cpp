// GIR text that the C preprocessor, which runs over every generated module
// before the compiler, or the Haskell lexer would otherwise break: the crafted
// namespace of fixtures/typelib/Corvanedoc-1.0.gir through loading, generation
// and module writing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "codegen/module_file.h"
#include "codegen/module_info.h"
#include "gen/driver.h"
#include "gen/module_fixture.h"
#include "load/filter.h"
#include "load/loading.h"
#include "load/overrides.h"
#include "load/typelib.h"
#include "util/files.h"
#include "util/process.h"

namespace corvane::gen {
namespace {

namespace fs = std::filesystem;
using codegen::ModuleInfo;

ModuleInfo corvanedocTree() {
  load::setupTypelibSearchPath({CORVANE_FIXTURE_TYPELIB_DIR});
  auto [mainInfo, deps] =
      load::loadGIRInfo(false, "Corvanedoc", std::string("1.0"), {std::string(CORVANE_FIXTURES) + "/typelib"}, {});
  auto [main, all] = load::filterAPIsAndDeps(load::defaultOverrides(), std::move(mainInfo), std::move(deps));
  for (const auto& [name, api] : main) all.insert_or_assign(name, api);
  return codegen::genCode(module_testing::testConfig("Corvanedoc"), all, codegen::toModulePath("Corvanedoc"),
                          [&](codegen::CodeGen& cg) { genModule(cg, main); });
}

// The file text of a module of the tree, by its path under GI.Corvanedoc.
std::string moduleText(const ModuleInfo& top, const std::string& path) {
  const codegen::ModuleIndex index = codegen::moduleTreeIndex(top);
  const auto it = index.find(codegen::toModulePath("Corvanedoc." + path));
  if (it == index.end()) {
    ADD_FAILURE() << "no module " << path;
    return "";
  }
  return codegen::moduleFileText(*it->second, index);
}

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// The text as GHC's preprocessing step gives it (`ghc -E -v` shows the
// invocation), without line markers.
std::string preprocessed(const std::string& name, const std::string& text) {
  const fs::path dir = fs::path(CORVANE_TEST_BINARY_DIR) / "preprocessor_safety";
  fs::create_directories(dir);
  const fs::path file = dir / (name + ".hs");
  util::utf8WriteFile(file.string(), text);
  const util::ProcessResult r =
      util::runProcess("gcc", {"-E", "-undef", "-traditional", "-P", "-DMIN_VERSION_base(a,b,c)=1",
                               "-DMIN_VERSION_corvane_overloading(a,b,c)=1", "-x", "assembler-with-cpp", file.string()});
  EXPECT_TRUE(r.succeeded()) << r.standardError;
  return r.standardOutput;
}

TEST(PreprocessorSafety, CraftedDocumentationStaysInComments) {
  const ModuleInfo top = corvanedocTree();
  const std::string constants = moduleText(top, "Constants");

  // A lone carriage return starts a new comment line.
  EXPECT_TRUE(has(constants, "-- | Other.\r-- #   error stop\npattern OTHER = 1 :: Int32\n")) << constants;
  EXPECT_TRUE(has(constants, "-- | Inject.\r-- injected :: Int\r-- injected = 1\npattern INJECT = 2 :: Int32\n"));
  // A line ending in a backslash is followed by a line the splice joins.
  EXPECT_TRUE(has(constants, "-- | The Windows path separator, \\\\\n-- \n-- as a character code.\n"
                             "pattern PATH_SEP = 92 :: Int32\n"));
  // "/*" never opens a C comment; the renderer's "\/" stays in front.
  const std::string pattern = moduleText(top, "Structs.Pattern");
  EXPECT_TRUE(has(pattern, "-- Matches files such as src\\/\\*.c, not *\\/.\n")) << pattern;
  EXPECT_TRUE(has(pattern, "The count \\/\\* of matches")) << pattern;

  // What the compiler sees after preprocessing.
  const std::string seen = preprocessed("Constants", constants);
  EXPECT_TRUE(has(seen, "pattern PATH_SEP = 92 :: Int32\n")) << seen;
  EXPECT_TRUE(has(seen, "pattern OTHER = 1 :: Int32\n"));
  EXPECT_TRUE(has(seen, "-- injected = 1\n"));
  EXPECT_FALSE(has(seen, "\ninjected"));
  EXPECT_TRUE(has(preprocessed("Pattern", pattern), "newtype Pattern = Pattern"));
}

TEST(PreprocessorSafety, GIRValuesBecomeLiteralsOrFailures) {
  const ModuleInfo top = corvanedocTree();
  // The error domain is a string literal of its own.
  EXPECT_TRUE(has(moduleText(top, "Enums"), "    gerrorClassDomain _ = \"corvanedoc-\\\"failure\\\\\"\n"));
  // A value that is no literal of its type takes the constant's failure path.
  const std::string constants = moduleText(top, "Constants");
  EXPECT_TRUE(has(constants, "-- XXX: Could not generate constant\n-- Not implemented: Could not parse "
                             "floating-point number \"0.5e\"\n"))
      << constants;
  EXPECT_FALSE(has(constants, "0.5e ::"));
}

}  // namespace
}  // namespace corvane::gen
