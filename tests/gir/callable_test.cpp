// Parameters, callables and callback types.
#include "gir/callable.h"

#include <gtest/gtest.h>

#include "gir/arg.h"
#include "gir/callback.h"
#include "gir_fixture.h"

using namespace corvane::gir;
using namespace corvane::gir::testing;
using corvane::util::tshow;

namespace {

// A gint type element, used as the type of every test parameter below.
const std::string kInt = "<type name=\"gint\" c:type=\"gint\"/>";

// A parameter named x with the given attributes and the gint type.
std::string parameter(const std::string& attrs) { return "<parameter name=\"x\" " + attrs + ">" + kInt + "</parameter>"; }

}  // namespace

TEST(Arg, Defaults) {
  const Arg a = parsed(parameter("transfer-ownership=\"none\""), parseArg);
  // With only transfer-ownership given, every other field takes its default: direction in, not
  // nullable, invalid scope, -1 for closure and destroy, and the C type read from the type's
  // c:type.
  EXPECT_EQ(a, (Arg{"x", basic(BasicType::TInt), "gint", Direction::DirectionIn, false, Documentation{},
                    Scope::ScopeTypeInvalid, -1, -1, false, false, Transfer::TransferNothing}));
  // tshow prints the record in Haskell record syntax, with fields in declaration order.
  EXPECT_EQ(tshow(a),
            "Arg {argCName = \"x\", argType = TBasicType TInt, argCType = Just \"gint\", direction = DirectionIn, "
            "mayBeNull = False, argDoc = Documentation {rawDocText = Nothing, sinceVersion = Nothing}, argScope = "
            "ScopeTypeInvalid, argClosure = -1, argDestroy = -1, argCallerAllocates = False, argCallbackUserData = "
            "False, transfer = TransferNothing}");
}

TEST(Arg, Attributes) {
  const Arg a = parsed(parameter("transfer-ownership=\"full\" scope=\"notified\" direction=\"inout\" closure=\"+2\" "
                                 "destroy=\"3\" caller-allocates=\"1\""),
                       parseArg);
  EXPECT_EQ(a.transfer, Transfer::TransferEverything);
  EXPECT_EQ(a.argScope, Scope::ScopeTypeNotified);
  EXPECT_EQ(a.direction, Direction::DirectionInout);
  // A leading plus sign is accepted, so "+2" reads as 2.
  EXPECT_EQ(a.argClosure, 2);
  EXPECT_EQ(a.argDestroy, 3);
  EXPECT_TRUE(a.argCallerAllocates);
  // "container" is accepted as a transfer, and an explicit -1 reads as no closure, the same as the
  // default.
  EXPECT_EQ(parsed(parameter("transfer-ownership=\"container\" closure=\"-1\""), parseArg).argClosure, -1);
}

TEST(Arg, Nullability) {
  struct Case {
    std::string attrs;
    bool mayBeNull;
  };
  // allow-none makes only in parameters nullable and is ignored for out and inout, while nullable
  // applies to out parameters as well.
  const std::vector<Case> cases = {
      {"allow-none=\"1\"", true},
      {"allow-none=\"1\" direction=\"out\"", false},
      {"allow-none=\"1\" direction=\"inout\"", false},
      {"nullable=\"1\" direction=\"out\"", true},
      {"nullable=\"0\" allow-none=\"0\"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parsed(parameter("transfer-ownership=\"none\" " + c.attrs), parseArg).mayBeNull, c.mayBeNull) << c.attrs;
}

TEST(Arg, FailuresInStepOrder) {
  struct Case {
    std::string xml;
    std::string message;
  };
  // Each message shows which check runs first when several fail: the name before
  // transfer-ownership, whose absence hides the bogus scope, and scope before direction; "true"
  // and "yes" are not accepted as booleans.
  const std::vector<Case> cases = {
      {"<parameter name=\"a.b\">" + kInt + "</parameter>",
       "The name \"a.b\" holds a character other than an ASCII letter, a digit, \"_\" and \"-\"."},
      {parameter("scope=\"bogus\""), missingAttr("transfer-ownership")},
      {parameter("transfer-ownership=\"floating\""), "Unknown transfer type \"floating\""},
      {parameter("transfer-ownership=\"none\" scope=\"Call\" direction=\"sideways\""), "Unknown scope type \"Call\""},
      {parameter("transfer-ownership=\"none\" direction=\"sideways\""), "Unknown direction \"sideways\""},
      {parameter("transfer-ownership=\"none\" closure=\"one\""), "Could not parse integral value: \"one\"."},
      {parameter("transfer-ownership=\"none\" destroy=\"\""), "Could not parse integral value: \"\"."},
      {parameter("transfer-ownership=\"none\" direction=\"out\" allow-none=\"true\""),
       "Unsupported boolean value: \"true\""},
      {parameter("transfer-ownership=\"none\" caller-allocates=\"yes\""), "Unsupported boolean value: \"yes\""},
      {"<parameter name=\"x\" transfer-ownership=\"none\"><varargs/></parameter>",
       "Did not find a type for the element."},
  };
  for (const auto& c : cases) {
    const std::string head = errorHead(c.xml, parseArg);
    // The location prefix ending in a quote and a colon is cut off, leaving the bare message.
    EXPECT_EQ(head.substr(head.find("\": ") + 3), c.message) << c.xml;
  }
}

TEST(Arg, OrderedByFieldsInTurn) {
  const Arg a = parsed(parameter("transfer-ownership=\"none\""), parseArg);
  Arg renamed = a, out = a;
  renamed.argCName = "y";
  out.direction = Direction::DirectionOut;
  out.argCName = "a";
  EXPECT_LT(a, renamed);
  EXPECT_LT(out, a);  // the name decides before the direction
  out.argCName = a.argCName;
  // Once the names match, DirectionIn sorts before DirectionOut.
  EXPECT_LT(a, out);
}

TEST(Callable, ParametersAndReturnValue) {
  const std::string xml =
      "<function name=\"f\" throws=\"1\" deprecated=\"1\"><doc>Does f.</doc>"
      "<return-value transfer-ownership=\"full\" nullable=\"1\" skip=\"1\"><doc>a list</doc>"
      "<type name=\"GLib.List\"><type name=\"utf8\"/></type></return-value>"
      "<parameters><instance-parameter name=\"self\" transfer-ownership=\"none\">" +
      kInt + "</instance-parameter>" + parameter("transfer-ownership=\"none\" closure=\"2\"") +
      "<parameter name=\"hidden\" introspectable=\"0\"/>" + parameter("transfer-ownership=\"none\" closure=\"1\"") +
      "</parameters></function>";
  const Callable c = parsed(xml, parseCallable);
  // The GLib.List type with a utf8 element reads as TGList of TUTF8.
  EXPECT_EQ(c.returnType, Type(TGList{basic(BasicType::TUTF8)}));
  EXPECT_TRUE(c.returnMayBeNull);
  EXPECT_EQ(c.returnTransfer, Transfer::TransferEverything);
  EXPECT_EQ(c.returnDocumentation.rawDocText, "a list");
  ASSERT_EQ(c.args.size(), 2u);  // no instance parameter; the hidden one dropped, indexes kept
  EXPECT_EQ(c.args[0].argClosure, 2);
  EXPECT_EQ(c.args[1].argClosure, 1);
  EXPECT_TRUE(c.skipReturn);
  EXPECT_TRUE(c.callableThrows);
  // deprecated="1" on its own gives deprecation info with both fields empty, not nullopt.
  EXPECT_EQ(c.callableDeprecated, (DeprecationInfo{std::nullopt, std::nullopt}));
  EXPECT_EQ(c.callableDocumentation.rawDocText, "Does f.");
  // Parsing leaves callableResolvable unset.
  EXPECT_EQ(c.callableResolvable, std::nullopt);

  // With kReturnNone as its only child, the function has no arguments and no return type.
  const Callable bare = parsed("<function>" + kReturnNone + "</function>", parseCallable);
  EXPECT_TRUE(bare.args.empty());
  EXPECT_EQ(bare.returnType, std::nullopt);
  EXPECT_EQ(tshow(bare),
            "Callable {returnType = Nothing, returnMayBeNull = False, returnTransfer = TransferNothing, "
            "returnDocumentation = Documentation {rawDocText = Nothing, sinceVersion = Nothing}, args = [], skipReturn "
            "= False, callableThrows = False, callableDeprecated = Nothing, callableDocumentation = Documentation "
            "{rawDocText = Nothing, sinceVersion = Nothing}, callableResolvable = Nothing}");
  // On the return value, allow-none sets returnMayBeNull just as nullable does.
  EXPECT_TRUE(parsed("<function><return-value transfer-ownership=\"none\" allow-none=\"1\">" + kInt +
                         "</return-value></function>",
                     parseCallable)
                  .returnMayBeNull);
}

TEST(Callable, FailuresInStepOrder) {
  struct Case {
    std::string body;
    std::string head;
  };
  const std::string f = "function [f]";
  // The cases follow the order of checks: every parameters element, then their count, then whether
  // a return value is present (one marked introspectable="0" counts as absent) and how many there
  // are, then the return value's attributes, where nullable is read before skip.
  const std::vector<Case> cases = {
      // Every parameters element is read before they are counted.
      {"<parameters/><parameters><parameter transfer-ownership=\"none\"/></parameters>",
       f + " / parameters / parameter\": Did not find a type for the element."},
      {"<parameters/><parameters/>" + kReturnNone, f + "\": Unexpected multiple \"parameters\" tag"},
      {"", f + "\": No return information found"},
      {"<return-value transfer-ownership=\"none\" introspectable=\"0\">" + kInt + "</return-value>",
       f + "\": No return information found"},
      {kReturnNone + kReturnNone, f + "\": Multiple return values found"},
      {"<return-value>" + kInt + "</return-value>", f + " / return-value\": " + missingAttr("transfer-ownership")},
      {"<return-value transfer-ownership=\"none\"/>", f + " / return-value\": Did not find a type for the element."},
      {"<return-value transfer-ownership=\"none\" nullable=\"yes\" skip=\"no\">" + kInt + "</return-value>",
       f + " / return-value\": Unsupported boolean value: \"yes\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(errorHead("<function name=\"f\">" + c.body + "</function>", parseCallable), c.head) << c.body;
  // throws takes the same boolean forms as the others, so "true" fails here too.
  EXPECT_EQ(errorHead("<function name=\"f\" throws=\"true\">" + kReturnNone + "</function>", parseCallable),
            f + "\": Unsupported boolean value: \"true\"");
}

TEST(Callback, NameCallableAndCType) {
  const auto [name, cb] = parsed(
      "<callback name=\"Func\" c:type=\"GtkFunc\" version=\"3.0\"><doc>A callback.</doc>" + kReturnNone + "</callback>",
      parseCallback);
  // The namespace comes from the parsing context, not from the XML, which gives only the bare
  // name.
  EXPECT_EQ(name, (Name{"Gtk", "Func"}));
  EXPECT_EQ(cb.cbCType, "GtkFunc");
  // The doc text and the version attribute together fill the callback's documentation.
  EXPECT_EQ(cb.cbDocumentation, (Documentation{"A callback.", "3.0"}));
  // The callable inside carries the same documentation; the error below shows that declaration
  // names allow only letters, digits and "_", whereas a parameter name may also hold "-".
  EXPECT_EQ(cb.cbCallable.callableDocumentation, cb.cbDocumentation);
  // A declaration's name is never qualified.
  EXPECT_EQ(errorHead("<callback name=\"GLib.Func\"/>", parseCallback),
            "callback [GLib.Func]\": The name \"GLib.Func\" holds a character other than an ASCII letter, a digit and \"_\".");
  // Only the start and the end of the form are checked, with the callable's full form between
  // them.
  EXPECT_TRUE(tshow(cb).starts_with("Callback {cbCallable = Callable {returnType = Nothing,")) << tshow(cb);
  EXPECT_TRUE(tshow(cb).ends_with(", cbCType = Just \"GtkFunc\", cbDocumentation = Documentation {rawDocText = Just "
                                  "\"A callback.\", sinceVersion = Just \"3.0\"}}"));
}
