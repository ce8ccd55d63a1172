// Runs a program without a shell and captures what it writes.
#pragma once

#include <string>
#include <vector>

namespace corvane::util {

struct ProcessResult {
  bool exited = false;  // ended by exit(), not by a signal
  int exitCode = 0;     // when exited: the exit status; otherwise the signal number
  std::string standardOutput;
  std::string standardError;

  bool succeeded() const { return exited && exitCode == 0; }
};

// Starts `program` (looked up on PATH when it contains no "/") with the given
// arguments, the caller's working directory and environment, and an empty
// standard input. Standard output and standard error are read together until
// both end, so a child that fills one pipe never blocks on it; then the call
// waits for the child. A program that cannot be started raises
// std::system_error naming it.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace corvane::util
