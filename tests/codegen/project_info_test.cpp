/*
 * Pins licenseText to a fixed size, SHA-256 digest and line layout. It checks that a package name
 * is inserted verbatim in exactly six places, and that packageIndexPage appends the package path
 * to packageIndexSite.
 */
#include "codegen/project_info.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "codegen/code.h"

namespace corvane::codegen {
namespace {

std::string sha256(const std::string& text) {
  // g_compute_checksum_for_data returns a newly allocated hex string, so it is copied into a
  // std::string before g_free releases it.
  gchar* digest = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(text.data()),
                                               text.size());
  std::string hex(digest);
  g_free(digest);
  return hex;
}

TEST(LicenseText, EmptyNameGivesTheFixedText) {
  const std::string text = licenseText("");
  // Size and digest together make any change to the text's bytes fail this test.
  EXPECT_EQ(text.size(), 25083u);
  EXPECT_EQ(sha256(text), "f25f6b756ff1409c821cf18527fe74f96e3eda48180d606c60706799e7645673");
  EXPECT_TRUE(text.starts_with("The  library and included works"));
  EXPECT_TRUE(text.ends_with("DAMAGES.\n"));

  const std::vector<std::string> lines = textLines(text);
  ASSERT_EQ(lines.size(), 470u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 470);
  EXPECT_EQ(lines[12], std::string(76, '-'));
  EXPECT_EQ(lines[14], std::string(18, ' ') + "GNU LESSER GENERAL PUBLIC LICENSE");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), ""), 66);
  // The eight form feeds each sit alone on a line, since the line count of "\f" matches the count
  // of the character.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "\f"), 8);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 8);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& l) { return l.ends_with(' '); }));
}

TEST(LicenseText, TheNameFillsSixPlacesUnchanged) {
  const std::string text = licenseText("Gtk");
  // "Gtk" in six places adds 6 × 3 = 18 bytes: 25083 + 18 = 25101.
  EXPECT_EQ(text.size(), 25101u);
  const std::vector<std::string> lines = textLines(text);
  EXPECT_EQ(lines[0].size(), 70u);
  EXPECT_EQ(lines[9], "version of Gtk, then the changes to Gtk must be provided under the");

  // Only the six places differ: taking the name out gives the empty name's text.
  const std::string name = " Zé\nq ";
  std::string withName = licenseText(name);
  EXPECT_EQ(textLines(withName).size(), 476u);
  int places = 0;
  // Each found occurrence is erased; six erasures leaving exactly the empty name's text show the
  // name appears nowhere else.
  for (size_t at; (at = withName.find(name)) != std::string::npos; ++places) withName.erase(at, name.size());
  EXPECT_EQ(places, 6);
  EXPECT_EQ(withName, licenseText(""));
}

TEST(PackageIndexPage, SiteThenPackagePath) {
  EXPECT_EQ(packageIndexPage("newpkg"), "https://hackage.haskell.org/package/newpkg");
  // The site has no trailing slash, so joining it with the package path gives no doubled slash.
  EXPECT_FALSE(std::string(packageIndexSite).ends_with("/"));
}

}  // namespace
}  // namespace corvane::codegen
