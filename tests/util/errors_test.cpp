/*
 * Tests of the fatal-error and warning texts, of reading and writing UTF-8 files, and of Deferred
 * values. fatalTextOf runs an action, catches the FatalError it throws and returns its text.
 * terror wraps a message in colour escapes plus an issue-tracker line, while fatal keeps the
 * message bare. The file readers raise fatal errors for invalid UTF-8 and for files that are not
 * regular, and let platform failures through as std::system_error.
 */
#include "util/errors.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <system_error>

#include "util/deferred.h"
#include "util/files.h"
#include "util/project_urls.h"

using namespace corvane::util;

namespace {

// The process id keeps test processes running at the same time from sharing a file.
std::string tempPath(const std::string& name) {
  return ::testing::TempDir() + "corvane_" + std::to_string(::getpid()) + "_" + name;
}

std::string fatalTextOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const FatalError& e) {
    return e.text();
  }
  // Returning an empty text makes the caller's comparison fail as well.
  ADD_FAILURE() << "no fatal error";
  return {};
}

}  // namespace

TEST(Terror, ExactBytes) {
  const std::string expected = std::string("\x1b[1;91mERROR: \x1b[97mboom\x1b[22;94m\nPlease report this at ") +
                               kIssueTracker + "\x1b[0m";
  EXPECT_EQ(fatalTextOf([] { terror("boom"); }), expected);
  // An empty message still gets the full frame.
  EXPECT_EQ(terrorText(""), std::string("\x1b[1;91mERROR: \x1b[97m\x1b[22;94m\nPlease report this at ") +
                                kIssueTracker + "\x1b[0m");
  EXPECT_EQ(fatalTextOf([] { fatal("bare"); }), "bare");
}

TEST(Warning, WithAndWithoutColour) {
  EXPECT_EQ(warningText("careful", false), "careful\n");
  // The coloured form adds a prefix and resets the colour after the newline; the plain form is
  // just the message plus a newline.
  EXPECT_EQ(warningText("careful", true), "\x1b[1;93mWarning: \x1b[97mcareful\n\x1b[0m");
}

TEST(Warning, PlainWhenStderrIsNotATerminal) {
  ::testing::internal::CaptureStderr();
  // Captured stderr is not a terminal, so no escapes appear and embedded newlines stay.
  printWarning("two\nlines");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "two\nlines\n");
}

TEST(Utf8Files, RoundTripAndEdgeCases) {
  const std::string path = tempPath("roundtrip");
  const std::string text = "h\u00E9llo\n\U0001F600 \r\n";
  utf8WriteFile(path, text);
  EXPECT_EQ(utf8ReadFile(path), text);
  utf8WriteFile(path, "");
  EXPECT_EQ(utf8ReadFile(path), "");
  // A lone byte-order mark reads back as U+FEFF; reading does not strip it.
  utf8WriteFile(path, "\xEF\xBB\xBF");
  EXPECT_EQ(utf8ReadFile(path), "\uFEFF");  // the byte-order mark stays
  std::remove(path.c_str());
}

TEST(Utf8Files, InvalidInputIsFatalAndNamesTheFile) {
  const std::string path = tempPath("bad");
  // Each value is a different kind of invalid UTF-8, the last one cut off at the end of the file.
  // The error names the path.
  for (const std::string bytes : {"\xFF", "ab\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "ok\xE2\x82"}) {
    utf8WriteFile(path, bytes);
    const std::string text = fatalTextOf([&] { utf8ReadFile(path); });
    EXPECT_NE(text.find("ERROR: \x1b[97mInput file \"" + path + "\" seems not to be valid UTF-8. Error was:\n"),
              std::string::npos)
        << text;
  }
  std::remove(path.c_str());
}

TEST(Utf8Files, PlatformErrorsPropagate) {
  EXPECT_THROW(utf8ReadFile(tempPath("missing")), std::system_error);
  // A directory raises a platform error, not the regular-file fatal error.
  EXPECT_THROW(utf8ReadFile("/"), std::system_error);
  EXPECT_THROW(utf8WriteFile("/nonexistent-dir/x", "a"), std::system_error);
}

TEST(Utf8Files, OnlyRegularFilesAreRead) {
  // A FIFO without a writer would block the open, /dev/zero never ends.
  const std::string fifo = tempPath("fifo");
  std::remove(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    EXPECT_EQ(fatalTextOf([&] { utf8ReadFile(path); }), "Input file \"" + path + "\" is not a regular file.");
    // readFileBytes refuses the same files before reading.
    EXPECT_EQ(fatalTextOf([&] { readFileBytes(path); }), "Input file \"" + path + "\" is not a regular file.");
  }
  std::remove(fifo.c_str());
}

TEST(Deferred, ReadingBeforeCompletionIsFatal) {
  // A pending value holds its message, and both get and tshow raise it as fatal; a completed one
  // shows its number.
  const auto d = Deferred<int64_t>::pending("[size] unfixed struct X");
  EXPECT_EQ(fatalTextOf([&] { (void)d.get(); }), "[size] unfixed struct X");
  EXPECT_EQ(fatalTextOf([&] { (void)tshow(d); }), "[size] unfixed struct X");
  EXPECT_EQ(tshow(Deferred<int64_t>(8)), "8");
}
