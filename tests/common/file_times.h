// Which files a step wrote: every file of a folder is set an hour back
// before it, and afterwards those with a later time are the ones it wrote.
#pragma once

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

namespace corvane::test_common {

inline void setBack(const std::filesystem::path& dir) {
  const auto then = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) std::filesystem::last_write_time(entry.path(), then);
}

// The files under the folder, relative to it, written since setBack.
inline std::set<std::string> rewritten(const std::filesystem::path& dir) {
  std::set<std::string> files;
  const auto recent = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(30);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    if (entry.is_regular_file() && entry.last_write_time() > recent)
      files.insert(std::filesystem::relative(entry.path(), dir).string());
  return files;
}

}  // namespace corvane::test_common
