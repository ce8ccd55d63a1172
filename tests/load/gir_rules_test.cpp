/*
 * Tests applyGIRRules, which edits a parsed GIR document with rules addressed by paths of node
 * specs. A path step may be an element type, a plain name, a regular expression or a typed name.
 * parse() wraps each fragment in a repository root that declares the c prefix, so a path's first
 * step matches the root's children. A table of cases applies rule lists and compares the resulting
 * root with an expected document. Further tests check that unchanged subtrees are shared, the
 * single-node form's result, regular-expression error texts, character-wise matching and the
 * textual form of rules.
 */
#include "load/gir_rules.h"

#include <gtest/gtest.h>

#include "gir/gir_xml.h"
#include "util/errors.h"

using namespace corvane::load;
using corvane::gir::Document;
using corvane::gir::ElementPtr;
using corvane::gir::GIRXMLNamespace;
using corvane::gir::xmlLocalName;
using corvane::gir::xmlNSName;
using corvane::util::tshow;

namespace {

// The fragments become the root's children, and the c prefix lets fragments and expectations write
// c: names without declaring it.
Document parse(const std::string& body) {
  const std::string text = "<repository xmlns:c='http://www.gtk.org/introspection/c/1.0'>" +
                           body + "</repository>";
  auto doc = corvane::gir::parseXml(text, "rules.gir");
  EXPECT_TRUE(doc.ok()) << doc.error();
  return doc.value();
}

GIRNodeSpec type(const std::string& t) { return GIRType{t}; }
GIRNodeSpec named(const std::string& n) { return GIRNamed{GIRPlainName{n}}; }
GIRNodeSpec regex(const std::string& p) { return GIRNamed{GIRRegex{p}}; }
// The attribute name has only a local name, with no XML namespace.
GIRRule setAttr(GIRPath path, const std::string& attr, const std::string& value) {
  return GIRSetAttr{{std::move(path), xmlLocalName(attr)}, value};
}

// One table row: a description, the rules, the input fragment and the expected fragment; PrintTo
// shows only the description in test output.
struct Case {
  const char* what;
  std::vector<GIRRule> rules;
  const char* input;
  const char* expected;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }
};

class GIRRulesTable : public ::testing::TestWithParam<Case> {};

TEST_P(GIRRulesTable, EditsTheDocument) {
  const Case& c = GetParam();
  const Document out = applyGIRRules(c.rules, parse(c.input));
  // On a mismatch, the message shows the description and the textual form of the edited root.
  EXPECT_EQ(*out.root, *parse(c.expected).root) << c.what << "\n" << tshow(*out.root);
}

// The rules in a list act on each root child in list order. In the "name set by one rule" case,
// the first rule looks for "later" before the second rule has set it. As a result, only the third
// rule's attribute appears.
INSTANTIATE_TEST_SUITE_P(
    Rules, GIRRulesTable,
    ::testing::Values(
        Case{"one type step selects only the root's children of that name",
             {setAttr({type("namespace")}, "x", "1")},
             "<namespace name='N'><namespace/></namespace><include/>",
             "<namespace name='N' x='1'><namespace/></namespace><include/>"},
        Case{"a named middle step matches any element kind; every match is followed",
             {GIRDeleteAttr{{type("namespace"), named("Foo"), type("method")}, xmlLocalName("a")}},
             "<namespace><record name='Foo'><method a='1'/><method a='2'/><field a='3'/></record>"
             "<class name='Foo'><method a='4'/></class><class name='Bar'><method a='5'/></class></namespace>",
             "<namespace><record name='Foo'><method/><method/><field a='3'/></record>"
             "<class name='Foo'><method/></class><class name='Bar'><method a='5'/></class></namespace>"},
        Case{"an anchored pattern matches whole names, an unanchored one any containing name",
             {setAttr({type("ns"), regex("^get$")}, "whole", "y"), setAttr({type("ns"), regex("get")}, "part", "y")},
             "<ns><f name='get'/><f name='get_x'/><f name='set'/><f/></ns>",
             "<ns><f name='get' whole='y' part='y'/><f name='get_x' part='y'/><f name='set'/><f/></ns>"},
        Case{"typed name needs both the local name and the name",
             {GIRDeleteNode{{type("ns"), GIRTypedName{"class", GIRPlainName{"A"}}}}},
             "<ns><class name='A'/><record name='A'/><class name='B'/></ns>",
             "<ns><record name='A'/><class name='B'/></ns>"},
        Case{"add-node appends only when no child has that local name",
             {GIRAddNode{{type("ns"), type("f")}, xmlLocalName("doc")}},
             "<ns><f><x/></f><f><c:doc/></f></ns>",
             "<ns><f><x/><doc/></f><f><c:doc/></f></ns>"},
        Case{"deleting a root child stops its rules; the next child gets them all",
             {GIRDeleteNode{{named("gone")}}, setAttr({type("a")}, "s", "1")},
             "<a name='gone'/><a name='kept'/>",
             "<a name='kept' s='1'/>"},
        Case{"set replaces, delete of a missing attribute changes nothing",
             {setAttr({type("a")}, "v", "new"), GIRDeleteAttr{{type("a")}, xmlLocalName("w")}},
             "<a v='old'/>",
             "<a v='new'/>"},
        Case{"a name set by one rule is seen by later rules only",
             {setAttr({named("later")}, "early", "1"), setAttr({type("a")}, "name", "later"),
              setAttr({named("later")}, "late", "1")},
             "<a/>",
             "<a name='later' late='1'/>"},
        Case{"text and comments stay in place",
             {GIRDeleteNode{{type("ns"), type("x")}}, GIRAddNode{{type("ns")}, xmlLocalName("y")}},
             "<ns>t1<!--c--><x/>t2</ns>",
             "<ns>t1<!--c-->t2<y/></ns>"},
        Case{"an empty path selects nothing",
             {GIRDeleteNode{{}}, setAttr({}, "a", "b")},
             "<ns/>",
             "<ns/>"},
        Case{"attributes are matched by namespace URI, whatever the prefix",
             {GIRSetAttr{{{type("ns")}, xmlNSName(GIRXMLNamespace::CGIRNS, "type")}, "T"}},
             "<ns xmlns:cc='http://www.gtk.org/introspection/c/1.0' cc:type='old'/>",
             "<ns c:type='T'/>"}));

// Setting an attribute on f rebuilds ns, so its pointer differs. ns's untouched child keep and the
// other root child other are expected to be the same pointers as in the input.
TEST(GIRRules, UnchangedSubtreesAreShared) {
  const Document in = parse("<ns><keep><deep/></keep><f name='x'/></ns><other/>");
  const Document out = applyGIRRules({setAttr({type("ns"), named("x")}, "a", "1")}, in);
  const ElementPtr inNs = std::get<ElementPtr>(in.root->nodes[0]);
  const ElementPtr outNs = std::get<ElementPtr>(out.root->nodes[0]);
  EXPECT_NE(inNs, outNs);
  EXPECT_EQ(std::get<ElementPtr>(inNs->nodes[0]), std::get<ElementPtr>(outNs->nodes[0]));
  EXPECT_EQ(std::get<ElementPtr>(in.root->nodes[1]), std::get<ElementPtr>(out.root->nodes[1]));
}

// The form that takes one node gives false when the node is deleted and true when it stays.
TEST(GIRRules, SingleNodeFormReportsDeletion) {
  const Document d = parse("<a name='x'/>");
  EXPECT_FALSE(applyGIRRules({GIRDeleteNode{{named("x")}}}, d.root->nodes[0]));
  EXPECT_TRUE(applyGIRRules({GIRDeleteNode{{named("y")}}}, d.root->nodes[0]));
}

// The text of the fatal error that applying the rules raises.
std::string failure(const std::vector<GIRRule>& rules, const std::string& input) {
  try {
    applyGIRRules(rules, parse(input));
  } catch (const corvane::util::FatalError& e) {
    return e.text();
  }
  // Reached only when applying the rules raised no FatalError, and the empty text then fails any
  // prefix check.
  ADD_FAILURE() << "expected a fatal error";
  return "";
}

// The pattern "(" is compiled only when an element with a name attribute reaches its step.
TEST(GIRRules, BadPatternFailsOnlyWhenTested) {
  const std::vector<GIRRule> rules{setAttr({type("ns"), regex("(")}, "a", "1"), setAttr({type("ns")}, "b", "2")};
  // No element with a "name" reaches the pattern's step: the other rule applies.
  const Document out = applyGIRRules(rules, parse("<ns><f/></ns><x name='n'/>"));
  EXPECT_EQ(*out.root, *parse("<ns b='2'><f/></ns><x name='n'/>").root);
  // The engine's reason follows the pattern and, when known, its file.
  EXPECT_TRUE(failure(rules, "<ns><f name='n'/></ns>")
                  .starts_with("The regular expression \"(\" of a GIR rule does not compile: "));
  // The second member of GIRRegex is the overrides file name, which the message quotes after the
  // pattern.
  const GIRRule fromFile = setAttr({GIRNamed{GIRRegex{"[", "own.overrides"}}}, "a", "1");
  EXPECT_TRUE(failure({fromFile}, "<f name='n'/>")
                  .starts_with("The regular expression \"[\" of a GIR rule in the overrides file \"own.overrides\" "
                               "does not compile: "));
  // A three-character pattern with a NUL in the middle; the message shows the NUL as \NUL instead
  // of reporting a compile error.
  const GIRRule withNul = setAttr({GIRNamed{GIRRegex{std::string("a\0b", 3), "own.overrides"}}}, "a", "1");
  EXPECT_EQ(failure({withNul}, "<f name='n'/>"),
            "The regular expression \"a\\NULb\" of a GIR rule in the overrides file \"own.overrides\" contains a "
            "NUL character.");
}

TEST(GIRRules, PatternsMatchCharacters) {
  // "." stands for one character, also outside ASCII.
  const Document out = applyGIRRules({setAttr({regex("^a.b$")}, "m", "1")}, parse("<e name='aéb'/>"));
  EXPECT_EQ(*out.root, *parse("<e name='aéb' m='1'/>").root);
}

TEST(GIRRules, TextualForms) {
  // The rule is printed with its constructor names, list brackets and the full record form of the
  // attribute name.
  EXPECT_EQ(tshow(GIRRule(setAttr({type("namespace"), regex("^x")}, "v", "1"))),
            "GIRSetAttr ([GIRType \"namespace\",GIRNamed (GIRRegex \"^x\")],Name {nameLocalName = \"v\", "
            "nameNamespace = Nothing, namePrefix = Nothing}) \"1\"");
  EXPECT_EQ(tshow(GIRRule(GIRAddNode{{GIRTypedName{"c", GIRPlainName{"n"}}}, xmlLocalName("doc")})),
            "GIRAddNode [GIRTypedName \"c\" (GIRPlainName \"n\")] (Name {nameLocalName = \"doc\", "
            "nameNamespace = Nothing, namePrefix = Nothing})");
  EXPECT_EQ(tshow(GIRRule(GIRDeleteNode{{}})), "GIRDeleteNode []");
}

}  // namespace
