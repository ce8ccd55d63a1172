/*
 * Tests the XML layer that reads GIR files. It covers parsing into elements held by pointer, the
 * comparison of names and atoms, picking children and attributes by local name or by GIR
 * namespace, text content, the hook on the root's children, error messages and copying on edit.
 * Most tests start from ns(), which parses kDoc and returns its namespace element.
 */
#include "gir/xml.h"

#include <gtest/gtest.h>

#include "gir/gir_xml.h"

using namespace corvane::gir;
using corvane::util::tshow;

namespace {

// The c namespace is bound to two prefixes, c and cc, and a foreign prefix x is added, so lookups
// can be checked against the namespace rather than the prefix. The namespace element has seven
// element children: doc, x:doc, class A, class B, glib:signal, signal and empty.
const char* const kDoc = R"(<?xml version="1.0"?>
<repository xmlns="http://www.gtk.org/introspection/core/1.0"
            xmlns:c="http://www.gtk.org/introspection/c/1.0"
            xmlns:cc="http://www.gtk.org/introspection/c/1.0"
            xmlns:glib="http://www.gtk.org/introspection/glib/1.0"
            xmlns:x="urn:other">
  <namespace name="N" c:type="ct">
    <doc>a &amp; b<!-- c -->rest</doc>
    <x:doc>foreign</x:doc>
    <class name="A" cc:type="AType" type="plain"/>
    <class name="B"><![CDATA[x<y]]> tail<?pi data?></class>
    <glib:signal name="s"/>
    <signal name="t"/>
    <empty><child/></empty>
  </namespace>
</repository>)";

// Parse failure is reported through EXPECT_TRUE, and the namespace child is then taken from the
// root.
ElementPtr ns() {
  auto doc = parseXml(kDoc, "test.gir");
  EXPECT_TRUE(doc.ok()) << doc.error();
  return *firstChildWithLocalName("namespace", *doc.value().root);
}

}  // namespace

TEST(Xml, NamesIgnorePrefixes) {
  const XmlName a{"type", "urn:c", "c"};
  const XmlName b{"type", "urn:c", "cc"};
  // Equality compares the local name and the namespace, so the prefixes c and cc make no
  // difference, while a name with no namespace is unequal.
  EXPECT_EQ(a, b);
  EXPECT_NE(a, xmlLocalName("type"));
  EXPECT_EQ(tshow(xmlLocalName("name")),
            "Name {nameLocalName = \"name\", nameNamespace = Nothing, namePrefix = Nothing}");
}

TEST(Xml, AtomsCompareLikeOptionalTextsAndShareEqualTexts) {
  const XmlAtom none, a("urn:a"), a2(std::string("urn:") + "a"), b("urn:b");
  // Two equal texts built in different ways point to the same stored string.
  EXPECT_EQ(&*a, &*a2);
  EXPECT_TRUE(a == a2 && none == std::nullopt && a == std::optional<std::string>("urn:a"));
  EXPECT_FALSE(a == b || none == a || a == std::nullopt);
  // An absent atom sorts before any text, and texts sort by their characters, so "urn:a" comes
  // before "urn:b".
  EXPECT_TRUE(none < a && a < b && !(b < a) && (a <=> a2) == 0);
  EXPECT_EQ(tshow(XmlName{"n", b, "p"}),
            "Name {nameLocalName = \"n\", nameNamespace = Just \"urn:b\", namePrefix = Just \"p\"}");
}

TEST(Xml, ChildSelection) {
  const ElementPtr n = ns();
  // The unprefixed doc is in the core namespace through the default xmlns, so only one of the two
  // docs matches by namespace.
  EXPECT_EQ(childElemsWithLocalName("doc", *n).size(), 2u);  // any namespace
  EXPECT_EQ(childElemsWithNSName(GIRXMLNamespace::CoreGIRNS, "doc", *n).size(), 1u);
  EXPECT_EQ(childElemsWithNSName(GIRXMLNamespace::GLibGIRNS, "signal", *n).size(), 1u);
  EXPECT_EQ(childElemsWithLocalName("signal", *n).size(), 2u);
  const auto first = firstChildWithLocalName("class", *n);
  ASSERT_TRUE(first);
  EXPECT_EQ(lookupAttr(xmlLocalName("name"), **first), "A");
  EXPECT_FALSE(firstChildWithLocalName("nothing", *n));
  // Only element children are counted, so the text and whitespace between them are not.
  EXPECT_EQ(subelements(*n).size(), 7u);
}

// The hook sees each child of the root, whole, as soon as it ends, before
// the parse goes on; never the root or deeper elements.
TEST(Xml, RootChildHookSeesEachChildOfTheRootAsItEnds) {
  std::vector<std::string> seen;
  // The input is cut at "<broken", so the parse fails, but the hook has already fired. The counts
  // are 0 for each include and 1 for n, whose one node is deep; the bare "text" is not an element
  // and never reaches the hook.
  const auto doc = parseXml("<r><include name=\"A\"/><n><deep/></n><include name=\"B\"/>text<broken", "hook",
                            [&](const Element& child) {
                              seen.push_back(child.name.localName + "/" + std::to_string(child.nodes.size()));
                            });
  EXPECT_FALSE(doc.ok());
  EXPECT_EQ(seen, (std::vector<std::string>{"include/0", "n/1", "include/0"}));
}

TEST(Xml, AttributesByNamespace) {
  const ElementPtr n = ns();
  const ElementPtr a = *firstChildWithLocalName("class", *n);
  // Found through any prefix bound to the c namespace.
  EXPECT_EQ(lookupAttrWithNamespace(GIRXMLNamespace::CGIRNS, xmlLocalName("type"), *a), "AType");
  // Without a namespace, only the unprefixed type="plain" matches, not cc:type.
  EXPECT_EQ(lookupAttr(xmlLocalName("type"), *a), "plain");
  EXPECT_EQ(lookupAttrWithNamespace(GIRXMLNamespace::CGIRNS, xmlLocalName("type"), *n), "ct");
  // n carries only c:type, so a lookup with no namespace finds nothing.
  EXPECT_EQ(lookupAttr(xmlLocalName("type"), *n), std::nullopt);
}

TEST(Xml, TextNodes) {
  const ElementPtr n = ns();
  const ElementPtr doc = *firstChildWithLocalName("doc", *n);
  // The comment ends the first text run, and the content returned is only "a & b", without "rest".
  EXPECT_EQ(getElementContent(*doc), "a & b");
  const ElementPtr b = childElemsWithLocalName("class", *n)[1];
  // The CDATA section and the following text form one text node, so B holds two nodes: that text
  // and the processing instruction.
  EXPECT_EQ(getElementContent(*b), "x<y tail");  // CDATA joins its neighbours
  ASSERT_EQ(b->nodes.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<InstructionNode>(b->nodes[1]));
  // empty has only an element child and no text, so there is no content at all rather than an
  // empty string.
  EXPECT_EQ(getElementContent(**firstChildWithLocalName("empty", *n)), std::nullopt);
}

TEST(Xml, NamespaceUrisAndForms) {
  EXPECT_TRUE(girNamespace(GIRXMLNamespace::CoreGIRNS).ends_with("/introspection/core/1.0"));
  EXPECT_EQ(tshow(GIRXMLNamespace::CGIRNS), "CGIRNS");
  const ElementPtr n = ns();
  const ElementPtr a = *firstChildWithLocalName("class", *n);
  // Attributes are listed sorted, with the unqualified name and type before the qualified type.
  // The prefix kept is cc, as written in the input, and the self-closing element has no nodes.
  EXPECT_EQ(tshow(*a),
            "Element {elementName = Name {nameLocalName = \"class\", nameNamespace = Just "
            "\"http://www.gtk.org/introspection/core/1.0\", namePrefix = Nothing}, elementAttributes = fromList "
            "[(Name {nameLocalName = \"name\", nameNamespace = Nothing, namePrefix = Nothing},\"A\"),"
            "(Name {nameLocalName = \"type\", nameNamespace = Nothing, namePrefix = Nothing},\"plain\"),"
            "(Name {nameLocalName = \"type\", nameNamespace = Just \"http://www.gtk.org/introspection/c/1.0\", "
            "namePrefix = Just \"cc\"},\"AType\")], elementNodes = []}");
}

// References in attribute values stand for their characters, as in text.
TEST(Xml, AttributeReferencesAreReplaced) {
  const auto doc = parseXml("<a v='x &amp; y &#38; z &lt;&#60; &amp;#38; &quot;&apos;'>t &amp; u</a>", "refs.gir");
  ASSERT_TRUE(doc.ok()) << doc.error();
  // The text "&amp;#38;" is expanded only once, leaving the literal "&#38;".
  EXPECT_EQ(lookupAttr(xmlLocalName("v"), *doc.value().root), "x & y & z << &#38; \"'");
  EXPECT_EQ(getElementContent(*doc.value().root), "t & u");
}

TEST(Xml, MalformedAndHostileInput) {
  EXPECT_FALSE(parseXml("<a><b></a>", "bad.gir").ok());
  EXPECT_NE(parseXml("<a><b></a>", "bad.gir").error().find("bad.gir"), std::string::npos);
  EXPECT_FALSE(parseXml("", "empty.gir").ok());
  EXPECT_FALSE(parseXml("<a", "cut.gir").ok());
  // External entities are never loaded.
  const auto ext = parseXml(
      "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>", "ext.gir");
  // The test passes whether the parser rejects the document or accepts it with the entity giving
  // no text.
  if (ext.ok()) {
    EXPECT_EQ(getElementContent(*ext.value().root).value_or(""), "");
  }
}

// The message names the first error of the parser's cascade, the cause: in
// GTop-2.0.gir a raw U+0004 on line 38, where the parser's own record keeps
// only the last consequence ("Extra content at the end of the document" on
// its last line). Nothing goes to standard error.
TEST(Xml, MalformedInputNamesTheFirstError) {
  // The parser reads on after the bad attribute value of line 3, to end on
  // line 67 with "Extra content at the end of the document".
  std::string late = "<repository>\n<namespace name=\"Bad\" version=\"1.0\">\n<constant value=\"a\x04\">\n<type/>\n"
                     "</constant>\n";
  for (int i = 0; i < 20; ++i) late += "<constant value=\"b\">\n<type/>\n</constant>\n";
  late += "</namespace>\n</repository>\n";
  struct Case {
    std::string xml;
    std::string error;
  };
  const std::vector<Case> cases = {
      {late, "Malformed XML in f.gir at line 3: invalid character in attribute value"},
      {"<a>\n<b>\n</a>\n<c/>\n", "Malformed XML in f.gir at line 3: Opening and ending tag mismatch: b line 2 and a"},
      {"<a>\n\xC3\n</a>\n", "Malformed XML in f.gir at line 2: Input is not proper UTF-8, indicate encoding !\nBytes: 0xC3 0x0A 0x3C 0x2F"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    const auto doc = parseXml(c.xml, "f.gir");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_FALSE(doc.ok());
    EXPECT_EQ(doc.error(), c.error);
  }
}

TEST(Xml, EditsShareUnchangedChildren) {
  const ElementPtr n = ns();
  // withAttribute returns a new element and leaves n untouched, as the next two checks show.
  const Element edited = n->withAttribute(xmlLocalName("version"), "1");
  EXPECT_EQ(lookupAttr(xmlLocalName("version"), edited), "1");
  EXPECT_EQ(lookupAttr(xmlLocalName("version"), *n), std::nullopt);
  // The child is the same object in both elements, because the edit shares unchanged children
  // instead of copying them.
  EXPECT_EQ(std::get<ElementPtr>(edited.nodes[1]).get(), std::get<ElementPtr>(n->nodes[1]).get());
  EXPECT_EQ(*n, *n);
  EXPECT_FALSE(edited == *n);
  // Removing the added attribute gives back an element equal to n, so elements compare by value.
  EXPECT_EQ(edited.withoutAttribute(xmlLocalName("version")), *n);
}
