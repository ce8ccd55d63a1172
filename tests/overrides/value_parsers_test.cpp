/*
 * Table tests for the small parsers the overrides reader builds on: word splitting and stripping,
 * xml attribute names with a namespace prefix, slash-separated node paths, and the key=value pairs
 * of alloc-info with the ops they set. Each parser returns either a value or an error string. The
 * tables check both the value, shown through tshow where it is structured, and the exact error
 * text.
 */
#include <gtest/gtest.h>

#include "gir/gir_xml.h"
#include "overrides/alloc_ops.h"
#include "overrides/node_paths.h"
#include "overrides/words.h"

using namespace corvane::overrides;
using corvane::gir::GIRXMLNamespace;
using corvane::gir::girNamespace;
using corvane::util::tshow;

namespace {

TEST(Words, SplitAndStripUseTheOneWhiteSpaceClass) {
  // Tab, no-break space, U+3000 separate; U+2028, U+0085 and U+200B do not.
  EXPECT_EQ(splitWords("  a\tb\u00a0c\u3000d  "), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(splitWords("a\u2028b\u0085c\u200bd \"e f\""),
            (std::vector<std::string>{"a\u2028b\u0085c\u200bd", "\"e", "f\""}));
  EXPECT_TRUE(splitWords(" \t ").empty());
  // Stripping uses the same class: no-break space, CR, LF and tab are removed, while a byte order
  // mark stays.
  EXPECT_EQ(stripWhiteSpace("\u00a0 x y\r\n\t"), "x y");
  EXPECT_EQ(stripWhiteSpace("\ufeffx"), "\ufeffx");
  EXPECT_EQ(stripWhiteSpace("  "), "");
}

TEST(XmlNames, Table) {
  struct Case {
    const char* word;
    const char* local;  // nullptr: the parse fails
    std::optional<GIRXMLNamespace> ns;
  };
  // Only the lower-case prefixes c, glib and core are known. An empty, unknown or upper-case
  // prefix fails, and so does a second colon. A word without a colon is taken whole as the local
  // name, with no namespace.
  const Case cases[] = {
      {"type", "type", std::nullopt},
      {"a~b@c/d", "a~b@c/d", std::nullopt},
      {"", "", std::nullopt},
      {"c:type", "type", GIRXMLNamespace::CGIRNS},
      {"glib:get-type", "get-type", GIRXMLNamespace::GLibGIRNS},
      {"core:name", "name", GIRXMLNamespace::CoreGIRNS},
      {"c:", "", GIRXMLNamespace::CGIRNS},
      {"C:type", nullptr, std::nullopt},
      {":type", nullptr, std::nullopt},
      {"c:a:b", nullptr, std::nullopt},
      {"x:type", nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto r = xmlNameFromText(c.word);
    if (!c.local) {
      ASSERT_FALSE(r) << c.word;
      EXPECT_EQ(r.error(), std::string("Could not understand xml name \"") + c.word + "\".");
      continue;
    }
    ASSERT_TRUE(r) << c.word;
    EXPECT_EQ(r.value().localName, c.local);
    EXPECT_EQ(r.value().namespace_, c.ns ? std::optional(girNamespace(*c.ns)) : std::nullopt) << c.word;
    // The prefix is never kept; only the namespace from girNamespace is.
    EXPECT_EQ(r.value().prefix, std::nullopt);
  }
}

TEST(NodePaths, Table) {
  struct Case {
    const char* word;
    const char* shown;  // tshow of the path, or the error text
  };
  // A leading ~ marks a regex, and only one ~ is consumed. @ splits a type from a name, and text
  // after the @ is never a regex. / separates steps, and empty steps stay as empty plain names. A
  // step with two @ fails.
  const Case cases[] = {
      {"Foo", "[GIRNamed (GIRPlainName \"Foo\")]"},
      {"~", "[GIRNamed (GIRRegex \"\")]"},
      {"~~x", "[GIRNamed (GIRRegex \"~x\")]"},
      {"a~", "[GIRNamed (GIRPlainName \"a~\")]"},
      {"@", "[GIRType \"\"]"},
      {"@class", "[GIRType \"class\"]"},
      {"Foo@", "[GIRTypedName \"\" (GIRPlainName \"Foo\")]"},
      {"~^get@~m", "[GIRTypedName \"~m\" (GIRRegex \"^get\")]"},
      {"", "[GIRNamed (GIRPlainName \"\")]"},
      {"/a//", "[GIRNamed (GIRPlainName \"\"),GIRNamed (GIRPlainName \"a\"),GIRNamed (GIRPlainName \"\"),"
               "GIRNamed (GIRPlainName \"\")]"},
      {"@namespace/Widget@class/c:x",
       "[GIRType \"namespace\",GIRTypedName \"class\" (GIRPlainName \"Widget\"),GIRNamed (GIRPlainName \"c:x\")]"},
      {"ok/a@b@c/d@e@f", "Could not understand node spec \"a@b@c\"."},
  };
  for (const Case& c : cases) {
    const auto r = nodePathFromText(c.word);
    EXPECT_EQ(r ? tshow(r.value()) : r.error(), c.shown) << c.word;
  }
}

TEST(AllocOps, SplitKeyValue) {
  // The text splits at its single =, and spaces on either side are kept.
  EXPECT_EQ(splitKeyValue("copy=g_x_copy").value(), std::make_pair(std::string("copy"), std::string("g_x_copy")));
  EXPECT_EQ(splitKeyValue("=").value(), std::make_pair(std::string(), std::string()));
  EXPECT_EQ(splitKeyValue("a b=c d").value(), std::make_pair(std::string("a b"), std::string("c d")));
  for (const char* bad : {"", "copy", "a=b=c"})
    EXPECT_EQ(splitKeyValue(bad).error(), std::string("Could not parse \"") + bad + "\"as a \"key=value\" pair.");
}

TEST(AllocOps, AllocOpFromPair) {
  // All three ops start unknown and each pair sets one of them. The later copy overwrites c1, and
  // an empty function name is kept as given.
  corvane::gir::AllocationInfo info = corvane::gir::unknownAllocationInfo();
  info = allocOpFromPair(info, {"copy", "c1"}).value();
  info = allocOpFromPair(info, {"free", ""}).value();
  info = allocOpFromPair(info, {"copy", "c2"}).value();
  EXPECT_EQ(tshow(info),
            "AllocationInfo {allocCalloc = AllocationOpUnknown, allocCopy = AllocationOp \"c2\", "
            "allocFree = AllocationOp \"\"}");
  // Keys match in exact case, and an empty key is unknown.
  EXPECT_EQ(allocOpFromPair(info, {"Calloc", "x"}).error(), "Unknown alloc op \"Calloc\".");
  EXPECT_EQ(allocOpFromPair(info, {"", "x"}).error(), "Unknown alloc op \"\".");
}

}  // namespace
