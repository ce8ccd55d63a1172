// The fatal-error path and warnings. A FatalError ends the run: library code
// never catches it; the command prints its text and exits with status 1.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace corvane::util {

class FatalError {
 public:
  FatalError(std::string text, std::source_location where)
      : text_(std::move(text)), where_(where) {}
  const std::string& text() const { return text_; }
  // The site that raised the error, for debugging.
  const std::source_location& where() const { return where_; }

 private:
  std::string text_;
  std::source_location where_;
};

// Ends the run with a bare message.
[[noreturn]] void fatal(std::string text, std::source_location where = std::source_location::current());

// The text that terror raises: "ERROR: ", the message and a request to report
// the problem, with colour codes always embedded.
std::string terrorText(std::string_view message);

// Ends the run with an internal error (terrorText of the message).
[[noreturn]] void terror(std::string_view message,
                         std::source_location where = std::source_location::current());

// Writes a warning to standard error: in colour with a "Warning: " prefix
// when the stream supports colour, otherwise the bare message on its own line.
void printWarning(std::string_view message);

// The two forms of a warning, for the stream's two capabilities.
std::string warningText(std::string_view message, bool colour);

bool stderrSupportsColour();

}  // namespace corvane::util
