// What GHC's C preprocessor makes of a generated module: `ghc -E -XCPP`, the
// preprocessing a binding package's build runs (GHC's and its packages'
// macros), with the overloading support switched on.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "util/files.h"
#include "util/process.h"

namespace corvane::test_common {

// The lines of a text as the C preprocessor counts them: each ended by a line
// feed, a carriage return and line feed, or a lone carriage return.
inline std::vector<std::string> preprocessorLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

// The text GHC's preprocessing gives the module, by the number of the line of
// the module each output line comes from.
inline std::map<size_t, std::string> ghcPreprocessed(const std::string& name, const std::string& text) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(CORVANE_TEST_BINARY_DIR) / "preprocessor" / name;
  fs::create_directories(dir);
  const fs::path file = dir / "Module.hs";
  const fs::path macros = dir / "macros.h";
  const fs::path output = dir / "Module.out";
  fs::remove(output);
  util::utf8WriteFile(file.string(), text);
  util::utf8WriteFile(macros.string(), "#define MIN_VERSION_corvane_overloading(a,b,c) 1\n");
  const util::ProcessResult r = util::runProcess(
      "ghc", {"-E", "-XCPP", "-optP-include", "-optP" + macros.string(), file.string(), "-o", output.string()});
  std::map<size_t, std::string> lines;
  EXPECT_TRUE(r.succeeded()) << r.standardError;
  if (!r.succeeded()) return lines;
  // Line markers "# N "FILE" ..." give the number of the next line.
  const std::string quoted = "\"" + file.string() + "\"";
  bool inModule = false;
  size_t number = 0;
  for (const std::string& line : preprocessorLines(util::utf8ReadFile(output.string()))) {
    if (line.starts_with("# ") && line.find('"') != std::string::npos) {
      const size_t space = line.find(' ', 2);
      inModule = line.compare(space + 1, quoted.size(), quoted) == 0;
      number = std::stoul(line.substr(2, space - 2));
      continue;
    }
    if (inModule) lines[number] = line;
    ++number;
  }
  return lines;
}

// The lines of a module that GHC's preprocessing does not pass on as written,
// described one each: every line must come out as written or empty (a
// directive, a line of a branch not taken), and every line outside the
// conditional blocks that is neither blank nor a directive as written.
inline std::vector<std::string> preprocessorChanges(const std::string& name, const std::string& text) {
  const std::vector<std::string> source = preprocessorLines(text);
  const std::map<size_t, std::string> seen = ghcPreprocessed(name, text);
  std::vector<std::string> changes;
  int depth = 0;
  for (size_t n = 1; n <= source.size(); ++n) {
    const std::string& line = source[n - 1];
    if (line.starts_with("#if")) ++depth;
    if (line.starts_with("#endif")) --depth;
    const auto it = seen.find(n);
    const std::string got = it == seen.end() ? "" : it->second;
    const bool mustStay = depth == 0 && !line.starts_with("#") && line.find_first_not_of(" ") != std::string::npos;
    if (got == line || (got.empty() && !mustStay)) continue;
    changes.push_back(std::to_string(n) + ": \"" + line + "\" becomes \"" + got + "\"");
  }
  for (auto it = seen.upper_bound(source.size()); it != seen.end(); ++it)
    if (!it->second.empty()) changes.push_back("past the end: \"" + it->second + "\"");
  return changes;
}

}  // namespace corvane::test_common
