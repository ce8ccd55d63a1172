/*
 * Tests for runProcess. They check that standard output, standard error and the exit status come
 * back separately, and that arguments reach the program with no shell in between. They also check
 * that the child gets an empty standard input, that large output on both pipes is drained, that a
 * death by signal is reported, and that a program that cannot start raises std::system_error.
 */
#include "util/process.h"

#include <gtest/gtest.h>

#include <system_error>

namespace corvane::util {
namespace {

TEST(ProcessTest, CapturesOutputErrorAndStatus) {
  const ProcessResult r = runProcess("sh", {"-c", "printf 'out\\n'; printf 'err' >&2; exit 3"});
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_FALSE(r.succeeded());
  EXPECT_EQ(r.standardOutput, "out\n");
  EXPECT_EQ(r.standardError, "err");
}

TEST(ProcessTest, PassesArgumentsWithoutAShell) {
  // $HOME and the quotes come back unchanged, so no expansion or quote removal happened, and the
  // empty argument still prints a lone bar.
  const ProcessResult r = runProcess("printf", {"%s|", "a b", "$HOME", "'q'", ""});
  EXPECT_TRUE(r.succeeded());
  EXPECT_EQ(r.standardOutput, "a b|$HOME|'q'||");
}

TEST(ProcessTest, StandardInputIsEmpty) {
  // An immediate, empty, successful result shows that cat sees end of file on its input.
  const ProcessResult r = runProcess("cat", {});
  EXPECT_TRUE(r.succeeded());
  EXPECT_EQ(r.standardOutput, "");
}

TEST(ProcessTest, LargeOutputOnBothStreamsDoesNotDeadlock) {
  // Several megabytes to standard error first, far beyond a pipe's buffer.
  const ProcessResult r = runProcess(
      "sh", {"-c", "head -c 4000000 /dev/zero >&2; head -c 3000000 /dev/zero; head -c 1000 /dev/zero >&2"});
  EXPECT_TRUE(r.succeeded());
  EXPECT_EQ(r.standardOutput.size(), 3000000u);
  // The 4000000 bytes written before standard output plus the 1000 written after it.
  EXPECT_EQ(r.standardError.size(), 4001000u);
}

TEST(ProcessTest, KilledBySignal) {
  const ProcessResult r = runProcess("sh", {"-c", "kill -9 $$"});
  EXPECT_FALSE(r.exited);
  // When exited is false, exitCode holds the signal number, here 9 from kill -9.
  EXPECT_EQ(r.exitCode, 9);
  EXPECT_FALSE(r.succeeded());
}

TEST(ProcessTest, MissingProgramRaisesSystemError) {
  try {
    runProcess("corvane-no-such-program", {"x"});
    FAIL() << "expected std::system_error";
  } catch (const std::system_error& e) {
    EXPECT_NE(std::string(e.what()).find("corvane-no-such-program"), std::string::npos);
  }
  EXPECT_THROW(runProcess("/nonexistent/dir/prog", {}), std::system_error);
}

}  // namespace
}  // namespace corvane::util
