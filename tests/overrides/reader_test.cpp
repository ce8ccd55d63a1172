/*
 * Table tests for the overrides reader, where parseOverrides turns a whole text into an Overrides
 * record or an error string. Each row compares a compact summary of the record, or "ERR " plus the
 * error, with the expected text. The row groups cover line handling and keywords, the directives
 * that need a namespace, the value directives, the GIR editing rules and the if/endif conditions.
 * Reading goes line by line and carries the current namespace and a front-first stack of condition
 * flags between handlers; the first error ends the parse. Two plain tests call the handlers and
 * ParserState directly.
 */
#include "overrides/reader.h"

#include <gtest/gtest.h>

#include "overrides/conditions.h"
#include "overrides/type_directives.h"
#include "overrides/value_directives.h"
#include "util/text.h"

using namespace corvane::overrides;
using corvane::gir::AllocationOp;
using corvane::gir::Name;
using corvane::load::Overrides;
using corvane::util::tshow;

namespace {

// An empty name leaves the trailing dot, so "ignore .show" under namespace G shows as "G.".
std::string dotted(const Name& n) { return n.namespace_ + "." + n.name; }

// Any variant other than a named op shows as "?". In the alloc rows a type alone leaves all three
// ops unknown, and a later key on the same line wins (free=X free=Y gives Y). A second alloc-info
// line for the same type is dropped. Every word is split as a pair before any key is checked, so
// "bogus=1 calloc" fails on calloc, not on bogus.
std::string op(const AllocationOp& o) {
  const auto* named = std::get_if<corvane::gir::AllocationOpNamed>(&o);
  return named ? named->function : "?";
}

// The non-empty fields of a record in a compact form, "; " between entries.
std::string summary(const Overrides& o) {
  // Entries follow the field order, not the order of lines in the text, so ignored elements always
  // come before ignored APIs, seals and the rest.
  std::vector<std::string> parts;
  // tshow prints the element set as fromList [...] without duplicates, so "ignore W.x" given twice
  // shows x once.
  for (const auto& [n, elems] : o.ignoredElems) parts.push_back("elems " + dotted(n) + " " + tshow(elems));
  for (const auto& n : o.ignoredAPIs) parts.push_back("api " + dotted(n));
  for (const auto& n : o.sealedStructs) parts.push_back("seal " + dotted(n));
  for (const auto& [n, a] : o.allocInfo)
    parts.push_back("alloc " + dotted(n) + " " + op(a.allocCalloc) + " " + op(a.allocCopy) + " " + op(a.allocFree));
  for (const auto& [k, v] : o.pkgConfigMap) parts.push_back("pkg " + k + "=" + v);
  // Only the last cabal-pkg-version line counts: two lines give "cabal 2.0".
  if (o.cabalPkgVersion) parts.push_back("cabal " + *o.cabalPkgVersion);
  for (const auto& [k, v] : o.nsChooseVersion) parts.push_back("nsver " + k + "=" + v);
  for (const auto& r : o.girFixups) parts.push_back("rule " + tshow(r));
  for (const auto& [k, v] : o.onlineDocsMap) parts.push_back("docs " + k + "=" + v);
  return corvane::util::joinWith("; ", parts);
}

// Gives the summary on success, or "ERR " followed by the parser's error text.
std::string run(const std::string& text) {
  const auto r = parseOverrides(text);
  return r ? summary(r.value()) : "ERR " + r.error();
}

// One table row; the optional third argument names the row in test output.
struct Case {
  Case(std::string text, std::string expected, std::string what = {})
      : text(std::move(text)), expected(std::move(expected)), what(std::move(what)) {}
  std::string text;
  std::string expected;  // summary, or "ERR " and the error text
  std::string what;      // the row's name where the text would print as escapes
  // gtest calls PrintTo to show a parameter. Rows holding non-ASCII text print their given name
  // rather than the escaped text.
  friend void PrintTo(const Case& c, std::ostream* os) { *os << (c.what.empty() ? tshow(c.text) : c.what); }
};

// Each INSTANTIATE_TEST_SUITE_P below feeds one group of rows through ParsesTheText.
class ReaderTable : public ::testing::TestWithParam<Case> {};

// The Lines rows show how a line is read. CRLF endings, leading white space and extra spaces after
// a keyword are accepted. A keyword matches only in its exact case and only when a plain space
// follows it, so a tab or no-break space there fails. A trailing # text stays part of the
// namespace name ("Gtk # note"), a later namespace line replaces an earlier one, a byte order mark
// is not a blank line, and an unknown line is quoted with its ends stripped.
TEST_P(ReaderTable, ParsesTheText) { EXPECT_EQ(run(GetParam().text), GetParam().expected); }

// The namespace is checked before the words, so "ignore a b.c.d" reports the missing namespace.
// After that, "ignore W" marks an API and "ignore W.x" an element, and either side of the dot may
// be empty. Two dots, or two words split at spaces or a no-break space, give this error.
const std::string kIgnoreSyntax = "Ignore syntax is of the form \"ignore API.elem\" with '.elem' optional.\n";

// Lines, comments, keywords and the namespace directive.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReaderTable,
    ::testing::Values(
        Case{"", ""}, Case{"# c\n\n   \n \t# x\n", ""},
        Case{"namespace Gtk\r\nignore Widget\r\n", "api Gtk.Widget"},
        Case{"\tnamespace Gtk\nignore Widget", "api Gtk.Widget"},
        Case{"namespace   Gtk\nseal S", "seal Gtk.S"},
        Case{"namespace Gtk # note\nignore W", "api Gtk # note.W"},
        Case{"namespace A\nnamespace B\nignore W", "api B.W"},
        Case{"namespace", "ERR Could not understand \"namespace\"."},
        Case{"ignore  ", "ERR Could not understand \"ignore\"."},
        Case{" include ", "ERR Could not understand \"include\"."},
        Case{"if", "ERR Could not understand \"if\"."},
        Case{"namespace\tGtk", "ERR Could not understand \"namespace\tGtk\"."},
        Case{"namespace\u00a0Gtk", "ERR Could not understand \"namespace\u00a0Gtk\".",
             "NoBreakSpaceAfterAKeywordIsNotUnderstood"},
        Case{"Namespace Gtk", "ERR Could not understand \"Namespace Gtk\"."},
        Case{"\ufeff", "ERR Could not understand \"\ufeff\".", "ByteOrderMarkIsNoBlankLine"},
        Case{"  what  is\tthis  ", "ERR Could not understand \"what  is\tthis\"."},
        Case{"namespace-version Gtk 4.0", "nsver Gtk=4.0"},
        // The first failure ends the parse: the include after it is never read.
        Case{"namespace N\nignore A\nbogus\ninclude /nonexistent/file", "ERR Could not understand \"bogus\"."}));

// ignore, seal and alloc-info need a namespace, tested before their words.
INSTANTIATE_TEST_SUITE_P(
    TypeDirectives, ReaderTable,
    ::testing::Values(
        Case{"ignore W", "ERR 'ignore' requires a namespace to be defined first."},
        Case{"ignore a b.c.d", "ERR 'ignore' requires a namespace to be defined first."},
        Case{"namespace G\nignore W.x\nignore W.y\nignore W.x", "elems G.W fromList [\"x\",\"y\"]"},
        Case{"namespace G\nignore W.\nignore .show", "elems G. fromList [\"show\"]; elems G.W fromList [\"\"]"},
        Case{"namespace G\nignore W.q.d", ("ERR " + kIgnoreSyntax + "Got \"ignore W.q.d\" instead.")},
        Case{"namespace G\nignore   W x", ("ERR " + kIgnoreSyntax + "Got \"ignore   W x\" instead.")},
        Case{"namespace G\nignore W\u00a0x", ("ERR " + kIgnoreSyntax + "Got \"ignore W\u00a0x\" instead."),
             "IgnoreSplitsWordsAtANoBreakSpace"},
        Case{"namespace G\nignore   W", "api G.W"},
        Case{"seal S T", "ERR 'seal' requires a namespace to be defined first."},
        Case{"namespace N\nseal S\nseal S", "seal N.S"},
        Case{"namespace N\nseal \tS T", "ERR seal syntax is of the form \"seal name\".\nGot \"seal \tS T\" instead."},
        Case{"alloc-info T x", "ERR 'alloc-info' requires a namespace to be defined first."},
        Case{"namespace N\nalloc-info T calloc=A\tcopy=B  free=C", "alloc N.T A B C"},
        Case{"namespace N\nalloc-info T", "alloc N.T ? ? ?"},
        Case{"namespace N\nalloc-info T free=X free=Y copy=-", "alloc N.T ? - Y"},
        Case{"namespace N\nalloc-info calloc=X", "alloc N.calloc=X ? ? ?"},
        Case{"namespace N\nalloc-info T free=X\nalloc-info T copy=Y", "alloc N.T ? ? X"},
        Case{"namespace N\nalloc-info T bogus=1 calloc", "ERR Could not parse \"calloc\"as a \"key=value\" pair."},
        Case{"namespace N\nalloc-info T a=b=c", "ERR Could not parse \"a=b=c\"as a \"key=value\" pair."},
        Case{"namespace N\nalloc-info T copy=x =X", "ERR Unknown alloc op \"\"."},
        Case{"namespace N\nalloc-info T Calloc=X", "ERR Unknown alloc op \"Calloc\"."}));

// pkg-config-name keys on the lower-cased namespace and keeps the first mapping. cabal-pkg-version
// keeps the last value with its quotes. C-docs-url keeps the first url per namespace, matched in
// exact case. namespace-version keeps the first value. A missing or extra word is a syntax error,
// and U+2028 does not split words.
INSTANTIATE_TEST_SUITE_P(
    ValueDirectives, ReaderTable,
    ::testing::Values(
        Case{"pkg-config-name GLib glib-2.0", "pkg glib=glib-2.0"},
        Case{"pkg-config-name GObject\tgobject-2.0\npkg-config-name \u00c4 X", "pkg gobject=gobject-2.0; pkg \u00e4=X",
             "PkgConfigNamesTakeTabsAndLowerCaseNonAsciiNamespaces"},
        Case{"pkg-config-name \u0130X y", "pkg i\u0307x=y", "PkgConfigNameLowerCasesADottedCapitalIToTwoCodePoints"},
        Case{"pkg-config-name Gtk gtk4\npkg-config-name GTK gtk3", "pkg gtk=gtk4"},
        Case{"pkg-config-name GLib",
             "ERR pkg-config-name syntax is of the form\n\t\"pkg-config-name gi-namespace pk-name\"\n"
             "Got \"pkg-config-name GLib\" instead."},
        Case{"pkg-config-name  GLib glib 2.0",
             "ERR pkg-config-name syntax is of the form\n\t\"pkg-config-name gi-namespace pk-name\"\n"
             "Got \"pkg-config-name  GLib glib 2.0\" instead."},
        Case{"pkg-config-name A\u2028B",
             "ERR pkg-config-name syntax is of the form\n\t\"pkg-config-name gi-namespace pk-name\"\n"
             "Got \"pkg-config-name A\u2028B\" instead.",
             "PkgConfigNameDoesNotSplitWordsAtALineSeparator"},
        Case{"cabal-pkg-version   0.26", "cabal 0.26"},
        Case{"cabal-pkg-version 1.0\ncabal-pkg-version 2.0", "cabal 2.0"},
        Case{"cabal-pkg-version \"1.0\"", "cabal \"1.0\""},
        Case{"cabal-pkg-version 1.0 beta",
             "ERR cabal-pkg-version syntax is of the form\n\t\"cabal-pkg-version version\"\n"
             "Got \"cabal-pkg-version 1.0 beta\" instead."},
        Case{"C-docs-url Gtk https://a/\nC-docs-url Gtk https://b/\nC-docs-url gtk https://c",
             "docs Gtk=https://a/; docs gtk=https://c"},
        Case{"C-docs-url  Gtk",
             "ERR C-docs-url syntax of of the form\n\t\"C-docs-url namespace url\"\nGot \"C-docs-url  Gtk\" instead."},
        Case{"C-docs-url Gtk a b",
             "ERR C-docs-url syntax of of the form\n\t\"C-docs-url namespace url\"\n"
             "Got \"C-docs-url Gtk a b\" instead."},
        Case{"namespace-version Gtk abc\nnamespace-version Gtk 4.0", "nsver Gtk=abc"},
        Case{"namespace-version Gtk",
             "ERR namespace-version syntax is of the form\n\t\"namespace-version namespace version\"\n"
             "Got \"namespace-version Gtk\" instead."}));

// GIR editing rules need no namespace and are kept in order, duplicates included. Words split at
// white space only, so a quoted value containing a space counts as two words and fails. A node
// path with two @ in one step and an xml name with an unknown prefix each fail with their own
// message.
INSTANTIATE_TEST_SUITE_P(
    GirDirectives, ReaderTable,
    ::testing::Values(
        Case{"namespace N\nset-attr  @namespace/W@class\tc:type  \"x\"",
             "rule GIRSetAttr ([GIRType \"namespace\",GIRTypedName \"class\" (GIRPlainName \"W\")],Name "
             "{nameLocalName = \"type\", nameNamespace = Just \"http://www.gtk.org/introspection/c/1.0\", "
             "namePrefix = Nothing}) \"\\\"x\\\"\""},
        Case{"delete-node ~^a$\ndelete-node ~^a$",
             "rule GIRDeleteNode [GIRNamed (GIRRegex \"^a$\")]; rule GIRDeleteNode [GIRNamed (GIRRegex \"^a$\")]"},
        Case{"add-node @x doc",
             "rule GIRAddNode [GIRType \"x\"] (Name {nameLocalName = \"doc\", nameNamespace = Nothing, "
             "namePrefix = Nothing})"},
        Case{"delete-attr a glib:name",
             "rule GIRDeleteAttr [GIRNamed (GIRPlainName \"a\")] (Name {nameLocalName = \"name\", nameNamespace = "
             "Just \"http://www.gtk.org/introspection/glib/1.0\", namePrefix = Nothing})"},
        Case{"set-attr a b \"c d\"",
             "ERR set-attr syntax is of the form\n\t\"set-attr nodePath attrName newValue\"\n"
             "Got \"set-attr a b \"c d\"\" instead."},
        Case{"set-attr a\u2028b c",
             "ERR set-attr syntax is of the form\n\t\"set-attr nodePath attrName newValue\"\n"
             "Got \"set-attr a\u2028b c\" instead.",
             "SetAttrDoesNotSplitWordsAtALineSeparator"},
        Case{"delete-node a b",
             "ERR delete-node syntax is of the form\n\t\"delete-node nodePath\"\nGot \"delete-node a b\" instead."},
        Case{"add-node a",
             "ERR add-node syntax is of the form\n\t\"add-node nodePath newName\"\nGot \"add-node a\" instead."},
        Case{"delete-attr  a",
             "ERR delete-attr syntax is of the form\n\t\"delete-attr nodePath attrName\"\n"
             "Got \"delete-attr  a\" instead."},
        Case{"add-node a@b@c x:y", "ERR Could not understand node spec \"a@b@c\"."},
        Case{"delete-attr ok/a@b@c x:y", "ERR Could not understand node spec \"a@b@c\"."},
        Case{"set-attr a x:y v", "ERR Could not understand xml name \"x:y\"."}));

// Conditions that need no pkg-config, and the guard.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ReaderTable,
    ::testing::Values(
        Case{"if linux\nnamespace X\nignore W\nendif", "api X.W"},
        Case{"if osx\nnamespace X\nignore W\nendif", ""},
        Case{"if windows\nset-attr bad\npkg-config-name one\nalloc-info T bad\nseal \tA B\nendif", ""},
        Case{"namespace A\nif osx\nnamespace B\nendif\nignore W", "api A.W"},
        Case{"if osx\nbogus line\nendif", "ERR Could not understand \"bogus line\"."},
        Case{"if osx\nif linux\nnamespace N\nignore W\nendif\nendif\nnamespace M\nseal S", "seal M.S"},
        Case{"if linux\nif osx\nendif\nnamespace N\nseal S\nendif", "seal N.S"},
        Case{"if osx\nif Linux\nendif\nendif", "ERR Unknown condition \"Linux\"."},
        Case{"if linux  extra", "ERR Unknown condition \"linux  extra\"."},
        Case{"if \t linux\nnamespace N\nseal S", "seal N.S"},
        Case{"if   Linux", "ERR Unknown condition \"  Linux\"."},
        Case{"endif", "ERR 'endif' with no matching 'if'."},
        Case{"if linux\nendif\nendif", "ERR 'endif' with no matching 'if'."},
        Case{"endif x", "ERR Unexpected argument to 'endif': \" x\"."},
        Case{"endiff", "ERR Unexpected argument to 'endif': \"f\"."},
        Case{"if osx\nendif\tx", "ERR Unexpected argument to 'endif': \"\tx\"."},
        Case{"if pkg-config-version gtk4 >=",
             "ERR Syntax for `pkg-config-version' is \"pkg op version\", got \"[\"gtk4\",\">=\"]\"."},
        Case{"if pkg-config-version", "ERR Syntax for `pkg-config-version' is \"pkg op version\", got \"[]\"."},
        Case{"if pkg-config-version a b c d",
             "ERR Syntax for `pkg-config-version' is \"pkg op version\", got \"[\"a\",\"b\",\"c\",\"d\"]\"."},
        Case{"if pkg-config-version glib-2.0 >= v4.0", "ERR Could not parse version \"v4.0\"."}));

TEST(Reader, StateThroughHandlers) {
  // The namespace comes first, then the condition flags with the innermost if at the front.
  const ParserState s{"N", {true, false}};
  EXPECT_EQ(tshow(s), "ParserState {currentNS = Just \"N\", flags = [True,False]}");
  EXPECT_EQ(tshow(emptyParserState), "ParserState {currentNS = Nothing, flags = []}");
  // The guard skips a handler under a false entry, whatever it would do.
  const auto skipped = guardActive(parseSeal, "A B", ParserState{std::nullopt, {true, false}});
  ASSERT_TRUE(skipped);
  // The skipped handler returns the default overrides and the state unchanged, even though seal
  // would fail here for lack of a namespace.
  EXPECT_EQ(skipped.value().overrides, corvane::load::defaultOverrides());
  EXPECT_EQ(skipped.value().state, (ParserState{std::nullopt, {true, false}}));
  // if pushes in front, endif pops the front, the namespace stays.
  const auto pushed = parseIf("osx", ParserState{"N", {true}});
  // osx evaluates false here, as the Conditions rows also assume a Linux host, so false goes in
  // front of the existing true.
  EXPECT_EQ(pushed.value().state, (ParserState{"N", {false, true}}));
  // In the Conditions rows every line is still read under a false flag. An unknown line or an
  // unknown nested condition fails there, while known directives with bad words are skipped. endif
  // is matched as a prefix, so "endiff" reports "f" as its argument, and an endif with no flag
  // left fails. The condition is stripped before matching but quoted unstripped in the error.
  // pkg-config-version needs exactly three words and a parsable version.
  EXPECT_EQ(parseEndif("", pushed.value().state).value().state, (ParserState{"N", {true}}));
  EXPECT_EQ(tshow(OSType::Windows), "Windows");
}

TEST(Reader, HandlersCalledDirectlyWithNoWords) {
  // Through the reader the rest always holds a word; called directly, an
  // empty rest still gives a syntax error rather than reading past the words.
  EXPECT_FALSE(parseCabalPkgVersion("", emptyParserState));
  // A lone space strips to nothing, so alloc-info sees no type name.
  EXPECT_FALSE(parseAllocInfo(" ", ParserState{"N", {}}));
  EXPECT_FALSE(parseIgnore("", ParserState{"N", {}}));
  // An empty condition gets the same message as an unknown word, with empty quotes.
  EXPECT_EQ(parseIf("", emptyParserState).error(), "Unknown condition \"\".");
}

}  // namespace
