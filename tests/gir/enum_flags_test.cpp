// Constants, enumerations and flags.
#include "gir/enum_flags.h"

#include <gtest/gtest.h>

#include "gir/constant.h"
#include "gir_fixture.h"

using namespace corvane::gir;
using namespace corvane::gir::testing;
using corvane::util::tshow;

namespace {

// Builds a member whose c:identifier is "GTK_" plus the name, e.g. member("A", "-1") gives value
// "-1" and identifier "GTK_A". Arguments are pasted in unescaped.
std::string member(const std::string& name, const std::string& value) {
  return "<member name=\"" + name + "\" value=\"" + value + "\" c:identifier=\"GTK_" + name + "\"/>";
}

// Wraps members in an element named by tag with fixed name, c:type and get-type; passing
// "bitfield" gives the input for parseFlags.
std::string enumeration(const std::string& members, const std::string& tag = "enumeration") {
  return "<" + tag + " name=\"E\" c:type=\"GtkE\" glib:get-type=\"gtk_e_get_type\">" + members + "</" + tag + ">";
}

}  // namespace

TEST(Constant, Parse) {
  // The value is kept as written, spaces included, and c:type is taken over c:identifier; the
  // version attribute ends up in the documentation's sinceVersion.
  const auto [name, c] = parsed(
      "<constant name=\"MAJOR\" value=\" 4 \" c:type=\"GTK_MAJOR\" c:identifier=\"ignored\" version=\"4.0\">"
      "<type name=\"gint\" c:type=\"gint\"/></constant>",
      parseConstant);
  EXPECT_EQ(name, (Name{"Gtk", "MAJOR"}));
  EXPECT_EQ(c.constantValue, " 4 ");
  EXPECT_EQ(c.constantCType, "GTK_MAJOR");
  EXPECT_EQ(c.constantType, basic(BasicType::TInt));
  EXPECT_EQ(tshow(c),
            "Constant {constantType = TBasicType TInt, constantValue = \" 4 \", constantCType = \"GTK_MAJOR\", "
            "constantDocumentation = Documentation {rawDocText = Nothing, sinceVersion = Just \"4.0\"}, "
            "constantDeprecated = Nothing}");
  // Without c:type, constantCType comes from c:identifier.
  EXPECT_EQ(parsed("<constant name=\"S\" value=\"a &quot;b&quot;\" c:identifier=\"GTK_S\"><type name=\"utf8\"/>"
                   "</constant>",
                   parseConstant)
                .second.constantCType,
            "GTK_S");

  struct Case {
    std::string xml;
    std::string head;
  };
  // The cases follow the order of the checks: name, value, type, then a C name. Once the name is
  // read it appears in brackets in the error path.
  const std::vector<Case> failures = {
      {"<constant value=\"1\"/>", "constant\": " + missingAttr("name")},
      {"<constant name=\"C\"><type name=\"gint\"/></constant>", "constant [C]\": " + missingAttr("value")},
      {"<constant name=\"C\" value=\"1\" c:type=\"C\"/>", "constant [C]\": Did not find a type for the element."},
      {"<constant name=\"C\" value=\"1\"><type name=\"gint\" c:type=\"gint\"/></constant>",
       "constant [C]\": " + missingNsAttr("identifier", "CGIRNS")},
  };
  for (const auto& f : failures) EXPECT_EQ(errorHead(f.xml, parseConstant), f.head) << f.xml;
}

TEST(Enumeration, MembersAndAttributes) {
  // "+5" parses as 5. The member with introspectable="0" is dropped before its value "x" is
  // parsed, so no error is raised, and the second "A" is kept as a separate member.
  const auto [name, e] = parsed("<enumeration name=\"E\" c:type=\"GtkE\" glib:get-type=\"gtk_e_get_type\" "
                                "glib:error-domain=\"gtk-e-quark\" deprecated=\"1\"><doc>Es.</doc>" +
                                    member("A", "-1") + member("B", "+5") + "<member name=\"hidden\" value=\"x\" introspectable=\"0\"/>" +
                                    member("A", "0") + "</enumeration>",
                                parseEnum);
  EXPECT_EQ(name, (Name{"Gtk", "E"}));
  ASSERT_EQ(e.enumMembers.size(), 3u);  // repeated names kept, the skipped member not read
  EXPECT_EQ(e.enumMembers[0], (EnumerationMember{"A", -1, "GTK_A", Documentation{}}));
  EXPECT_EQ(e.enumMembers[1].enumMemberValue, 5);
  EXPECT_EQ(e.enumMembers[2].enumMemberName, "A");
  EXPECT_EQ(e.enumErrorDomain, "gtk-e-quark");
  EXPECT_EQ(e.enumTypeInit, "gtk_e_get_type");
  EXPECT_EQ(e.enumCType, "GtkE");
  // All values lie in -1..5, which fits an int, so the size is 4.
  EXPECT_EQ(e.enumStorageBytes, 4);
  // deprecated="1" gives a present enumDeprecated.
  EXPECT_TRUE(e.enumDeprecated);
  EXPECT_EQ(e.enumDocumentation.rawDocText, "Es.");
  EXPECT_EQ(tshow(e.enumMembers[0]),
            "EnumerationMember {enumMemberName = \"A\", enumMemberValue = -1, enumMemberCId = \"GTK_A\", "
            "enumMemberDoc = Documentation {rawDocText = Nothing, sinceVersion = Nothing}}");
}

// C's width: an int, or an unsigned int when no value is negative, while the
// values fit; a 64-bit type otherwise.
TEST(Enumeration, StorageSize) {
  // The function takes the smallest and largest member value. 0..UINT32_MAX gives 4 since no value
  // is negative, while -1..0x80000000 gives 8 because a negative value forces a signed type and
  // 0x80000000 is above INT32_MAX.
  EXPECT_EQ(_gi_get_enum_storage_bytes(0, 2), 4);
  EXPECT_EQ(_gi_get_enum_storage_bytes(INT32_MIN, INT32_MAX), 4);
  EXPECT_EQ(_gi_get_enum_storage_bytes(0, UINT32_MAX), 4);
  EXPECT_EQ(_gi_get_enum_storage_bytes(-1, INT64_C(0x80000000)), 8);
  EXPECT_EQ(_gi_get_enum_storage_bytes(INT64_C(-0x80000001), 0), 8);
  EXPECT_EQ(_gi_get_enum_storage_bytes(0, INT64_C(1) << 40), 8);
  // A minimum above the maximum, as 7 and -7, still gives 4.
  EXPECT_EQ(_gi_get_enum_storage_bytes(7, -7), 4);
  // 5000000000 does not fit in 32 bits, so 8; 4294967295 with no negative member fits an unsigned
  // int, so 4.
  EXPECT_EQ(parsed(enumeration(member("A", "-1") + member("B", "5000000000")), parseEnum).second.enumStorageBytes, 8);
  EXPECT_EQ(parsed(enumeration(member("A", "1") + member("B", "4294967295")), parseEnum).second.enumStorageBytes, 4);
  // Without members there is no range: the size is 4, as in C.
  EXPECT_EQ(parsed(enumeration(""), parseEnum).second.enumStorageBytes, 4);
}

TEST(Enumeration, FailuresInStepOrder) {
  struct Case {
    std::string xml;
    std::string head;
  };
  // In the second case c:type is checked before members, so the bad value "x" is never reached.
  // Hex "0x10" and the empty string are both rejected. Member B's missing identifier is reported
  // before C's bad value: each member is read fully, in order, before the next.
  const std::vector<Case> cases = {
      {"<enumeration c:type=\"T\"/>", "enumeration\": " + missingAttr("name")},
      {"<enumeration name=\"E\">" + member("A", "x") + "</enumeration>",
       "enumeration [E]\": " + missingNsAttr("type", "CGIRNS")},
      {enumeration("<member name=\"A\" c:identifier=\"X\"/>"), "enumeration [E] / member [A]\": " + missingAttr("value")},
      {enumeration(member("A", "0x10")), "enumeration [E] / member [A]\": Could not parse integral value: \"0x10\"."},
      {enumeration(member("A", "")), "enumeration [E] / member [A]\": Could not parse integral value: \"\"."},
      {enumeration(member("A", "1") + "<member name=\"B\" value=\"2\"/>" + member("C", "x")),
       "enumeration [E] / member [B]\": " + missingNsAttr("identifier", "CGIRNS")},
  };
  for (const auto& c : cases) EXPECT_EQ(errorHead(c.xml, parseEnum), c.head) << c.xml;
  // The path names the bitfield tag, so flags errors come from the same member reader.
  EXPECT_EQ(errorHead(enumeration(member("A", "0x10"), "bitfield"), parseFlags),
            "bitfield [E] / member [A]\": Could not parse integral value: \"0x10\".");
}

TEST(Flags, WrapTheEnumeration) {
  const std::string members = member("A", "1") + member("B", "2");
  const auto [name, flags] = parsed(enumeration(members, "bitfield"), parseFlags);
  // Parsing the same bitfield with parseEnum shows that Flags only wraps the enumeration it reads.
  const auto enumerated = parsed(enumeration(members, "bitfield"), parseEnum).second;
  EXPECT_EQ(name, (Name{"Gtk", "E"}));
  EXPECT_EQ(flags.enumeration, enumerated);
  EXPECT_EQ(tshow(flags), "Flags (" + tshow(enumerated) + ")");
  EXPECT_EQ(tshow(std::optional<Flags>(flags)), "Just (Flags (" + tshow(enumerated) + "))");
  // Without a deprecated attribute enumDeprecated prints as Nothing.
  EXPECT_TRUE(tshow(enumerated).ends_with(", enumCType = \"GtkE\", enumStorageBytes = 4, enumDeprecated = Nothing}"));
}
