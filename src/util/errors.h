// The fatal-error path and warnings. A FatalError ends the run: library code
// never catches it; the command prints its text and exits with status 1.
#pragma once

#include <string>
#include <string_view>
#include <version>
#if __has_include(<source_location>)
#include <source_location>
#endif

namespace corvane::util {

#ifdef __cpp_lib_source_location
using SourceLocation = std::source_location;
#else
// libstdc++ offers std::source_location only to compilers with
// __builtin_source_location; Clang 14 (the fuzz build's) has the older
// builtins, which give the same file, line and function.
class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                          const char* function = __builtin_FUNCTION()) {
    SourceLocation l;
    l.file_ = file;
    l.line_ = line;
    l.function_ = function;
    return l;
  }
  constexpr const char* file_name() const { return file_; }
  constexpr unsigned line() const { return line_; }
  constexpr unsigned column() const { return 0; }
  constexpr const char* function_name() const { return function_; }

 private:
  const char* file_ = "";
  unsigned line_ = 0;
  const char* function_ = "";
};
#endif

class FatalError {
 public:
  FatalError(std::string text, SourceLocation where)
      : text_(std::move(text)), where_(where) {}
  const std::string& text() const { return text_; }
  // The site that raised the error, for debugging.
  const SourceLocation& where() const { return where_; }

 private:
  std::string text_;
  SourceLocation where_;
};

// Ends the run with a bare message.
[[noreturn]] void fatal(std::string text, SourceLocation where = SourceLocation::current());

// The text that terror raises: "ERROR: ", the message and a request to report
// the problem, with colour codes always embedded.
std::string terrorText(std::string_view message);

// Ends the run with an internal error (terrorText of the message).
[[noreturn]] void terror(std::string_view message,
                         SourceLocation where = SourceLocation::current());

// Writes a warning to standard error: in colour with a "Warning: " prefix
// when the stream supports colour, otherwise the bare message on its own line.
void printWarning(std::string_view message);

// The two forms of a warning, for the stream's two capabilities.
std::string warningText(std::string_view message, bool colour);

bool stderrSupportsColour();

}  // namespace corvane::util
