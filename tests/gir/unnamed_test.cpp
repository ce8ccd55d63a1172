// Items that the GIR gives no usable name (GstVideo's and Cogl's empty
// names): their owners' parses leave them out and describe them by C
// identifier or position, drop moved ones without a word, and keep unnamed
// fields for the C layout; parameters without a name are named by position,
// and "-" in a parameter's name becomes "_" (Gtk 2's signal parameters).
#include "gir/unnamed.h"

#include <gtest/gtest.h>

#include "gir/enum_flags.h"
#include "gir/function.h"
#include "gir/interface.h"
#include "gir/object.h"
#include "gir/signal.h"
#include "gir/struct.h"
#include "gir/union.h"
#include "gir_fixture.h"

namespace corvane::gir {
void PrintTo(const Unnamed& u, std::ostream* os) {
  *os << describeUnnamed(u) << " at " << u.position << (u.nameAbsent ? ", no name attribute" : "");
}
}  // namespace corvane::gir

// A namespace of its own keeps the file's names apart from those of the other
// files of its unity batch.
namespace unnamed_test {

using namespace corvane::gir;
using namespace corvane::gir::testing;

namespace {

const std::string kInt = "<type name=\"gint\" c:type=\"gint\"/>";

Unnamed unnamed(std::string element, std::optional<std::string> cId, int64_t position, bool absent = false) {
  return Unnamed{std::move(element), std::move(cId), position, absent};
}

std::vector<std::string> argNames(const Callable& c) {
  std::vector<std::string> names;
  for (const Arg& a : c.args) names.push_back(a.argCName);
  return names;
}

}  // namespace

// Fields and methods of a record (a union reads them the same way):
// positions count every child of the element's name, a C identifier that is
// no plain name is not quoted, a moved method without a name and a
// non-introspectable one vanish, a moved method with a name is still read.
TEST(Unnamed, ARecordLeavesOutItsFieldsAndMethodsWithoutNames) {
  const auto method = [](const std::string& attrs) { return "<method " + attrs + ">" + kReturnNone + kSelf + "</method>"; };
  const auto [name, s] = parsed(
      "<record name=\"R\" c:type=\"R\">"
      "<field name=\"a\">" + kInt + "</field>"
      "<field name=\"\" writable=\"1\">" + kInt + "</field>"
      "<field name=\"\" private=\"1\">" + kInt + "</field>"
      "<field>" + kInt + "</field>"
      "<union><field name=\"\">" + kInt + "</field></union>" +
          method("name=\"\" c:identifier=\"r_old\" moved-to=\"new\"") +
          method("name=\"\" c:identifier=\"r_reset\"") + methodElement("method", "get") +
          method("name=\"renamed\" c:identifier=\"r_renamed\" moved-to=\"elsewhere\"") +
          "<constructor c:identifier=\"r-new\">" + kReturnNone + "</constructor>"
          "<function name=\"\" c:identifier=\"r_hidden\" introspectable=\"0\">" + kReturnNone + "</function>"
          "</record>",
      parseStruct);
  EXPECT_EQ(s.structUnnamed, (std::vector<Unnamed>{unnamed("field", std::nullopt, 2), unnamed("field", std::nullopt, 4, true),
                                                   unnamed("constructor", std::nullopt, 1, true),
                                                   unnamed("method", "r_reset", 2)}));
  // Every field stays for the record's C layout; the unnamed ones are never
  // visible.
  ASSERT_EQ(s.structFields.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(s.structFields[i].fieldName, i == 0 ? "a" : "") << i;
    EXPECT_EQ(s.structFields[i].fieldVisible, i == 0) << i;
  }
  ASSERT_EQ(s.structNestedMembers.size(), 1u);
  ASSERT_EQ(s.structNestedMembers[0].fields.size(), 1u);
  EXPECT_EQ(s.structNestedMembers[0].fields[0].fieldName, "");
  EXPECT_EQ(methodKinds(s.structMethods), (std::vector<std::pair<std::string, MethodType>>{
                                              {"get", MethodType::OrdinaryMethod}, {"renamed", MethodType::OrdinaryMethod}}));
  EXPECT_EQ(s.structMethods[1].methodMovedTo, "elsewhere");

  const auto [unionName, u] = parsed("<union name=\"U\">" + method("name=\"\" c:identifier=\"u_m\"") + "</union>", parseUnion);
  EXPECT_EQ(u.unionUnnamed, (std::vector<Unnamed>{unnamed("method", "u_m", 1)}));
  EXPECT_TRUE(u.unionMethods.empty());
}

TEST(Unnamed, ClassesInterfacesAndEnumerationsLeaveOutTheirs) {
  const std::string signal = "<glib:signal name=\"\">" + kReturnNone + "</glib:signal>";
  const auto [cName, c] = parsed("<class name=\"C\" glib:type-name=\"TC\" glib:get-type=\"t_c_get_type\">"
                                 "<glib:signal name=\"ok\">" + kReturnNone + "</glib:signal>" + signal +
                                     "<method name=\"\" c:identifier=\"c_m\">" + kReturnNone + kSelf + "</method></class>",
                                 parseObject);
  EXPECT_EQ(c.objUnnamed, (std::vector<Unnamed>{unnamed("method", "c_m", 1), unnamed("signal", std::nullopt, 2)}));
  ASSERT_EQ(c.objSignals.size(), 1u);
  EXPECT_TRUE(c.objMethods.empty());

  const auto [iName, i] = parsed("<interface name=\"I\" glib:type-name=\"TI\" glib:get-type=\"t_i_get_type\">"
                                 "<glib:signal>" + kReturnNone + "</glib:signal></interface>",
                                 parseInterface);
  EXPECT_EQ(i.ifUnnamed, (std::vector<Unnamed>{unnamed("signal", std::nullopt, 1, true)}));
  EXPECT_TRUE(i.ifSignals.empty());

  const auto [fName, f] = parsed("<bitfield name=\"F\" c:type=\"F\"><member name=\"\" value=\"1\" c:identifier=\"F_A\"/>"
                                 "<member name=\"b\" value=\"2\" c:identifier=\"F_B\"/><member value=\"4\"/></bitfield>",
                                 parseFlags);
  EXPECT_EQ(f.enumeration.enumUnnamed,
            (std::vector<Unnamed>{unnamed("member", "F_A", 1), unnamed("member", std::nullopt, 3, true)}));
  ASSERT_EQ(f.enumeration.enumMembers.size(), 1u);
  EXPECT_EQ(f.enumeration.enumMembers[0].enumMemberName, "b");
}

// What the generator's comments say of them.
TEST(Unnamed, DescriptionsAndReasons) {
  EXPECT_EQ(describeUnnamed(unnamed("member", "COGL_BUFFER_MAP_HINT_DISCARD", 1)),
            "member COGL_BUFFER_MAP_HINT_DISCARD");
  EXPECT_EQ(describeUnnamed(unnamed("field", std::nullopt, 3)), "field 3");
  EXPECT_EQ(unnamedReason(unnamed("signal", std::nullopt, 1)), "its name in the GIR is empty");
  EXPECT_EQ(unnamedReason(unnamed("signal", std::nullopt, 1, true)), "it has no name in the GIR");
}

// "-" becomes "_"; an empty or absent name becomes "arg'" and the position
// among the parameters, the instance parameter counting as 0; the variadic
// parameter keeps "...".
TEST(Unnamed, ParametersWithoutNamesAreNamedByPosition) {
  const auto param = [](const std::string& attrs) {
    return "<parameter " + attrs + " transfer-ownership=\"none\">" + kInt + "</parameter>";
  };
  const auto [fName, fn] =
      parsed("<function name=\"f\" c:identifier=\"f\">" + kReturnNone + "<parameters>" + param("name=\"in-rate\"") +
                 param("name=\"\"") + param("") + param("name=\"...\"") + "</parameters></function>",
             parseFunction);
  EXPECT_EQ(argNames(fn.fnCallable), (std::vector<std::string>{"in_rate", "arg'2", "arg'3", "..."}));

  const auto [cName, c] = parsed(
      "<class name=\"C\" glib:type-name=\"TC\" glib:get-type=\"t_c_get_type\">"
      "<method name=\"m\" c:identifier=\"m\">" + kReturnNone +
          "<parameters><instance-parameter name=\"\" transfer-ownership=\"none\"><type name=\"gpointer\"/>"
          "</instance-parameter>" + param("name=\"\"") + "</parameters></method>"
          "<glib:signal name=\"from-embedder\">" + kReturnNone + "<parameters>" + param("name=\"embedder-x\"") +
          param("name=\"embedder-y\"") + "</parameters></glib:signal></class>",
      parseObject);
  ASSERT_EQ(c.objMethods.size(), 1u);
  EXPECT_EQ(argNames(c.objMethods[0].methodCallable), (std::vector<std::string>{"arg'0", "arg'1"}));
  ASSERT_EQ(c.objSignals.size(), 1u);
  EXPECT_EQ(c.objSignals[0].sigName, "from-embedder");
  EXPECT_EQ(argNames(c.objSignals[0].sigCallable), (std::vector<std::string>{"embedder_x", "embedder_y"}));
}

}  // namespace unnamed_test
