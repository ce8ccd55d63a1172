#include "overrides/include.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "overrides/reader.h"
#include "util/files.h"

namespace corvane::overrides {

ParseResult parseInclude(std::string_view pathText, const ParserState& state, IncludeChain& chain) {
  const std::string path(pathText);
  if (!chain.external) return failWith("Cannot include '" + path + "': this text is read without its includes.");
  const std::string text = util::utf8ReadFile(path);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) throw std::system_error(errno, std::generic_category(), path);
  const std::pair<dev_t, ino_t> identity{info.st_dev, info.st_ino};
  if (std::find(chain.files.begin(), chain.files.end(), identity) != chain.files.end())
    return failWith("Include cycle: '" + path + "' is already being included.");

  chain.files.push_back(identity);
  util::Result<load::Overrides> included = parseOverridesIn(text, chain);
  chain.files.pop_back();

  if (!included) return failWith("Error when parsing included '" + path + "': " + included.error());
  return yield(std::move(included).value(), state);
}

}  // namespace corvane::overrides
