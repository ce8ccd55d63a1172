// Functions, methods and signals.
#include "gir/method.h"

#include <gtest/gtest.h>

#include "gir/function.h"
#include "gir/signal.h"
#include "gir_fixture.h"

// A namespace of its own keeps the file's names apart from those of the other
// files of its unity batch.
namespace method_test {

using namespace corvane::gir;
using namespace corvane::gir::testing;
using corvane::util::tshow;

namespace {

// A gint type element shared by the parameter fixtures.
const std::string kInt = "<type name=\"gint\"/>";
// An instance parameter named self with transfer "none", the shape every ordinary method needs.
const std::string kSelfParam = "<instance-parameter name=\"self\" transfer-ownership=\"none\">" + kInt + "</instance-parameter>";
// An ordinary parameter x with transfer "none".
const std::string kX = "<parameter name=\"x\" transfer-ownership=\"none\">" + kInt + "</parameter>";

// Collects the C names of a callable's arguments in their stored order.
std::vector<std::string> argNames(const Callable& c) {
  std::vector<std::string> names;
  for (const auto& a : c.args) names.push_back(a.argCName);
  return names;
}

// The lambda binds the MethodType so the fixture can call the parser with a ParseContext alone.
Method method(const std::string& xml, MethodType t) {
  return parsed(xml, [t](const ParseContext& c) { return parseMethod(c, t); });
}

// Same binding as method, for the error-head helper.
std::string methodError(const std::string& xml, MethodType t) {
  return errorHead(xml, [t](const ParseContext& c) { return parseMethod(c, t); });
}

}  // namespace

TEST(Function, ExposedNameSymbolAndMovedTo) {
  // shadows sets the exposed name, so foo_full is published as Gtk.foo, while fnSymbol keeps
  // c:identifier and moved-to is stored as written.
  const auto [name, fn] = parsed("<function name=\"foo_full\" shadows=\"foo\" c:identifier=\"gtk_foo_full\" "
                                 "moved-to=\"Gdk.Thing.foo\">" + kReturnNone + "</function>",
                                 parseFunction);
  EXPECT_EQ(name, (Name{"Gtk", "foo"}));
  EXPECT_EQ(fn.fnSymbol, "gtk_foo_full");
  EXPECT_EQ(fn.fnMovedTo, "Gdk.Thing.foo");
  const auto [other, plain] =
      parsed("<function name=\"f\" shadows=\"a_b\" c:identifier=\"f\">" + kReturnNone + "</function>",
             parseFunction);
  // A shadows value is used as it stands, underscores included.
  EXPECT_EQ(other.name, "a_b");
  EXPECT_EQ(plain.fnMovedTo, std::nullopt);
  EXPECT_TRUE(tshow(plain).starts_with("Function {fnSymbol = \"f\", fnMovedTo = Nothing, fnCallable = Callable {"));
  // The callable is read before the symbol.
  EXPECT_EQ(errorHead("<function name=\"f\"/>", parseFunction), "function [f]\": No return information found");
  // Once return information exists, the missing c:identifier becomes the reported error.
  EXPECT_EQ(errorHead("<function name=\"f\">" + kReturnNone + "</function>", parseFunction),
            "function [f]\": " + missingNsAttr("identifier", "CGIRNS"));
}

TEST(Method, InstanceParameterFirst) {
  const std::string xml = "<method name=\"m\" c:identifier=\"gtk_m\">" + kReturnNone + "<parameters>" + kSelfParam + kX +
                          "</parameters></method>";
  // An ordinary method keeps the instance parameter as its first argument.
  const Method m = method(xml, MethodType::OrdinaryMethod);
  EXPECT_EQ(m.methodName, (Name{"Gtk", "m"}));
  EXPECT_EQ(m.methodSymbol, "gtk_m");
  EXPECT_EQ(argNames(m.methodCallable), (std::vector<std::string>{"self", "x"}));
  // Read as a member function, the same XML leaves only x among the arguments.
  const Method f = method(xml, MethodType::MemberFunction);
  EXPECT_EQ(argNames(f.methodCallable), (std::vector<std::string>{"x"}));
  EXPECT_NE(m, f);
  // Changing only methodType makes the copy unequal, so equality also compares the method's kind.
  Method retyped = f;
  retyped.methodType = MethodType::Constructor;
  EXPECT_NE(retyped, f);
  EXPECT_TRUE(tshow(f).starts_with("Method {methodName = Name {namespace = \"Gtk\", name = \"m\"}, methodSymbol = "
                                   "\"gtk_m\", methodType = MemberFunction, methodMovedTo = Nothing, methodCallable = "
                                   "Callable {"));
}

TEST(Method, InstanceParameterFailures) {
  struct Case {
    std::string parameters;
    std::string head;
  };
  const std::string m = "method [m]";
  // An instance parameter with introspectable="0" counts as absent. Two of them are rejected, and
  // a missing transfer-ownership is reported with the full element path.
  const std::vector<Case> cases = {
      {"", m + "\": No instance-parameter found."},
      {"<parameters>" + kX + "</parameters>", m + "\": No instance-parameter found."},
      {"<parameters><instance-parameter name=\"self\" introspectable=\"0\">" + kInt + "</instance-parameter></parameters>",
       m + "\": No instance-parameter found."},
      {"<parameters>" + kSelfParam + kSelfParam + "</parameters>", m + "\": Too many instance parameters."},
      {"<parameters><instance-parameter name=\"self\">" + kInt + "</instance-parameter></parameters>",
       m + " / parameters / instance-parameter [self]\": " + missingAttr("transfer-ownership")},
      // A faulty parameter is reported before the missing symbol.
      {"<parameters>" + kSelfParam + "<parameter name=\"y\"/></parameters>",
       m + " / parameters / parameter [y]\": " + missingAttr("transfer-ownership")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(methodError("<method name=\"m\">" + kReturnNone + c.parameters + "</method>", MethodType::OrdinaryMethod),
              c.head)
        << c.parameters;
  // A constructor needs no instance parameter, so the first failure is the missing c:identifier.
  EXPECT_EQ(methodError("<method name=\"m\">" + kReturnNone + "</method>", MethodType::Constructor),
            m + "\": " + missingNsAttr("identifier", "CGIRNS"));
}

TEST(Signal, Parse) {
  // detailed="1" sets sigDetailed, and the deprecation read for the signal is the same value
  // stored in its callable.
  const Signal s = parsed("<glib:signal name=\"notify\" detailed=\"1\" deprecated=\"1\"><doc>Sent.</doc>" + kReturnNone +
                              "<parameters>" + kX + "</parameters></glib:signal>",
                          parseSignal);
  EXPECT_EQ(s.sigName, "notify");
  EXPECT_TRUE(s.sigDetailed);
  EXPECT_EQ(argNames(s.sigCallable), (std::vector<std::string>{"x"}));
  EXPECT_EQ(s.sigDoc.rawDocText, "Sent.");
  EXPECT_EQ(s.sigDeprecated, s.sigCallable.callableDeprecated);
  ASSERT_TRUE(s.sigDeprecated);
  EXPECT_TRUE(tshow(s).ends_with(
      ", sigDeprecated = Just (DeprecationInfo {deprecatedSinceVersion = Nothing, deprecationMessage = Nothing}), "
      "sigDetailed = True, sigDoc = Documentation {rawDocText = Just \"Sent.\", sinceVersion = Nothing}}"));
  // Hyphens in a signal name are kept, and a missing detailed attribute means false.
  EXPECT_EQ(parsed("<glib:signal name=\"a-b\">" + kReturnNone + "</glib:signal>", parseSignal).sigName, "a-b");
  EXPECT_FALSE(parsed("<glib:signal name=\"s\">" + kReturnNone + "</glib:signal>", parseSignal).sigDetailed);
  // The name is read before detailed, so the bad "x" is never reported.
  EXPECT_EQ(errorHead("<glib:signal detailed=\"x\"/>", parseSignal), "signal\": " + missingAttr("name"));
  // Only the GIR forms of a boolean are accepted; "true" is rejected.
  EXPECT_EQ(errorHead("<glib:signal name=\"s\" detailed=\"true\"/>", parseSignal),
            "signal [s]\": Unsupported boolean value: \"true\"");
}

}  // namespace method_test
