/*
 * Checks the small helpers that produce Haddock syntax. They escape text, pick a documentation
 * base URL per namespace, join link targets onto it, write identifier and module hyperlinks, and
 * qualify names with a namespace. Each test pins exact strings, including empty input and
 * case-sensitive scheme checks.
 */
#include "doc/haddock_syntax.h"

#include <gtest/gtest.h>

namespace corvane::doc {
namespace {

using namespace codegen;

TEST(EscapeHaddock, SevenCharactersOnly) {
  EXPECT_EQ(escapeHaddock(""), "");
  // Slash and apostrophe each get a backslash.
  EXPECT_EQ(escapeHaddock("a/b it's"), "a\\/b it\\'s");
  EXPECT_EQ(escapeHaddock("\\`\"@<"), "\\\\\\`\\\"\\@\\<");
  // Markdown-like characters and non-ASCII text pass through unchanged.
  EXPECT_EQ(escapeHaddock("> * _ # [ ] é"), "> * _ # [ ] é");
}

TEST(DocBaseURL, OverrideEntryElseDefaultHostWithLowerCasedNamespace) {
  const std::map<std::string, std::string> docs = {{"Gtk", "https://docs.example/gtk4/"}, {"gdkpixbuf", "x"}};
  EXPECT_EQ(docBaseURL(docs, "Gtk"), "https://docs.example/gtk4/");
  // The lookup uses the exact namespace, so the key gdkpixbuf misses GdkPixbuf. The default prefix
  // is then followed by the lower-cased namespace and /stable, with no trailing slash.
  EXPECT_EQ(docBaseURL(docs, "GdkPixbuf"), std::string(kDefaultDocsPrefix) + "gdkpixbuf/stable");
  // Because the prefix ends with a slash, appending the namespace adds no second separator.
  EXPECT_TRUE(kDefaultDocsPrefix.starts_with("http://") && kDefaultDocsPrefix.ends_with("/"));
}

TEST(ResolveDocURL, AbsoluteTargetsStayRelativeOnesJoinWithOneSlash) {
  struct Case {
    const char* target;
    const char* base;
    const char* resolved;
  };
  const Case cases[] = {
      {"http://a/b", "https://base", "http://a/b"},
      {"https://a/b", "https://base", "https://a/b"},
      {"HTTP://a", "B", "B/HTTP://a"},
      {"http:", "B", "B/http:"},
      {"x.png", "https://base/", "https://base/x.png"},
      {"x.png", "https://base", "https://base/x.png"},
      {"/x.png", "https://base", "https://base//x.png"},
      {"", "B", "B/"},
      {"", "B/", "B/"},
      {"t", "", "/t"},
  };
  for (const Case& c : cases) EXPECT_EQ(resolveDocURL(c.target, c.base), c.resolved) << c.target << " on " << c.base;
}

TEST(FormatHyperlink, EachForm) {
  EXPECT_EQ(formatHyperlink(ValueIdentifier{"fooBar"}), "'fooBar'");
  EXPECT_EQ(formatHyperlink(TypeIdentifier{"Widget"}), "t'Widget'");
  EXPECT_EQ(formatHyperlink(ModuleLink{"GI.Gtk"}), "\"GI.Gtk\"");
  // Without a label the anchor joins the quoted module after #. Any label, even an empty one,
  // switches to the [label](...) form.
  EXPECT_EQ(formatHyperlink(ModuleLinkWithAnchor{std::nullopt, "GI.Gtk", "g:signal:x"}), "\"GI.Gtk#g:signal:x\"");
  EXPECT_EQ(formatHyperlink(ModuleLinkWithAnchor{"l", "M", "a"}), "[l](\"M#a\")");
  EXPECT_EQ(formatHyperlink(ModuleLinkWithAnchor{"", "M", "a"}), "[](\"M#a\")");
}

TEST(QualifiedDocName, RelativeTakesTheCurrentNamespace) {
  EXPECT_EQ(qualifiedDocName(RelativeName{"init"}, "Gdk"), "Gdk.init");
  EXPECT_EQ(qualifiedDocName(AbsoluteName{"Gtk", "init"}, "Gdk"), "Gtk.init");
}

}  // namespace
}  // namespace corvane::doc
