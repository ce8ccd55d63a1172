#include "overrides/include.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

#include "overrides/reader.h"
#include "util/files.h"
#include "util/show.h"

namespace corvane::overrides {

namespace {

// How many levels of a too deep chain name their file in the message.
constexpr size_t kNamedLevels = 3;

}  // namespace

ParseResult parseInclude(std::string_view pathText, const ParserState& state, IncludeChain& chain) {
  const std::string path(pathText);
  if (!chain.external) return failWith("Cannot include '" + path + "': this text is read without its includes.");
  const size_t depth = chain.files.size();  // files above this include line
  if (depth >= kMaxIncludeDepth) {
    chain.tooDeep = true;
    return failWith("Includes nested more than " + std::to_string(kMaxIncludeDepth) + " files deep, at '" + path +
                    "'.");
  }

  // A file that cannot be examined is read all the same, so that it fails
  // the way every unreadable file does.
  struct stat info {};
  const bool examined = stat(path.c_str(), &info) == 0;
  const int statError = errno;
  const FileIdentity identity{info.st_dev, info.st_ino};
  if (examined) {
    if (std::find(chain.files.begin(), chain.files.end(), identity) != chain.files.end())
      return failWith("Include cycle: '" + path + "' is already being included.");
    // The remembered record, unless the file's includes would now nest too
    // deeply: then it is parsed again, to fail as it would the first time.
    const auto known = chain.parsed.find(identity);
    if (known != chain.parsed.end() && depth + 1 + known->second.height <= kMaxIncludeDepth) {
      chain.deepest = std::max(chain.deepest, depth + 1 + known->second.height);
      return yield(known->second.overrides, state);
    }
  }
  const std::string includer = chain.names.empty() ? "" : chain.names.back();
  const std::string from = includer.empty() ? "" : " (included from " + util::quoteString(includer) + ")";
  const std::string text = util::utf8ReadFile(path, from);
  if (!examined) throw std::system_error(statError, std::generic_category(), "cannot examine " + path + from);

  chain.files.push_back(identity);
  chain.names.push_back(path);
  const size_t deepestAbove = chain.deepest;
  chain.deepest = chain.files.size();
  util::Result<load::Overrides> included = parseOverridesIn(text, chain);
  const size_t height = chain.deepest - chain.files.size();
  chain.deepest = std::max(deepestAbove, chain.deepest);
  chain.files.pop_back();
  chain.names.pop_back();

  if (!included) {
    if (chain.tooMany) return failWith(included.error());
    // Of a chain that nests too deeply only the outermost files are named.
    if (chain.tooDeep && depth > kNamedLevels) return failWith(included.error());
    if (chain.tooDeep && depth == kNamedLevels) return failWith("...: " + included.error());
    return failWith("Error when parsing included '" + path + "': " + included.error());
  }
  load::Overrides overrides = std::move(included).value();
  load::setRegexFile(overrides.girFixups, path);
  chain.parsed.insert_or_assign(identity, IncludeChain::Parsed{overrides, height});
  return yield(std::move(overrides), state);
}

}  // namespace corvane::overrides
