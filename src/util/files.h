// Whole-file reading and writing as UTF-8 text, byte for byte.
#pragma once

#include <string>
#include <string_view>

namespace corvane::util {

// The file's content (read as readFileBytes reads it); invalid UTF-8 ends the
// run through terror. A file that cannot be read raises std::system_error
// naming the path. `context`, when given, follows the path in every message
// (" (included from ...)").
std::string utf8ReadFile(const std::string& path, const std::string& context = "");

// Replaces the file's content with the text's bytes; std::system_error on
// failure.
void utf8WriteFile(const std::string& path, std::string_view text);

// utf8WriteFile, unless the path is a regular file that holds the text
// already: that file is left alone, its modification time with it (by which
// GHC decides what to recompile). Returns whether it wrote.
bool writeFileIfChanged(const std::string& path, std::string_view text);

// The raw bytes of a file; std::system_error on failure. Only regular files
// are read: any other kind but a directory (a FIFO, a device) ends the run
// with a fatal error naming the path, followed by `context`.
std::string readFileBytes(const std::string& path, const std::string& context = "");

// Whether the two paths name one file: the same file when both are there
// (hard links too), else the same path once made absolute with the symbolic
// links of what is there resolved.
bool sameFile(const std::string& a, const std::string& b);

// What is at a path, by stat() (following symbolic links), without opening
// it: opening a FIFO waits for a writer. A path that cannot be examined is
// Missing, as for those who open it.
enum class FileKind { Missing, Regular, Other };
FileKind fileKind(const std::string& path);

}  // namespace corvane::util
