// The kinds of real GIR files that corvane refuses, each a small copy of the
// refused entries under their real names (tests/fixtures/refusals): as it
// is, `corvane generate` ends with the message that the guide
// docs/refused-gir-files.md shows; with each remedy the guide gives, it
// generates. The overrides texts are read out of the guide, so that what a
// user copies is what is run here.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "setup_fixture.h"
#include "util/files.h"
#include "util/process.h"
#include "util/text.h"

namespace corvane::refusals_testing {
namespace {

namespace fs = std::filesystem;

const char* const kRefusedGirs = CORVANE_FIXTURES "/refusals";

// One way to mend a refusal: the overrides blocks of the guide whose first
// lines are "# " and a heading of `guideBlocks` and ":", and settings of the
// environment, which win over those of the fixtures.
struct Remedy {
  std::vector<std::string> guideBlocks;
  std::vector<std::string> environment;
};

struct RefusalCase {
  const char* name;
  std::string namespace_;
  std::string version;
  std::string message;           // how the first line of standard error starts, as the guide shows it
  std::vector<Remedy> remedies;  // none where no overrides file helps: the message alone
  // The blocks of the guide that mend what the file meets first, in every
  // run: the refusal is the one met after them.
  std::vector<std::string> given = {};
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

std::string guide() {
  return util::readFileBytes((fs::path(CORVANE_SOURCE_DIR) / "docs" / "refused-gir-files.md").string());
}

// The text of the one indented code block of the guide that starts with the
// comment "# HEADING:", without its indentation.
std::string guideOverrides(const std::string& heading) {
  std::vector<std::string> found;
  std::string block;
  for (const std::string& line : util::splitOn('\n', guide() + "\n")) {
    if (util::startsWith(line, "    ")) {
      block += line.substr(4) + "\n";
      continue;
    }
    if (util::startsWith(block, "# " + heading + ":")) found.push_back(block);
    block.clear();
  }
  EXPECT_EQ(found.size(), 1u) << "docs/refused-gir-files.md should hold one overrides block starting \"# "
                               << heading << ":\"";
  return found.empty() ? "" : found[0];
}

// `corvane generate` on the fixtures: their GIR files, their typelibs and
// their shared library are found first.
util::ProcessResult generate(const RefusalCase& c, const fs::path& out, const std::vector<std::string>& settings,
                             const std::string& overridesFile) {
  std::vector<std::string> arguments = {std::string("CORVANE_GIR_SEARCH_PATH=") + kRefusedGirs,
                                        std::string("CORVANE_TYPELIB_SEARCH_PATH=") + CORVANE_REFUSALS_DIR,
                                        std::string("LD_LIBRARY_PATH=") + CORVANE_REFUSALS_DIR};
  arguments.insert(arguments.end(), settings.begin(), settings.end());
  arguments.insert(arguments.end(), {CORVANE_BINARY, "generate", c.namespace_, c.version, "-o", out.string()});
  if (!overridesFile.empty()) arguments.insert(arguments.end(), {"--overrides", overridesFile});
  return util::runProcess("env", arguments);
}

// The first line of standard error without its colours, and with the
// fixtures' folder shown as the folder that holds the real file.
std::string firstLineAsShown(const std::string& standardError) {
  static const std::regex colour("\x1b\\[[0-9;]*m");
  const std::string plain = std::regex_replace(standardError.substr(0, standardError.find('\n')), colour, "");
  return util::replaceAll(plain, std::string(kRefusedGirs) + "/", "/usr/share/gir-1.0/");
}

class RefusedGir : public ::testing::TestWithParam<RefusalCase> {};

// An overrides file of the blocks of the guide with these headings, in
// order; none when there are none.
std::string overridesOfBlocks(const fs::path& file, const std::vector<std::string>& headings) {
  if (headings.empty()) return "";
  std::string text;
  for (const std::string& heading : headings) text += guideOverrides(heading);
  util::utf8WriteFile(file.string(), text);
  return file.string();
}

TEST_P(RefusedGir, EndsWithItsMessageAndGeneratesWithItsRemedy) {
  const RefusalCase& c = GetParam();
  const fs::path dir = setup_testing::scratch("refusals", c.name);
  EXPECT_NE(guide().find(c.message), std::string::npos) << "docs/refused-gir-files.md does not show: " << c.message;

  const util::ProcessResult refused =
      generate(c, dir / "refused", {}, overridesOfBlocks(dir / "given.overrides", c.given));
  EXPECT_TRUE(refused.exited) << "signal " << refused.exitCode;
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(util::startsWith(firstLineAsShown(refused.standardError), c.message)) << refused.standardError;

  for (size_t i = 0; i < c.remedies.size(); ++i) {
    const Remedy& remedy = c.remedies[i];
    SCOPED_TRACE("remedy " + std::to_string(i + 1) + ": " + util::joinWith(", ", remedy.guideBlocks));
    std::vector<std::string> blocks = c.given;
    blocks.insert(blocks.end(), remedy.guideBlocks.begin(), remedy.guideBlocks.end());
    const std::string overridesFile =
        overridesOfBlocks(dir / ("remedy" + std::to_string(i + 1) + ".overrides"), blocks);
    const fs::path out = dir / ("remedied" + std::to_string(i + 1));
    const util::ProcessResult mended = generate(c, out, remedy.environment, overridesFile);
    EXPECT_TRUE(mended.succeeded()) << mended.standardError;
    EXPECT_TRUE(fs::exists(out / "GI" / (c.namespace_ + ".hs")));
  }
}

// The repaired copy of a file that is not well-formed XML comes first on the
// GIR search path. Eom's interfaces have get-type functions in the preloaded
// library (under the address sanitizer, which would have its own runtime
// first, the order is not checked). Kkc meets its methods without an instance
// parameter once its global variable is gone.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedGir,
    ::testing::Values(
        RefusalCase{"UndeclaredType", "Zeitgeist", "2.0", "ERROR: couldn't find API description for GLib.BusName",
                    {{{"Zeitgeist 2.0"}, {}}}},
        RefusalCase{"UndeclaredPropertyType", "Farstream", "0.2",
                    "ERROR: couldn't find API description for Farstream.CandidateList", {{{"Farstream 0.2"}, {}}}},
        RefusalCase{"FundamentalPrerequisite",
                    "Cogl",
                    "1.0",
                    "Could not find prerequisite type \"CoglObject\" for interface Name {namespace = \"Cogl\", name = "
                    "\"Texture\"}",
                    {{{"Cogl 1.0"}, {}}}},
        RefusalCase{"NullMemberValue",
                    "Folks",
                    "0.7",
                    "Parse error: Error when parsing \"enumeration [MatchResult] / member [min]\": Could not parse "
                    "integral value: \"(null)\".",
                    {{{"Folks 0.7"}, {}}}},
        RefusalCase{"MalformedXml",
                    "GTop",
                    "2.0",
                    "Malformed XML in /usr/share/gir-1.0/GTop-2.0.gir at line 38: invalid character in attribute value",
                    {{{}, {std::string("CORVANE_GIR_SEARCH_PATH=") + kRefusedGirs + "/repaired:" + kRefusedGirs}}}},
        RefusalCase{"ListOfNone",
                    "GOffice",
                    "0.10",
                    "Parse error: Error when parsing \"function [gui_get_image_save_info] / parameters / parameter "
                    "[supported_formats] / type [GLib.SList]\": Unexpected \"none\" type.",
                    {{{"GOffice 0.10"}, {}}}},
        RefusalCase{"NamespaceField",
                    "Kkc",
                    "1.0",
                    "Unknown GIR element \"field\" when processing namespace \"Kkc\", aborting.",
                    {{{"Kkc 1.0", "Kkc 1.0 (MetadataFile)"}, {}}}},
        RefusalCase{"FixedSizeArrayInCallback",
                    "Infinity",
                    "0.7",
                    "ERROR: convertOutCArray : unexpected Arg {argCName = \"socket\", argType = TCArray False 1 (-1) "
                    "(TBasicType TInt), argCType = Just \"InfNativeSocket*\", ",
                    {{{"Infinity 0.7"}, {}}}},
        RefusalCase{"GetTypeInProgram",
                    "Eom",
                    "1.0",
                    "Could not resolve symbol \"eom_application_activatable_get_type\" in namespace \"Eom-1.0\"",
                    {{{"Eom 1.0"}, {}},
                     {{},
                      {std::string("LD_PRELOAD=") + CORVANE_REFUSALS_DIR + "/libcorvane-refusals.so",
                       "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0"}}}},
        RefusalCase{"CallbackInClass", "Diodon", "1.0",
                    "ERROR: couldn't find API description for Diodon.ControllerActionCallback",
                    {{{"Diodon 1.0"}, {}}}},
        RefusalCase{"MethodWithoutInstanceParameter",
                    "Kkc",
                    "1.0",
                    "Parse error: Error when parsing \"class [MetadataFile] / method [parse]\": No instance-parameter "
                    "found.",
                    {{{"Kkc 1.0 (MetadataFile)"}, {}}},
                    {"Kkc 1.0"}}));

}  // namespace
}  // namespace corvane::refusals_testing
