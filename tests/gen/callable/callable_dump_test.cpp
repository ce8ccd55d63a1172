// The comment block that records how a callable was read.
#include "gen/callable/callable_dump.h"

#include <gtest/gtest.h>

#include "gen/wrapper_fixture.h"

namespace corvane::gen::wrapper_testing {
namespace {

// The dump lists the arguments, the lengths, the return type, whether it throws and whether the
// result is skipped. A skipped result that is not a gboolean, here Nothing, adds the leak warning
// lines.
TEST(CallableDump, EmptyCallableAndSkippedResults) {
  Callable c = callable({});
  c.skipReturn = true;
  EXPECT_EQ(text([&](CodeGen& cg) { writeCallableDump(cg, c); }),
            "-- Args: []\n"
            "-- Lengths: []\n"
            "-- returnType: Nothing\n"
            "-- throws : False\n"
            "-- Skip return : True\n"
            "-- XXX return value ignored, but it is not a boolean.\n"
            "--     This may be a memory leak?\n"
            "\n");
  // A skipped gboolean is no leak.
  c.returnType = bt(BasicType::TBoolean);
  // With a gboolean result the warning is gone, and throws now reads True.
  c.callableThrows = true;
  EXPECT_EQ(text([&](CodeGen& cg) { writeCallableDump(cg, c); }),
            "-- Args: []\n"
            "-- Lengths: []\n"
            "-- returnType: Just (TBasicType TBoolean)\n"
            "-- throws : True\n"
            "-- Skip return : True\n"
            "\n");
}

// A value too long for one line is printed across several lines. Each continuation line keeps the
// "--" prefix and is indented under the value, not at the left margin.
TEST(CallableDump, ContinuationLinesStartUnderTheValue) {
  const Callable c = callable({}, gir::interfaceType("ANamespaceWithALongName", "ATypeWithAnEvenLongerName"));
  const std::string dump = text([&](CodeGen& cg) { writeCallableDump(cg, c); });
  EXPECT_NE(dump.find("-- returnType: Just\n"
                      "--               ( TInterface\n"
                      "--                   ( Name\n"
                      "--                       { namespace = \"ANamespaceWithALongName\"\n"
                      "--                       , name = \"ATypeWithAnEvenLongerName\"\n"
                      "--                       }\n"
                      "--                   )\n"
                      "--               )\n"
                      "-- throws : False\n"),
            std::string::npos)
      << dump;
}

}  // namespace
}  // namespace corvane::gen::wrapper_testing
