/*
 * Tests the exchange files of the setup step. readTaggedOverrides reads a file of alternating
 * netstrings, a tag and then its text, into pairs, and stops the run with a message naming the
 * file and the first fault. writeNameList writes names each followed by a NUL.
 */
#include "setup/exchange.h"

#include <gtest/gtest.h>

#include "setup_fixture.h"
#include "util/files.h"

namespace corvane::setup {
namespace {

namespace fs = std::filesystem;
using setup_testing::fatalText;

// Writes the bytes to a file named "tagged" in a scratch directory per case name, and returns its
// path.
std::string fileWith(const std::string& name, const std::string& bytes) {
  const std::string path = (setup_testing::scratch("exchange", name) / "tagged").string();
  util::utf8WriteFile(path, bytes);
  return path;
}

TEST(ReadTaggedOverrides, TagThenTextForEach) {
  // Lengths count bytes; texts may hold line feeds, NULs, commas and colons.
  const std::string text = "namespace GModule\nignore Module\n";
  // sizeof counts the literal's closing NUL, hence the minus 1. The comma closes the first text. A
  // 4-byte tag follows, a two-byte character plus ":,", then a 6-byte text holding a NUL, a comma,
  // a colon and a line feed.
  const char rest[] = ",4:\xC3\xBC:,,6:a\0b,:\n,";
  const std::string path =
      fileWith("good", "5:first," + std::to_string(text.size()) + ":" + text + std::string(rest, sizeof rest - 1));
  EXPECT_EQ(readTaggedOverrides(path),
            (std::vector<TaggedOverride>{{"first", text}, {"\xC3\xBC:,", std::string("a\0b,:\n", 6)}}));
  // An empty file gives no pairs rather than an error.
  EXPECT_EQ(readTaggedOverrides(fileWith("empty", "")), std::vector<TaggedOverride>{});
}

TEST(ReadTaggedOverrides, AFileOfAnotherFormEndsTheRunNamingIt) {
  // Each offset is where the faulty netstring starts. "1:a," ends at byte 4 with no text after the
  // tag. "5:abc,0:," reads five bytes and then finds ":" where the comma should be. An overlong
  // length is reported as longer than the file, not as a number error.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1:a,", "at byte 4: expected the text's length and \":\""},
      {"3:abc", "at byte 0: the tag does not end with \",\" after its length"},
      {"3:abc;0:,", "at byte 0: the tag does not end with \",\" after its length"},
      {"5:abc,0:,", "at byte 0: the tag does not end with \",\" after its length"},
      {"x:a,0:,", "at byte 0: expected the tag's length and \":\""},
      {":,0:,", "at byte 0: expected the tag's length and \":\""},
      {"1:a,99999999999999999999999:", "at byte 4: the text is longer than the file"},
      {"2:\xFF\xFE,0:,", "at byte 0: the tag is not UTF-8: "},
  };
  for (const auto& [bytes, why] : cases) {
    const std::string path = fileWith("bad", bytes);
    const std::string text = fatalText([&] { readTaggedOverrides(path); });
    EXPECT_TRUE(text.starts_with("The tagged overrides file \"" + path + "\" is malformed " + why)) << text;
    EXPECT_TRUE(text.ends_with(" (a tag and a text are each a netstring: LENGTH:BYTES,).")) << text;
  }
}

TEST(WriteNameList, EachNameFollowedByANul) {
  const std::string path = (setup_testing::scratch("exchange", "names") / "list").string();
  writeNameList(path, std::vector<std::string>{"GI.GLib.Config", "GI.GLib"});
  // 14 name bytes plus a NUL, then 7 plus a NUL, make 23 bytes. An empty set leaves an empty file.
  EXPECT_EQ(util::readFileBytes(path), std::string("GI.GLib.Config\0GI.GLib\0", 23));
  writeNameList(path, std::set<std::string>{});
  EXPECT_EQ(util::readFileBytes(path), "");
}

}  // namespace
}  // namespace corvane::setup
