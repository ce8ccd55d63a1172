/*
 * Tests of the GIR parse layer: the element path that a ParseContext puts into error texts, which
 * children the child walkers visit or skip, attribute lookups with and without a namespace, the
 * integral and boolean conversions, name qualification and alias resolution, and the name checks
 * the declaration parsers apply. Each test hands an XML string and a parser lambda to the
 * fixture's run, which gives a result holding either the parser's value or its error text. Nested
 * child walks add one path step per element, so a failure deep inside names every enclosing
 * element. The checks match either the value or the start, or a substring, of that text.
 */
#include "gir/parser.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "gir/callback.h"
#include "gir/constant.h"
#include "gir/enum_flags.h"
#include "gir/function.h"
#include "gir/interface.h"
#include "gir/object.h"
#include "gir/struct.h"
#include "gir/union.h"
#include "gir_fixture.h"

using namespace corvane::gir;
using corvane::gir::testing::element;
using corvane::gir::testing::run;

// The innermost failure reports the whole chain. Each element with a name attribute shows it in
// brackets, and "parameters" has none, so it shows its local name alone. The text goes on after
// "\nElement\n", so only its start is checked.
TEST(ParseError, NamesTheElementPath) {
  const std::string xml = "<class name=\"Widget\"><method name=\"show\"><parameters><parameter name=\"x\"/>"
                          "</parameters></method></class>";
  const auto r = run(xml, [](const ParseContext& ctx) {
    return parseChildrenWithLocalName(ctx, "method", [](const ParseContext& m) {
      return parseChildrenWithLocalName(m, "parameters", [](const ParseContext& ps) {
        return parseChildrenWithLocalName(ps, "parameter", [](const ParseContext& p) {
          // The return only gives the lambda a result type; run reports the failure raised by
          // parseError.
          parseError(p, "boom");
          return 0;
        });
      });
    });
  });
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.error().starts_with(
      "Error when parsing \"class [Widget] / method [show] / parameters / parameter [x]\": boom\nElement\n"))
      << r.error();
}

TEST(ParseContext, ElementDescriptions) {
  // A name attribute that is present but empty still gets brackets. A namespaced glib:name does
  // not count as the name.
  EXPECT_EQ(elementDescription(*element("<a name=\"\"/>")), "a []");
  EXPECT_EQ(elementDescription(*element("<a glib:name=\"x\"/>")), "a");
  EXPECT_EQ(elementDescription(*element("<a/>")), "a");
}

// Expected results: the plain walk keeps 1 and 3. It drops 2, whose introspectable is "0", and
// drops 4 because shadowed-by is present, even empty, even with introspectable="1". Only "0"
// skips, so "false" on 3 is kept. The glib:f elements match by local name too, and both are
// dropped by the same rules. The all-children walk applies no rules and keeps all six in document
// order. The namespaced walk sees only glib:f and keeps 5 despite its shadowed-by, so in this case
// it skips by introspectable alone.
TEST(ParseChildren, SkipRules) {
  const std::string xml = "<r><f n=\"1\"/><f n=\"2\" introspectable=\"0\"/><f n=\"3\" introspectable=\"false\"/>"
                          "<f n=\"4\" shadowed-by=\"\" introspectable=\"1\"/>"
                          "<glib:f n=\"5\" shadowed-by=\"x\"/><glib:f n=\"6\" introspectable=\"0\"/></r>";
  // Each visited child yields its n attribute, and the walker gathers these into a vector in
  // document order.
  const auto n = [](const ParseContext& c) { return getAttr(c, "n"); };
  using V = std::vector<std::string>;
  EXPECT_EQ(run(xml, [&](const ParseContext& c) { return parseChildrenWithLocalName(c, "f", n); }).value(),
            (V{"1", "3"}));
  EXPECT_EQ(run(xml, [&](const ParseContext& c) { return parseAllChildrenWithLocalName(c, "f", n); }).value(),
            (V{"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(run(xml,
                [&](const ParseContext& c) {
                  return parseChildrenWithNSName(c, GIRXMLNamespace::GLibGIRNS, "f", n);
                })
                .value(),
            (V{"5"}));
}

// The walk stops at the first child whose parser fails, so b is never visited and calls stays 1.
TEST(ParseChildren, FirstFailureWins) {
  int calls = 0;
  const auto r = run("<r><f name=\"a\"/><f name=\"b\"/></r>", [&](const ParseContext& c) {
    return parseChildrenWithLocalName(c, "f", [&](const ParseContext& f) {
      ++calls;
      return getAttr(f, "missing");
    });
  });
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(calls, 1);
  // The error names the failing child "r / f [a]". The attribute is printed in its record form,
  // with no namespace and no prefix.
  EXPECT_TRUE(r.error().starts_with("Error when parsing \"r / f [a]\": Expected attribute \"Name {nameLocalName = "
                                    "\"missing\", nameNamespace = Nothing, namePrefix = Nothing}\" not present.\n"))
      << r.error();
}

TEST(Attributes, RequiredAndOptional) {
  const std::string xml = "<a name=\"n\" c:type=\"T\" flag=\"2\"/>";
  // A missing namespaced attribute has an error that also names the namespace by its enum name.
  const auto missing = run(xml, [](const ParseContext& c) {
    return getAttrWithNamespace(c, GIRXMLNamespace::GLibGIRNS, "type-name");
  });
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find(": Expected attribute \"Name {nameLocalName = \"type-name\", nameNamespace = "
                                 "Nothing, namePrefix = Nothing}\" in namespace \"GLibGIRNS\" not present.\n"),
            std::string::npos)
      << missing.error();
  EXPECT_EQ(run(xml, [](const ParseContext& c) { return getAttrWithNamespace(c, GIRXMLNamespace::CGIRNS, "type"); })
                .value(),
            "T");
  // The unqualified lookup does not match c:type, so a prefixed attribute is found only through
  // its namespace.
  EXPECT_EQ(run(xml, [](const ParseContext& c) { return queryAttr(c, "type"); }).value(), std::nullopt);
  // An absent attribute takes the default without calling the converter.
  EXPECT_EQ(run(xml, [](const ParseContext& c) { return optionalAttr(c, "absent", true, parseBool); }).value(), true);
  // A present but invalid value is not rescued by the default.
  const auto bad = run(xml, [](const ParseContext& c) { return optionalAttr(c, "flag", true, parseBool); });
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().find("Unsupported boolean value: \"2\"\n"), std::string::npos);
}

// parseIntegral accepts an optional sign, leading zeros and the full int64 range. It rejects empty
// or sign-only text, surrounding spaces, hex, fractions, exponents, doubled signs and values one
// past either end. Each error quotes the text as given.
TEST(Conversions, Integral) {
  const auto integral = [](const std::string& text) {
    return run("<a/>", [&](const ParseContext& c) { return parseIntegral(c, text); });
  };
  for (const auto& [text, value] : std::vector<std::pair<std::string, int64_t>>{
           {"42", 42}, {"-7", -7}, {"+7", 7}, {"007", 7}, {"9223372036854775807", INT64_MAX},
           {"-9223372036854775808", INT64_MIN}}) {
    EXPECT_EQ(integral(text).value(), value) << text;
  }
  for (const std::string text : {"", "-", "+", " 1", "1 ", "0x10", "1.0", "--1", "1e3", "9223372036854775808",
                                 "-9223372036854775809", "99999999999999999999"}) {
    const auto r = integral(text);
    ASSERT_FALSE(r.ok()) << text;
    EXPECT_NE(r.error().find("\": Could not parse integral value: \"" + text + "\".\n"), std::string::npos);
  }
}

// Only "0" and "1" are accepted; the words true and false and the empty string are errors.
TEST(Conversions, Bool) {
  const auto b = [](const std::string& text) {
    return run("<a/>", [&](const ParseContext& c) { return parseBool(c, text); });
  };
  EXPECT_EQ(b("0").value(), false);
  EXPECT_EQ(b("1").value(), true);
  for (const std::string text : {"true", "false", ""}) {
    ASSERT_FALSE(b(text).ok());
    EXPECT_NE(b(text).error().find("Unsupported boolean value: \"" + text + "\""), std::string::npos);
  }
}

// qualifyName splits at the dot. Without a dot, it takes run's current namespace, which is Gtk in
// these runs. With a leading dot, the namespace part is empty. Two dots are an error.
TEST(Names, QualifyAndResolve) {
  const auto q = [](const std::string& text) {
    return run("<a/>", [&](const ParseContext& c) { return qualifyName(c, text); });
  };
  EXPECT_EQ(q("GLib.Error").value(), (Name{"GLib", "Error"}));
  EXPECT_EQ(q("Error").value(), (Name{"Gtk", "Error"}));
  EXPECT_EQ(q("").value(), (Name{"Gtk", ""}));
  EXPECT_EQ(q(".x").value(), (Name{"", "x"}));
  ASSERT_FALSE(q("a.b.c").ok());
  EXPECT_NE(q("a.b.c").error().find("\": Could not understand name\n"), std::string::npos);

  // Runs resolveQualifiedTypeName with the namespace Gtk and the given alias map, and returns the
  // resolved type.
  const auto resolve = [](const AliasMap& aliases, Name n) {
    return run(
               "<a/>", [&](const ParseContext& c) { return resolveQualifiedTypeName(c, n); }, "Gtk", aliases)
        .value();
  };
  const Name a{"N", "A"}, b{"N", "B"}, c{"N", "C"};
  // Two hops: a is an alias of b, and b is an alias of gint, so a resolves to TInt.
  EXPECT_EQ(resolve({{Alias{a}, TInterface{b}}, {Alias{b}, basic(BasicType::TInt)}}, a), basic(BasicType::TInt));
  // c has no alias entry, so the chain ends at TInterface{c}.
  EXPECT_EQ(resolve({{Alias{a}, TInterface{c}}}, a), Type(TInterface{c}));
  // With an empty map, a name resolves to an interface type of itself.
  EXPECT_EQ(resolve({}, a), Type(TInterface{a}));
  // A cycle stops at the first repeated name.
  EXPECT_EQ(resolve({{Alias{a}, TInterface{b}}, {Alias{b}, TInterface{a}}}, a), Type(TInterface{a}));
  // An alias that points to itself ends at once, with the name unchanged.
  EXPECT_EQ(resolve({{Alias{a}, TInterface{a}}}, a), Type(TInterface{a}));
}

// Control characters in any name are rejected: a function name, a shadows target, a parameter
// name, a type reference, an enum member or a constant. The element path in brackets shows the raw
// character, and the quoted name shows it escaped. So \n, \t and \r appear in that form, DEL
// appears as \DEL, and other characters appear as their decimal code point: U+2028 as \8232 and
// U+0085 as \133.
TEST(Names, ControlCharactersAreParseErrorsNamingTheElement) {
  const std::string kNone = "<return-value><type name=\"none\"/></return-value>";
  struct Case {
    std::string xml;
    std::function<std::string(const std::string&)> parse;  // the error text
    std::string head;
  };
  // errorOf turns a parser into a function that gives the error text, or "parsed" on success, so
  // one comparison covers both outcomes.
  const auto errorOf = [](const auto& parser) {
    return [parser](const std::string& xml) {
      const auto r = run(xml, parser);
      return r.ok() ? std::string("parsed") : r.error();
    };
  };
  const auto function = errorOf(parseFunction);
  const std::string tail = " holds a line break or another control character.\n";
  const std::vector<Case> cases = {
      {"<function name=\"a&#10;b\" c:identifier=\"f\">" + kNone + "</function>", function,
       "Error when parsing \"function [a\nb]\": The name \"a\\nb\"" + tail},
      {"<function name=\"f\" shadows=\"g&#9;\" c:identifier=\"f\">" + kNone + "</function>", function,
       "Error when parsing \"function [f]\": The name \"g\\t\"" + tail},
      {"<function name=\"f\" c:identifier=\"f\"><parameters><parameter name=\"x&#13;\"><type name=\"gint\"/>"
       "</parameter></parameters>" + kNone + "</function>",
       function,
       "Error when parsing \"function [f] / parameters / parameter [x\r]\": The name \"x\\r\"" + tail},
      {"<function name=\"f\" c:identifier=\"f\"><return-value><type name=\"Gtk.W&#x2028;\"/></return-value>"
       "</function>",
       function,
       "Error when parsing \"function [f] / return-value / type [Gtk.W\u2028]\": The name \"Gtk.W\\8232\"" + tail},
      {"<enumeration name=\"E\" c:type=\"E\"><member name=\"a&#127;\" value=\"1\" c:identifier=\"E_A\"/>"
       "</enumeration>",
       errorOf(parseEnum), "Error when parsing \"enumeration [E] / member [a\x7F]\": The name \"a\\DEL\"" + tail},
      {"<constant name=\"C&#x85;\" value=\"1\" c:type=\"C\"><type name=\"gint\"/></constant>",
       errorOf(parseConstant), "Error when parsing \"constant [C\u0085]\": The name \"C\\133\"" + tail},
  };
  for (const Case& c : cases) {
    const std::string text = c.parse(c.xml);
    EXPECT_TRUE(text.starts_with(c.head)) << text;
  }
  // XML cannot hold the other C0 controls, but a name may come from anywhere.
  EXPECT_FALSE(run("<a/>", [](const ParseContext& c) { return qualifyName(c, "Gtk.a\x01"); }).ok());
  // qualifyName lets a space and a non-ASCII letter through. The stricter character rules in the
  // next test come from the declaration parsers, not from qualifyName.
  EXPECT_TRUE(run("<a/>", [](const ParseContext& c) { return qualifyName(c, "Gtk.a b\u00E9"); }).ok());
}

// Names reach generated identifiers, export lists and comments as they are:
// only ASCII letters, digits and "_" may be in them, and "-" in property and
// signal names.
TEST(Names, OtherCharactersInNamesAreParseErrorsNamingTheElement) {
  const std::string kNone = "<return-value transfer-ownership=\"none\"><type name=\"none\"/></return-value>";
  const std::string kInt = "<type name=\"gint\"/>";
  // fn wraps extra attributes and a body into a function element with the fixed identifier and a
  // void return.
  const auto fn = [&](const std::string& attrs, const std::string& body = "") {
    return "<function " + attrs + " c:identifier=\"f\">" + body + kNone + "</function>";
  };
  const auto cls = [](const std::string& body) {
    return "<class name=\"C\" glib:type-name=\"TC\" glib:get-type=\"t_c_get_type\">" + body + "</class>";
  };
  const auto errorOf = [](const auto& parser) {
    return [parser](const std::string& xml) {
      const auto r = run(xml, parser);
      return r.ok() ? std::string("parsed") : r.error();
    };
  };
  struct Case {
    std::string what;
    std::string xml;
    std::function<std::string(const std::string&)> parse;
    std::string head;  // the start of the error text
  };
  // Two messages exist: the strict one for most names, and one also allowing "-" for properties,
  // signals and parameters.
  const std::string tail = " holds a character other than an ASCII letter, a digit and \"_\".\n";
  const std::string dashedTail = " holds a character other than an ASCII letter, a digit, \"_\" and \"-\".\n";
  // Each case puts one forbidden character into one kind of name. A backslash appears raw in the
  // path and doubled in the quoted name. é is escaped as \233, its decimal code point.
  const std::vector<Case> cases = {
      {"function", fn("name=\"x.y\""), errorOf(parseFunction),
       "Error when parsing \"function [x.y]\": The name \"x.y\"" + tail},
      {"shadows", fn("name=\"f\" shadows=\"g/*\""), errorOf(parseFunction),
       "Error when parsing \"function [f]\": The name \"g/*\"" + tail},
      {"parameter", fn("name=\"f\"", "<parameters><parameter name=\"a-}\">" + kInt + "</parameter></parameters>"),
       errorOf(parseFunction), "Error when parsing \"function [f] / parameters / parameter [a-}]\": The name \"a-}\"" + dashedTail},
      {"parameter with a backslash",
       fn("name=\"f\"", "<parameters><parameter name=\"b\\\">" + kInt + "</parameter></parameters>"),
       errorOf(parseFunction), "Error when parsing \"function [f] / parameters / parameter [b\\]\": The name \"b\\\\\"" + dashedTail},
      {"enumeration member", "<enumeration name=\"E\" c:type=\"E\"><member name=\"#if\" value=\"1\" c:identifier=\"E_A\"/></enumeration>",
       errorOf(parseEnum), "Error when parsing \"enumeration [E] / member [#if]\": The name \"#if\"" + tail},
      {"flags member", "<bitfield name=\"F\" c:type=\"F\"><member name=\"a b\" value=\"1\" c:identifier=\"F_A\"/></bitfield>",
       errorOf(parseFlags), "Error when parsing \"bitfield [F] / member [a b]\": The name \"a b\"" + tail},
      {"enumeration", "<enumeration name=\"E{-\" c:type=\"E\"/>", errorOf(parseEnum),
       "Error when parsing \"enumeration [E{-]\": The name \"E{-\"" + tail},
      {"constant", "<constant name=\"C\u00E9\" value=\"1\" c:type=\"C\">" + kInt + "</constant>", errorOf(parseConstant),
       "Error when parsing \"constant [C\u00E9]\": The name \"C\\233\"" + tail},
      {"property", cls("<property name=\"p'\">" + kInt + "</property>"), errorOf(parseObject),
       "Error when parsing \"class [C] / property [p']\": The name \"p'\"" + dashedTail},
      {"signal", cls("<glib:signal name=\"s.t\">" + kNone + "</glib:signal>"), errorOf(parseObject),
       "Error when parsing \"class [C] / signal [s.t]\": The name \"s.t\"" + dashedTail},
      {"method", cls("<method name=\"m*/\" c:identifier=\"m\">" + kNone + "</method>"), errorOf(parseObject),
       "Error when parsing \"class [C] / method [m*/]\": The name \"m*/\"" + tail},
      {"field", "<record name=\"R\" c:type=\"R\"><field name=\"x.y\">" + kInt + "</field></record>",
       errorOf(parseStruct), "Error when parsing \"record [R] / field [x.y]\": The name \"x.y\"" + tail},
      {"record", "<record name=\"R(\" c:type=\"R\"/>", errorOf(parseStruct),
       "Error when parsing \"record [R(]\": The name \"R(\"" + tail},
  };
  for (const Case& c : cases) {
    const std::string text = c.parse(c.xml);
    // A substring match, not a prefix match, since only the head of the error text is fixed.
    EXPECT_TRUE(text.find(c.head) != std::string::npos) << c.what << ": " << text;
  }

  // What keeps working: digits, "-" in property and signal names, the
  // variadic parameter, qualified names where a GIR refers to another
  // declaration.
  EXPECT_EQ(errorOf(parseFunction)(fn("name=\"f2_x\"", "<parameters><parameter name=\"...\" transfer-ownership=\"none\">" + kInt + "</parameter>"
                                                      "<parameter name=\"a_1\" transfer-ownership=\"none\">" + kInt + "</parameter></parameters>")),
            "parsed");
  // Dotted names are accepted wherever they refer to another declaration: parent, implements, a
  // property's type and an interface prerequisite. "..." is accepted as a parameter name.
  EXPECT_EQ(errorOf(parseObject)(
                "<class name=\"C\" parent=\"GObject.Object\" glib:type-name=\"TC\" glib:get-type=\"t_c_get_type\">"
                "<implements name=\"Gio.ListModel\"/>"
                "<property name=\"can-focus\"><type name=\"GObject.Object\"/></property>"
                "<glib:signal name=\"notify-1\">" + kNone + "</glib:signal></class>"),
            "parsed");
  EXPECT_EQ(errorOf(parseInterface)("<interface name=\"I\" glib:type-name=\"TI\" glib:get-type=\"t_i_get_type\">"
                                    "<prerequisite name=\"GObject.Object\"/></interface>"),
            "parsed");
}

// "-" belongs to property, signal and parameter names alone (a parameter's
// becomes "_"); an empty name fails for every declaration and property, while
// members, fields, methods and signals without one are left out and
// parameters named by position (tested in Names.LeftOut...); a parameter
// name cannot start with a digit. Each would make a broken Haskell
// identifier.
TEST(Names, DashesEmptyNamesAndLeadingDigitsAreParseErrorsNamingTheElement) {
  const std::string kNone = "<return-value transfer-ownership=\"none\"><type name=\"none\"/></return-value>";
  const std::string kInt = "<type name=\"gint\"/>";
  const auto errorOf = [](const auto& parser) {
    // This version of errorOf is wrapped in std::function so it fits the Element field's type.
    return std::function<std::string(const std::string&)>([parser](const std::string& xml) {
      const auto r = run(xml, parser);
      return r.ok() ? std::string("parsed") : r.error();
    });
  };
  const auto cls = [](const std::string& name, const std::string& body) {
    return "<class name=\"" + name + "\" glib:type-name=\"TC\" glib:get-type=\"t_c_get_type\">" + body + "</class>";
  };
  const auto fn = [&](const std::string& name, const std::string& body) {
    return "<function name=\"" + name + "\" c:identifier=\"f\">" + body + kNone + "</function>";
  };
  // param builds a function with a single gint parameter whose name is n.
  const auto param = [&](const std::string& n) {
    return fn("f", "<parameters><parameter name=\"" + n + "\" transfer-ownership=\"none\">" + kInt + "</parameter></parameters>");
  };
  // Element describes one kind of named element: a builder that places a given name, the parser
  // for its enclosing declaration, and the parts of the expected element path.
  struct Element {
    std::string what;
    std::function<std::string(const std::string&)> xml;  // of the element with this name
    std::function<std::string(const std::string&)> parse;
    std::string pathHead;  // the element path up to the named element
    std::string path;      // its description, without the name
  };
  const std::vector<Element> elements = {
      {"constant", [&](const std::string& n) { return "<constant name=\"" + n + "\" value=\"1\" c:type=\"C\">" + kInt + "</constant>"; },
       errorOf(parseConstant), "", "constant"},
      {"function", [&](const std::string& n) { return fn(n, ""); }, errorOf(parseFunction), "", "function"},
      {"method", [&](const std::string& n) { return cls("C", "<method name=\"" + n + "\" c:identifier=\"m\">" + kNone + corvane::gir::testing::kSelf + "</method>"); },
       errorOf(parseObject), "class [C] / ", "method"},
      {"record", [](const std::string& n) { return "<record name=\"" + n + "\" c:type=\"R\"/>"; }, errorOf(parseStruct), "", "record"},
      {"union", [](const std::string& n) { return "<union name=\"" + n + "\" c:type=\"U\"/>"; }, errorOf(parseUnion), "", "union"},
      {"enumeration", [](const std::string& n) { return "<enumeration name=\"" + n + "\" c:type=\"E\"/>"; }, errorOf(parseEnum), "",
       "enumeration"},
      {"member",
       [](const std::string& n) {
         return "<bitfield name=\"F\" c:type=\"F\"><member name=\"" + n + "\" value=\"1\" c:identifier=\"F_A\"/></bitfield>";
       },
       errorOf(parseFlags), "bitfield [F] / ", "member"},
      {"callback", [&](const std::string& n) { return "<callback name=\"" + n + "\" c:type=\"CB\">" + kNone + "</callback>"; },
       errorOf(parseCallback), "", "callback"},
      {"field", [&](const std::string& n) { return "<record name=\"R\" c:type=\"R\"><field name=\"" + n + "\">" + kInt + "</field></record>"; },
       errorOf(parseStruct), "record [R] / ", "field"},
      {"parameter", param, errorOf(parseFunction), "function [f] / parameters / ", "parameter"},
      {"class", [&](const std::string& n) { return cls(n, ""); }, errorOf(parseObject), "", "class"},
      {"interface",
       [](const std::string& n) { return "<interface name=\"" + n + "\" glib:type-name=\"TI\" glib:get-type=\"t_i_get_type\"/>"; },
       errorOf(parseInterface), "", "interface"},
      {"property", [&](const std::string& n) { return cls("C", "<property name=\"" + n + "\">" + kInt + "</property>"); },
       errorOf(parseObject), "class [C] / ", "property"},
      {"signal", [&](const std::string& n) { return cls("C", "<glib:signal name=\"" + n + "\">" + kNone + "</glib:signal>"); },
       errorOf(parseObject), "class [C] / ", "signal"},
  };
  // head builds the expected start of the error text, for example "Error when parsing \"class [C]
  // / property [a-b]\": ...".
  const auto head = [](const Element& e, const std::string& name, const std::string& message) {
    return "Error when parsing \"" + e.pathHead + e.path + " [" + name + "]\": " + message + "\n";
  };
  const auto oneOf = [](const std::string& what, std::initializer_list<const char*> list) {
    return std::find(list.begin(), list.end(), what) != list.end();
  };
  // Three names are tried on each kind. "ok_1" always parses. An empty name parses only for the
  // five kinds listed; every other kind fails with "The name is empty.". "a-b" parses only for
  // properties, signals and parameters, and fails with the strict message elsewhere.
  for (const Element& e : elements) {
    EXPECT_EQ(e.parse(e.xml("ok_1")), "parsed") << e.what;
    if (oneOf(e.what, {"method", "member", "field", "signal", "parameter"})) {
      EXPECT_EQ(e.parse(e.xml("")), "parsed") << e.what;
    } else {
      EXPECT_TRUE(e.parse(e.xml("")).starts_with(head(e, "", "The name is empty.")))
          << e.what << ": " << e.parse(e.xml(""));
    }
    const std::string dashed = e.parse(e.xml("a-b"));
    if (oneOf(e.what, {"property", "signal", "parameter"})) {
      EXPECT_EQ(dashed, "parsed") << e.what;
    } else {
      EXPECT_TRUE(dashed.starts_with(head(
          e, "a-b", "The name \"a-b\" holds a character other than an ASCII letter, a digit and \"_\".")))
          << e.what << ": " << dashed;
    }
  }
  // A parameter name may not start with a digit, but a leading underscore is accepted.
  EXPECT_TRUE(errorOf(parseFunction)(param("1st"))
                  .starts_with("Error when parsing \"function [f] / parameters / parameter [1st]\": "
                               "The parameter name \"1st\" starts with a digit.\n"));
  EXPECT_EQ(errorOf(parseFunction)(param("_1st")), "parsed");
}
