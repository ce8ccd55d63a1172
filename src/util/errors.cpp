/*
 * Builds and raises the error and warning texts: fatal and terror both throw FatalError carrying
 * the call site, terror first wrapping the message through terrorText. Warnings go to standard
 * error in colour only when it is a terminal whose TERM is set, non-empty and not "dumb".
 */
#include "util/errors.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "util/project_urls.h"

namespace corvane::util {
namespace {

// ECMA-48 Select Graphic Rendition with the given parameters.
std::string sgr(const char* params) { return std::string("\x1b[") + params + "m"; }

}  // namespace

void fatal(std::string text, SourceLocation where) { throw FatalError(std::move(text), where); }

std::string terrorText(std::string_view message) {
  std::string text = sgr("1;91") + "ERROR: " + sgr("97");
  text += message;
  text += sgr("22;94") + "\nPlease report this at " + kIssueTracker + sgr("0");
  return text;
}

void terror(std::string_view message, SourceLocation where) {
  throw FatalError(terrorText(message), where);
}

std::string warningText(std::string_view message, bool colour) {
  // Without colour there is no "Warning: " prefix, only the message and a line feed.
  if (!colour) return std::string(message) + "\n";
  return sgr("1;93") + "Warning: " + sgr("97") + std::string(message) + "\n" + sgr("0");
}

bool stderrSupportsColour() {
  if (!isatty(STDERR_FILENO)) return false;
  const char* term = std::getenv("TERM");
  return term && *term && std::strcmp(term, "dumb") != 0;
}

void printWarning(std::string_view message) {
  const bool colour = stderrSupportsColour();
  const std::string text = warningText(message, colour);
  std::fwrite(text.data(), 1, text.size(), stderr);
  if (colour) std::fflush(stderr);
}

}  // namespace corvane::util
