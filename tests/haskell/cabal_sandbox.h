// A folder of a test's own for running Cabal and GHC apart from the machine:
// its own HOME and CABAL_DIR (a cabal configuration without any package
// repository, so that cabal plans with the installed packages alone and
// never reaches for the network), its own package database stacked on the
// one that holds corvane-setup (built with the tests), and the corvane
// command of this build first on the PATH.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "util/files.h"
#include "util/process.h"
#include "util/text.h"

namespace corvane::cabal_testing {

namespace fs = std::filesystem;

class Sandbox {
 public:
  // An empty sandbox <build>/tests/haskell/<name>.
  explicit Sandbox(const std::string& name) : root_(fs::path(CORVANE_TEST_BINARY_DIR) / name) {
    fs::remove_all(root_);
    fs::create_directories(root_ / "home");
    fs::create_directories(root_ / "cabal");
    util::utf8WriteFile((root_ / "cabal/config").string(), "");
    const util::ProcessResult init = run(root_, {"ghc-pkg", "init", db().string()});
    EXPECT_TRUE(init.succeeded()) << init.standardError;
  }

  const fs::path& root() const { return root_; }
  // The test's own package database, where packages it installs go.
  fs::path db() const { return root_ / "package.db"; }

  // A folder of the sandbox, made afresh.
  fs::path folder(const std::string& name) const {
    fs::remove_all(root_ / name);
    fs::create_directories(root_ / name);
    return root_ / name;
  }

  // `command` run in `dir` with the sandbox's environment and `environment`
  // ("NAME=VALUE" each) on top.
  util::ProcessResult run(const fs::path& dir, const std::vector<std::string>& command,
                          const std::vector<std::string>& environment = {}) const {
    const char* path = std::getenv("PATH");
    std::vector<std::string> args = {"-C", dir.string(), "HOME=" + (root_ / "home").string(),
                                     "CABAL_DIR=" + (root_ / "cabal").string(),
                                     "PATH=" + fs::path(CORVANE_BINARY).parent_path().string() + ":" +
                                         (path ? path : "/usr/bin:/bin")};
    args.insert(args.end(), environment.begin(), environment.end());
    args.insert(args.end(), command.begin(), command.end());
    return util::runProcess("env", args);
  }

  // The package databases, for Cabal's configure and for GHC.
  std::vector<std::string> packageDbOptions(const std::string& prefix) const {
    return {prefix + CORVANE_SETUP_PACKAGE_DB, prefix + db().string()};
  }

  // `runghc Setup.hs ARGS` in `dir`, the setup program seeing both package
  // databases; configure is given them too, so that what it installs goes
  // to the sandbox's own.
  util::ProcessResult setup(const fs::path& dir, std::vector<std::string> args,
                            const std::vector<std::string>& environment = {}) const {
    std::vector<std::string> command = {"runghc"};
    for (const std::string& option : packageDbOptions("--ghc-arg=-package-db=")) command.push_back(option);
    command.push_back("Setup.hs");
    if (!args.empty() && args.front() == "configure") {
      for (const std::string& option : packageDbOptions("--package-db=")) args.insert(args.begin() + 1, option);
    }
    command.insert(command.end(), args.begin(), args.end());
    return run(dir, command, environment);
  }

  // Writes a package: its files by name, and the plain Setup.hs of Cabal
  // when none is given.
  fs::path package(const std::string& name, std::map<std::string, std::string> files) const {
    const fs::path dir = folder(name);
    files.try_emplace("Setup.hs", "import Distribution.Simple\nmain :: IO ()\nmain = defaultMain\n");
    for (const auto& [file, text] : files) {
      fs::create_directories((dir / file).parent_path());
      util::utf8WriteFile((dir / file).string(), text);
    }
    return dir;
  }

  // Configures, builds and installs the package into the sandbox's
  // database; a step that fails fails the test.
  void install(const fs::path& dir) const {
    for (const std::vector<std::string>& step : std::vector<std::vector<std::string>>{
             {"configure", "--prefix=" + (dir / "installed").string()}, {"build"}, {"install"}}) {
      const util::ProcessResult r = setup(dir, step);
      ASSERT_TRUE(r.succeeded()) << dir.filename() << " " << step.front() << ":\n" << r.standardOutput
                                 << r.standardError;
    }
  }

 private:
  fs::path root_;
};

// Every file under the folder with its bytes.
inline std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), dir).string()] = util::readFileBytes(entry.path());
  return files;
}

}  // namespace corvane::cabal_testing
