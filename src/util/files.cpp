#include "util/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "util/errors.h"
#include "util/fd.h"
#include "util/show.h"
#include "util/utf8.h"

namespace corvane::util {
namespace {

[[noreturn]] void ioError(const std::string& what, const std::string& path) {
  throw std::system_error(errno, std::generic_category(), what + " " + path);
}

// Whether the path is a regular file whose bytes are the text's. Any failure
// to tell (no such file, no access) is a no: the file is then written, which
// reports a failure that matters.
bool holdsText(const std::string& path, std::string_view text) {
  const Fd f(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat st;
  if (!f.valid() || ::fstat(f.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<uintmax_t>(st.st_size) != text.size()) {
    return false;
  }
  // One byte more than the text, to see a file that has grown since.
  std::string bytes(text.size() + 1, '\0');
  size_t used = 0;
  while (used < bytes.size()) {
    const ssize_t n = ::read(f.get(), bytes.data() + used, bytes.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    used += static_cast<size_t>(n);
  }
  return used == text.size() && std::string_view(bytes.data(), used) == text;
}

}  // namespace

std::string readFileBytes(const std::string& path, const std::string& context) {
  // Opened without blocking, so that a FIFO without a writer is refused below
  // instead of stopping the run here.
  const Fd f(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!f.valid()) ioError("cannot open", path + context);
  struct stat st;
  if (::fstat(f.get(), &st) != 0) ioError("cannot stat", path + context);
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    ioError("cannot read", path + context);
  }
  // A FIFO, socket or device would block or never end (/dev/zero).
  if (!S_ISREG(st.st_mode)) fatal("Input file " + quoteString(path) + context + " is not a regular file.");
  // Read straight into the result, not through a buffer on the stack (which
  // callers deep in a recursion could not afford): room for the size stat
  // gave and one byte more, so that a file that does not grow is read without
  // growing the string (files of /proc report no size).
  std::string bytes(std::max<size_t>(static_cast<size_t>(std::max<off_t>(st.st_size, 0)) + 1, 4096), '\0');
  size_t used = 0;
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t n = ::read(f.get(), bytes.data() + used, bytes.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      ioError("cannot read", path + context);
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  bytes.resize(used);
  return bytes;
}

bool sameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::equivalent(a, b, error)) return true;
  const auto resolved = [](const std::string& path) {
    std::error_code e;
    fs::path absolute = fs::absolute(path, e);
    if (e) return fs::path(path).lexically_normal();
    fs::path canonical = fs::weakly_canonical(absolute, e);
    return e ? absolute.lexically_normal() : canonical;
  };
  return resolved(a) == resolved(b);
}

FileKind fileKind(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return FileKind::Missing;
  return S_ISREG(st.st_mode) ? FileKind::Regular : FileKind::Other;
}

std::string utf8ReadFile(const std::string& path, const std::string& context) {
  std::string bytes = readFileBytes(path, context);
  if (const auto err = validateUtf8(bytes)) {
    terror("Input file " + quoteString(path) + context + " seems not to be valid UTF-8. Error was:\n" +
           err->message);
  }
  return bytes;
}

void utf8WriteFile(const std::string& path, std::string_view text) {
  Fd f(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!f.valid()) ioError("cannot open for writing", path);
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(f.get(), text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ioError("cannot write", path);
    }
    done += static_cast<size_t>(n);
  }
  if (f.close() != 0) ioError("cannot close", path);
}

bool writeFileIfChanged(const std::string& path, std::string_view text) {
  if (holdsText(path, text)) return false;
  utf8WriteFile(path, text);
  return true;
}

}  // namespace corvane::util
