// The kinds of real GIR files that corvane refuses, each a small copy of the
// refused entries under their real names, beside the entries that a remedy
// must leave alone (tests/fixtures/refusals): as it is, `corvane generate`
// ends with the message that the guide docs/refused-gir-files.md shows; with
// each remedy the guide gives, it generates, mends or removes the refused
// entries and keeps their neighbours. The overrides texts are read out of
// the guide, so that what a user copies is what is run here, and every
// overrides block of the guide is run by some case.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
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
// environment, which win over those of the fixtures. What it generates must
// hold each text of `kept` (entries mended, and the neighbours of those
// removed) and none of `gone` (entries removed), each as a whole: not as part
// of a longer name.
struct Remedy {
  std::vector<std::string> guideBlocks;
  std::vector<std::string> environment = {};
  std::vector<std::string> kept = {};
  std::vector<std::string> gone = {};
};

struct RefusalCase {
  std::string name;  // the kind, and the namespace where the kind has several cases
  int kind = 0;      // the number of its section of the guide
  std::string namespace_;
  std::string version;
  std::string message;  // how the first line of standard error starts
  bool shown = false;   // whether the guide shows the message as it is
  std::vector<Remedy> remedies;
  // The blocks of the guide that mend what the file meets first, in every
  // run: the refusal is the one met after them. Those of a namespace that
  // the file includes are given with --inherit.
  std::vector<std::string> given = {};
  std::vector<std::string> inherited = {};
  std::vector<std::string> arguments = {};  // further arguments of every run
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

std::string guide() {
  return util::readFileBytes((fs::path(CORVANE_SOURCE_DIR) / "docs" / "refused-gir-files.md").string());
}

// The indented code blocks of the guide, without their indentation.
std::vector<std::string> guideCodeBlocks() {
  std::vector<std::string> blocks;
  std::string block;
  for (const std::string& line : util::splitOn('\n', guide() + "\n")) {
    if (util::startsWith(line, "    ")) {
      block += line.substr(4) + "\n";
      continue;
    }
    if (!block.empty()) blocks.push_back(block);
    block.clear();
  }
  return blocks;
}

// The heading of an overrides block, the first line "# HEADING: ..." up to
// its colon; empty for another block.
std::string headingOf(const std::string& block) {
  if (!util::startsWith(block, "# ")) return "";
  const std::string first = block.substr(2, block.find('\n') - 2);
  return first.substr(0, first.find(':'));
}

// The text of the one overrides block of the guide with this heading.
std::string guideOverrides(const std::string& heading) {
  std::vector<std::string> found;
  for (const std::string& block : guideCodeBlocks()) {
    if (headingOf(block) == heading) found.push_back(block);
  }
  EXPECT_EQ(found.size(), 1u) << "docs/refused-gir-files.md should hold one overrides block starting \"# " << heading
                              << ":\"";
  return found.empty() ? "" : found[0];
}

// The start of the message of each kind, as the table at the top of the
// guide gives it, as a pattern: " ... " stands for any text.
std::map<int, std::regex> guideMessageStarts() {
  static const std::regex row(R"(^\| \[(\d+)\. [^\]]*\]\([^)]*\) \| `([^`]*)` \|$)");
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  std::map<int, std::regex> starts;
  for (const std::string& line : util::splitOn('\n', guide())) {
    std::smatch m;
    if (!std::regex_match(line, m, row)) continue;
    const std::string literal = std::regex_replace(m[2].str(), special, "\\$&");
    starts.emplace(std::stoi(m[1].str()), std::regex(util::replaceAll(literal, " \\.\\.\\. ", " .* ") + "[\\s\\S]*"));
  }
  return starts;
}

// `corvane generate` on the fixtures: their GIR files, their typelibs and
// their shared library are found first.
util::ProcessResult generate(const RefusalCase& c, const fs::path& out, const std::vector<std::string>& settings,
                             const std::string& overridesFile, const std::string& inheritFile) {
  std::vector<std::string> arguments = {std::string("CORVANE_GIR_SEARCH_PATH=") + kRefusedGirs,
                                        std::string("CORVANE_TYPELIB_SEARCH_PATH=") + CORVANE_REFUSALS_DIR,
                                        std::string("LD_LIBRARY_PATH=") + CORVANE_REFUSALS_DIR};
  arguments.insert(arguments.end(), settings.begin(), settings.end());
  arguments.insert(arguments.end(), {CORVANE_BINARY, "generate", c.namespace_, c.version, "-o", out.string()});
  arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
  if (!overridesFile.empty()) arguments.insert(arguments.end(), {"--overrides", overridesFile});
  if (!inheritFile.empty()) arguments.insert(arguments.end(), {"--inherit", inheritFile});
  return util::runProcess("env", arguments);
}

// The first line of standard error without its colours, and with the
// fixtures' folder shown as the folder that holds the real file.
std::string firstLineAsShown(const std::string& standardError) {
  static const std::regex colour("\x1b\\[[0-9;]*m");
  const std::string plain = std::regex_replace(standardError.substr(0, standardError.find('\n')), colour, "");
  return util::replaceAll(plain, std::string(kRefusedGirs) + "/", "/usr/share/gir-1.0/");
}

// An overrides file of the blocks of the guide with these headings, in
// order; none when there are none.
std::string overridesOfBlocks(const fs::path& file, const std::vector<std::string>& headings) {
  if (headings.empty()) return "";
  std::string text;
  for (const std::string& heading : headings) text += guideOverrides(heading);
  util::utf8WriteFile(file.string(), text);
  return file.string();
}

// The generated modules, one after the other.
std::string modulesIn(const fs::path& dir) {
  std::string all;
  if (!fs::exists(dir)) return all;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) all += util::readFileBytes(entry.path().string()) + "\n";
  }
  return all;
}

bool isNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '\'';
}

// Whether the text holds `piece` other than as part of a longer name.
bool holdsWhole(const std::string& text, const std::string& piece) {
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    const size_t end = at + piece.size();
    const bool startsName = at > 0 && isNameCharacter(piece.front()) && isNameCharacter(text[at - 1]);
    const bool endsName = end < text.size() && isNameCharacter(piece.back()) && isNameCharacter(text[end]);
    if (!startsName && !endsName) return true;
  }
  return false;
}

// Every case of the guide, named after its kind (the namespace follows
// where a kind has several cases).
const std::vector<RefusalCase>& refusalCases();

class RefusedGir : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedGir, EndsWithItsMessageAndGeneratesWithItsRemedy) {
  const RefusalCase& c = GetParam();
  const fs::path dir = setup_testing::scratch("refusals", c.name);
  if (c.shown) {
    EXPECT_NE(guide().find(c.message), std::string::npos) << "docs/refused-gir-files.md does not show: " << c.message;
  }
  const std::map<int, std::regex> starts = guideMessageStarts();
  ASSERT_TRUE(starts.count(c.kind)) << "the table of docs/refused-gir-files.md has no kind " << c.kind;
  EXPECT_TRUE(std::regex_match(c.message, starts.at(c.kind)))
      << c.message << "\ndoes not start as the table of docs/refused-gir-files.md says kind " << c.kind << " does";

  const std::string inheritFile = overridesOfBlocks(dir / "inherited.overrides", c.inherited);
  const util::ProcessResult refused =
      generate(c, dir / "refused", {}, overridesOfBlocks(dir / "given.overrides", c.given), inheritFile);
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
    const util::ProcessResult mended = generate(c, out, remedy.environment, overridesFile, inheritFile);
    EXPECT_TRUE(mended.succeeded()) << mended.standardError;
    const std::string modules = modulesIn(out);
    for (const std::string& text : remedy.kept) EXPECT_TRUE(holdsWhole(modules, text)) << "not generated: " << text;
    for (const std::string& text : remedy.gone) EXPECT_FALSE(holdsWhole(modules, text)) << "generated: " << text;
  }
}

// GoogleTest names each case by its name too, as CTest does
// (tests/CMakeLists.txt discovers these tests with their names as they are).
INSTANTIATE_TEST_SUITE_P(Refusals, RefusedGir, ::testing::ValuesIn(refusalCases()),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// A block of the guide that no case runs could be wrong unseen: each
// overrides block is run, and a block of GIR rules without a heading holds
// only lines of blocks that are.
TEST(RefusedGirGuide, EveryOverridesBlockIsRunByACase) {
  std::set<std::string> run;
  for (const RefusalCase& c : refusalCases()) {
    run.insert(c.given.begin(), c.given.end());
    run.insert(c.inherited.begin(), c.inherited.end());
    for (const Remedy& remedy : c.remedies) run.insert(remedy.guideBlocks.begin(), remedy.guideBlocks.end());
  }
  std::set<std::string> runLines;
  for (const std::string& block : guideCodeBlocks()) {
    if (run.count(headingOf(block))) {
      for (const std::string& line : util::splitOn('\n', block)) runLines.insert(line);
    }
  }
  static const std::regex rule(R"((^|\n)(set-attr|delete-attr|add-node|delete-node) \S*@namespace)");
  for (const std::string& block : guideCodeBlocks()) {
    const std::string heading = headingOf(block);
    if (!heading.empty()) {
      EXPECT_TRUE(run.count(heading)) << "no case runs the block \"# " << heading << ":\"";
    } else if (std::regex_search(block, rule)) {
      for (const std::string& line : util::splitOn('\n', block)) {
        EXPECT_TRUE(runLines.count(line)) << "no case runs the line \"" << line << "\" of the block\n" << block;
      }
    }
  }
}

// The start of the signature of a method of `type` (a class or interface of
// the namespace generated): its name and the constraint on its instance, so
// that a rule renaming the instance parameter's type shows.
std::string methodOf(const std::string& type, const std::string& method) {
  return method + " ::\n    (B.CallStack.HasCallStack, MonadIO m, Is" + type + " a";
}

// The signature of a function or constructor without arguments that returns
// `type`, so that a rule renaming its result's type shows.
std::string returning(const std::string& function, const std::string& type) {
  return function + " ::\n    (B.CallStack.HasCallStack, MonadIO m) =>\n    m " + type;
}

// The repaired copy of a file that is not well-formed XML comes first on the
// GIR search path; the fixture of UnityExtras is its repaired copy, so that
// its case shows what is met after the repair. Eom's interfaces have
// get-type functions in the preloaded library (under the address sanitizer,
// which would have its own runtime first, the order is not checked). A
// namespace that meets several kinds meets the later ones once the blocks of
// the earlier are given. The name v_sim makes no package name.
const std::vector<RefusalCase>& refusalCases() {
  static const std::vector<RefusalCase> cases = {
      {.name = "UndeclaredType_Zeitgeist",
       .kind = 1,
       .namespace_ = "Zeitgeist",
       .version = "2.0",
       .message = "ERROR: couldn't find API description for GLib.BusName",
       .shown = true,
       .remedies = {{.guideBlocks = {"Zeitgeist 2.0"},
                     .kept = {"    a\n    -> [Word32]\n    -> Int32\n    -> Maybe (T.Text)\n    -> m ()"}}}},
      {.name = "UndeclaredType_Granite7",
       .kind = 1,
       .namespace_ = "Granite",
       .version = "7.0",
       .message = "ERROR: couldn't find API description for Granite.GraniteServicesContract",
       .remedies = {{.guideBlocks = {"Granite 7.0"},
                     .kept = {methodOf("ServicesContract", "servicesContractGetDisplayName"),
                              methodOf("ServicesSettingsSerializable", "servicesSettingsSerializableSettingsSerialize"),
                              returning("servicesContractorProxyGetInstance", "ServicesContractorProxy"),
                              "    T.Text\n    -> m Gee.List.List", returning("servicesSystemNew", "ServicesSystem"),
                              returning("servicesSystemHistoryIsEnabled", "Bool")}}}},
      {.name = "UndeclaredType_Farstream",
       .kind = 1,
       .namespace_ = "Farstream",
       .version = "0.2",
       .message = "ERROR: couldn't find API description for Farstream.CandidateList",
       .shown = true,
       .remedies = {{.guideBlocks = {"Farstream 0.2"},
                     .kept = {"StreamTransmitterSendingPropertyInfo", "streamTransmitterStop ::"},
                     .gone = {"StreamTransmitterPreferredLocalCandidatesPropertyInfo"}}}},
      {.name = "UndeclaredType_EBookContacts",
       .kind = 1,
       .namespace_ = "EBookContacts",
       .version = "1.2",
       .message = "ERROR: couldn't find API description for EBookContacts.ContactAttrList",
       .remedies = {{.guideBlocks = {"EBookContacts 1.2"},
                     .kept = {"ContactImAimHome1PropertyInfo", "ContactEmail1PropertyInfo",
                              "ContactHomePhonePropertyInfo", "ContactAddressLabelHomePropertyInfo",
                              "ContactAddressHomePropertyInfo"},
                     .gone = {"ContactAddressPropertyInfo", "ContactEmailPropertyInfo", "ContactImAimPropertyInfo",
                              "ContactImYahooPropertyInfo", "ContactPhonePropertyInfo", "ContactSipPropertyInfo"}}}},
      {.name = "UndeclaredType_GooCanvas",
       .kind = 1,
       .namespace_ = "GooCanvas",
       .version = "2.0",
       .message = "ERROR: couldn't find API description for GooCanvas.CairoPattern",
       .remedies = {{.guideBlocks = {"GooCanvas 2.0"},
                     .kept = {"CanvasItemSimpleLineWidthPropertyInfo", "CanvasItemSimpleStrokeColorRgbaPropertyInfo",
                              "CanvasImageWidthPropertyInfo", "CanvasGridHorzGridLineWidthPropertyInfo",
                              "CanvasItemTitlePropertyInfo", "CanvasItemModelTitlePropertyInfo"},
                     .gone = {"CanvasItemSimpleFillPatternPropertyInfo", "CanvasImagePatternPropertyInfo",
                              "CanvasGridHorzGridLinePatternPropertyInfo", "CanvasItemTransformPropertyInfo"}}}},
      {.name = "UndeclaredType_LibvirtGObject",
       .kind = 1,
       .namespace_ = "LibvirtGObject",
       .version = "1.0",
       .message = "ERROR: couldn't find API description for LibvirtGObject.ConnectionHandle",
       .remedies = {{.guideBlocks = {"LibvirtGObject 1.0"},
                     .kept = {"NetworkDHCPLeaseHandlePropertyInfo", "ConnectionUriPropertyInfo"},
                     .gone = {"ConnectionHandlePropertyInfo", "DomainHandlePropertyInfo"}}}},
      {.name = "UndeclaredType_TelepathyGLib",
       .kind = 1,
       .namespace_ = "TelepathyGLib",
       .version = "0.12",
       .message = "ERROR: couldn't find API description for TelepathyGLib.ContactInfoList",
       .remedies = {{.guideBlocks = {"TelepathyGLib 0.12"},
                     .kept = {"ContactAliasPropertyInfo", "ContactContactGroupsPropertyInfo"},
                     .gone = {"ContactContactInfoPropertyInfo"}}}},
      {.name = "UndeclaredType_UnityExtras",
       .kind = 1,
       .namespace_ = "UnityExtras",
       .version = "7.0",
       .message = "ERROR: couldn't find API description for UnityExtras.MusicPreviewTrackState",
       .remedies = {{.guideBlocks = {"UnityExtras 7.0"},
                     .kept = {"previewPlayerNew ::", "previewPlayerPlay self uri =", "previewPlayerStop self =",
                              "dbusOwnName name scopeCreationCb =", "dbusNameHasOwner name ="},
                     .gone = {"PreviewPlayerProgressSignalInfo"}}}},
      {.name = "UndeclaredType_SpiceClientGLib",
       .kind = 1,
       .namespace_ = "SpiceClientGLib",
       .version = "2.0",
       .message = "ERROR: couldn't find API description for SpiceClientGLib.VReader",
       .remedies = {{.guideBlocks = {"SpiceClientGLib 2.0"},
                     .kept = {"smartcardManagerGet ::", "smartcardManagerGetReaders manager =",
                              "smartcardManagerInsertCard manager =", "smartcardManagerRemoveCard manager =",
                              "smartcardReaderInsertCard reader =", "smartcardReaderRemoveCard reader ="},
                     .gone = {"SmartcardManagerCardInsertedSignalInfo", "SmartcardManagerCardRemovedSignalInfo",
                              "SmartcardManagerReaderAddedSignalInfo", "SmartcardManagerReaderRemovedSignalInfo"}}}},
      {.name = "FundamentalPrerequisite",
       .kind = 2,
       .namespace_ = "Cogl",
       .version = "1.0",
       .message = "Could not find prerequisite type \"CoglObject\" for interface Name {namespace = \"Cogl\", name = "
                  "\"Texture\"}",
       .shown = true,
       .remedies = {{.guideBlocks = {"Cogl 1.0"},
                     .kept = {"newtype Texture", "textureGetWidth texture ="},
                     .gone = {"cogl_texture_get_gtype"}}}},
      {.name = "NullMemberValue_Folks",
       .kind = 3,
       .namespace_ = "Folks",
       .version = "0.7",
       .message = "Parse error: Error when parsing \"enumeration [MatchResult] / member [min]\": Could not parse "
                  "integral value: \"(null)\".",
       .shown = true,
       .remedies = {{.guideBlocks = {"Folks 0.7", "Folks 0.7 (Persona)"},
                     .kept = {"fromEnum MatchResultVeryHigh = 4", "fromEnum MatchResultMin = -1",
                              "fromEnum MatchResultMax = 4"}}}},
      {.name = "NullMemberValue_Unity",
       .kind = 3,
       .namespace_ = "Unity",
       .version = "7.0",
       .message = "Parse error: Error when parsing \"enumeration [AggregatorScopeSortFlags] / member "
                  "[case_insensitive]\": Could not parse integral value: \"(null)\".",
       .remedies = {{.guideBlocks = {"Unity 7.0", "Unity 7.0 (SimpleScope)"},
                     .kept = {"fromEnum AggregatorScopeSortFlagsDescending = 1",
                              "fromEnum AggregatorScopeSortFlagsCaseInsensitive = 1024"}}}},
      {.name = "NullMemberValue_Skk",
       .kind = 3,
       .namespace_ = "Skk",
       .version = "1.0",
       .message = "Parse error: Error when parsing \"bitfield [ModifierType] / member [shift_mask]\": Could not "
                  "parse integral value: \"(null)\".",
       .remedies = {{.guideBlocks = {"Skk 1.0"},
                     .kept = {"fromEnum ModifierTypeNone = 0", "fromEnum ModifierTypeShiftMask = 1",
                              "fromEnum ModifierTypeReleaseMask = 1073741824", "fromEnum InputModeHiragana = 0",
                              "fromEnum InputModeLatin = 3", "fromEnum InputModeLast = 5",
                              "fromEnum InputModeDefault = 0"}}}},
      {.name = "NullMemberValue_Kkc",
       .kind = 3,
       .namespace_ = "Kkc",
       .version = "1.0",
       .message = "Parse error: Error when parsing \"bitfield [ModifierType] / member [shift_mask]\": Could not "
                  "parse integral value: \"(null)\".",
       .remedies = {{.guideBlocks = {"Kkc 1.0 (ModifierType, InputMode)", "Kkc 1.0 (MetadataFile)",
                                     "Kkc 1.0 (DictionaryList)"},
                     .kept = {"fromEnum ModifierTypeNone = 0", "fromEnum ModifierTypeShiftMask = 1",
                              "fromEnum ModifierTypeRshiftMask = 8388608", "fromEnum ModifierTypeSuperMask = 67108864",
                              "fromEnum ModifierTypeReleaseMask = 1073741824", "fromEnum InputModeHiragana = 0",
                              "fromEnum InputModeLatin = 3", "fromEnum InputModeDirect = 5",
                              "fromEnum KanaModeWideLatin = 4"}}},
       .given = {"Kkc 1.0"}},
      {.name = "MalformedXml",
       .kind = 4,
       .namespace_ = "GTop",
       .version = "2.0",
       .message = "Malformed XML in /usr/share/gir-1.0/GTop-2.0.gir at line 38: invalid character in attribute value",
       .shown = true,
       .remedies = {{.guideBlocks = {},
                     .environment = {std::string("CORVANE_GIR_SEARCH_PATH=") + kRefusedGirs +
                                     "/repaired:" + kRefusedGirs},
                     .kept = {"pattern EOT_CHR ="},
                     .gone = {"pattern EOT_STR"}}}},
      {.name = "ListOfNone",
       .kind = 5,
       .namespace_ = "GOffice",
       .version = "0.10",
       .message = "Parse error: Error when parsing \"function [gui_get_image_save_info] / parameters / parameter "
                  "[supported_formats] / type [GLib.SList]\": Unexpected \"none\" type.",
       .shown = true,
       .remedies = {{.guideBlocks = {"GOffice 0.10"},
                     .kept = {"    [Ptr ()]\n    -> m ()", "    -> m ([Ptr ()])", "    -> [T.Text]\n    -> m ()",
                              "    T.Text\n    -> m [T.Text]"}}}},
      {.name = "NamespaceField_Kkc",
       .kind = 6,
       .namespace_ = "Kkc",
       .version = "1.0",
       .message = "Unknown GIR element \"field\" when processing namespace \"Kkc\", aborting.",
       .shown = true,
       .remedies = {{.guideBlocks = {"Kkc 1.0", "Kkc 1.0 (ModifierType, InputMode)", "Kkc 1.0 (MetadataFile)",
                                     "Kkc 1.0 (DictionaryList)"},
                     .kept = {"getRomKanaCharacterOutput ::", "getRomKanaCharacterInput ::", "init ::"}}}},
      {.name = "NamespaceField_Granite1",
       .kind = 6,
       .namespace_ = "Granite",
       .version = "1.0",
       .message = "Unknown GIR element \"field\" when processing namespace \"Granite\", aborting.",
       .remedies = {{.guideBlocks = {"Granite 1.0"},
                     .kept = {"type instance O.ParentTypes DrawingColor = '[GObject.Object.Object, "
                              "Granite.ServicesSettingsSerializable.ServicesSettingsSerializable]",
                              "type instance O.ParentTypes WidgetsCompositedWindow = '[GObject.Object.Object, "
                              "GObject.TypePlugin.TypePlugin]",
                              "fromEnum WidgetsStorageBarItemDescriptionFiles = 0",
                              "fromEnum WidgetsStorageBarItemDescriptionApp = 4",
                              returning("servicesIconFactoryNew", "ServicesIconFactory"),
                              returning("servicesLoggerNew", "ServicesLogger"),
                              returning("servicesPathsNew", "ServicesPaths"), "servicesSimpleCommandNew dir command =",
                              returning("servicesSystemNew", "ServicesSystem"),
                              "    Granite.Enums.ServicesLogLevel\n    -> m ()",
                              "servicesLoggerInitialize ::\n    (B.CallStack.HasCallStack, MonadIO m) =>\n    T.Text\n",
                              "    m Granite.Enums.ServicesLogLevel\nservicesLoggerGetDisplayLevel",
                              returning("servicesIconFactoryGetDefault", "ServicesIconFactory"),
                              returning("servicesContractorProxyGetInstance", "ServicesContractorProxy"),
                              methodOf("ServicesIconFactory", "servicesIconFactoryLoadSymbolicIcon"),
                              methodOf("ServicesSettings", "servicesSettingsVerify"),
                              methodOf("ServicesSimpleCommand", "servicesSimpleCommandRun"),
                              methodOf("DrawingColor", "drawingColorToString"),
                              methodOf("WidgetsSourceList", "widgetsSourceListRefilter"),
                              methodOf("ServicesContract", "servicesContractGetDisplayName"),
                              methodOf("ServicesSettingsSerializable",
                                       "servicesSettingsSerializableSettingsDeserialize"),
                              methodOf("WidgetsSourceListSortable", "widgetsSourceListSortableAllowDndSorting"),
                              "servicesContractorProxyGetContractsByMime ::"},
                     .gone = {"widgetsSourceListSetFilterFunc"}}}},
      {.name = "FixedSizeArrayInCallback_Infinity",
       .kind = 7,
       .namespace_ = "Infinity",
       .version = "0.7",
       .message = "ERROR: convertOutCArray : unexpected Arg {argCName = \"socket\", argType = TCArray False 1 (-1) "
                  "(TBasicType TInt), argCType = Just \"InfNativeSocket*\", ",
       .shown = true,
       .remedies = {{.guideBlocks = {"Infinity 0.7"}, .kept = {"type IoWatchFunc =\n    Ptr Int32"}}}},
      {.name = "FixedSizeArrayInCallback_v_sim",
       .kind = 7,
       .namespace_ = "v_sim",
       .version = "3.7",
       .message = "ERROR: convertOutCArray : unexpected Arg {argCName = \"rgba\", argType = TCArray False 4 (-1) "
                  "(TBasicType TFloat), argCType = Just \"float*\", ",
       .remedies = {{.guideBlocks = {"v_sim 3.7"},
                     .kept = {"type DataColorFunc =\n    V_sim.Data.Data\n    -> Ptr CFloat"}}},
       .arguments = {"--package", "gi-vsim"}},
      {.name = "GetTypeInProgram_Eom",
       .kind = 8,
       .namespace_ = "Eom",
       .version = "1.0",
       .message = "Could not resolve symbol \"eom_application_activatable_get_type\" in namespace \"Eom-1.0\"",
       .shown = true,
       .remedies = {{.guideBlocks = {"Eom 1.0"},
                     .kept = {"newtype Image", "eom_image_get_type"},
                     .gone = {"newtype ApplicationActivatable", "newtype WindowActivatable"}},
                    {.guideBlocks = {},
                     .environment = {std::string("LD_PRELOAD=") + CORVANE_REFUSALS_DIR + "/libcorvane-refusals.so",
                                     "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0"},
                     .kept = {"newtype ApplicationActivatable", "newtype WindowActivatable", "newtype Image"}}}},
      {.name = "GetTypeInProgram_Pluma",
       .kind = 8,
       .namespace_ = "Pluma",
       .version = "1.0",
       .message = "Could not resolve symbol \"pluma_app_activatable_get_type\" in namespace \"Pluma-1.0\"",
       .remedies = {{.guideBlocks = {"Pluma 1.0"},
                     .kept = {"newtype Encoding", "newtype MessageType",
                              "Could not resolve the symbol \u201cpluma_encoding_get_charset\u201d",
                              "XXX Generation of property \"encoding\" of object \"Document\" failed."},
                     .gone = {"newtype AppActivatable", "newtype ViewActivatable", "newtype WindowActivatable",
                              "pluma_encoding_get_type", "pluma_message_type_get_type"}}}},
      {.name = "GetTypeInProgram_Entangle",
       .kind = 8,
       .namespace_ = "Entangle",
       .version = "0.1",
       .message = "Could not resolve symbol \"entangle_progress_get_type\" in namespace \"Entangle-0.1\"",
       .remedies = {{.guideBlocks = {"Entangle 0.1"},
                     .kept = {"newtype Progress", "Could not resolve the symbol \u201centangle_progress_start\u201d",
                              "XXX Generation of property \"progress\" of object \"Camera\" failed."},
                     .gone = {"entangle_progress_get_type"}}}},
      {.name = "CallbackInClass_Diodon",
       .kind = 9,
       .namespace_ = "Diodon",
       .version = "1.0",
       .message = "ERROR: couldn't find API description for Diodon.ControllerActionCallback",
       .shown = true,
       .remedies = {{.guideBlocks = {"Diodon 1.0"},
                     .kept = {"newtype Controller", "controllerShowHistory self ="},
                     .gone = {"controllerAddCommandLineAction"}}}},
      {.name = "CallbackInClass_Gee",
       .kind = 9,
       .namespace_ = "Gee",
       .version = "0.8",
       .message = "ERROR: couldn't find API description for Gee.FutureMapFunc",
       .remedies = {{.guideBlocks = {"Gee 0.8"},
                     .kept = {"futureGetValue self =", "getFutureReady ::",
                              "getHazardPointer_Node :: MonadIO m => HazardPointer -> m (Ptr ())"},
                     .gone = {"futureMap", "futureLightMap", "futureLightMapBroken", "futureZip", "futureFlatMap"}}}},
      {.name = "CallbackInClass_Folks",
       .kind = 9,
       .namespace_ = "Folks",
       .version = "0.7",
       .message = "ERROR: couldn't find API description for Folks.PersonaLinkablePropertyCallback",
       .remedies = {{.guideBlocks = {"Folks 0.7 (Persona)"},
                     .kept = {"personaGetIid self =", "PersonaIidPropertyInfo"},
                     .gone = {"personaLinkablePropertyToLinks"}}},
       .given = {"Folks 0.7"}},
      {.name = "CallbackInClass_FolksDummy",
       .kind = 9,
       .namespace_ = "FolksDummy",
       .version = "0.7",
       .message = "ERROR: couldn't find API description for FolksDummy.PersonaChangePropertyCallback",
       .remedies = {{.guideBlocks = {"FolksDummy 0.7"},
                     .kept = {"personaGetPropertyChangeDelay self =", "personaStoreGetPersonaType self =",
                              "Folks.Persona.PersonaGetIidMethodInfo"},
                     .gone = {"personaChangeProperty", "personaStoreSetAddPersonaFromDetailsMock",
                              "personaStoreSetRemovePersonaMock", "personaStoreSetPrepareMock",
                              "Folks.Persona.PersonaLinkablePropertyToLinksMethodInfo"}}},
       .inherited = {"Folks 0.7", "Folks 0.7 (Persona)"}},
      {.name = "CallbackInClass_Unity",
       .kind = 9,
       .namespace_ = "Unity",
       .version = "7.0",
       .message = "ERROR: couldn't find API description for Unity.SimpleScopeSearchRunFunc",
       .remedies = {{.guideBlocks = {"Unity 7.0 (SimpleScope)"},
                     .kept = {"simpleScopeGetGroupName self =", "SimpleScopeGroupNamePropertyInfo"},
                     .gone = {"simpleScopeSetSearchFunc", "simpleScopeSetSearchAsyncFunc", "simpleScopeSetActivateFunc",
                              "simpleScopeSetPreviewFunc", "simpleScopeSetPreviewAsyncFunc"}}},
       .given = {"Unity 7.0"}},
      {.name = "CallbackInClass_Kkc",
       .kind = 9,
       .namespace_ = "Kkc",
       .version = "1.0",
       .message = "ERROR: couldn't find API description for Kkc.DictionaryListDictionaryCallback",
       .remedies = {{.guideBlocks = {"Kkc 1.0 (DictionaryList)"},
                     .kept = {"dictionaryListNew ::", "dictionaryListAdd self dictionary =",
                              "dictionaryListClear self =", "dictionaryListGetSize self =",
                              "DictionaryListSizePropertyInfo"},
                     .gone = {"dictionaryListCall"}}},
       .given = {"Kkc 1.0", "Kkc 1.0 (ModifierType, InputMode)", "Kkc 1.0 (MetadataFile)"}},
      {.name = "MethodWithoutInstanceParameter",
       .kind = 10,
       .namespace_ = "Kkc",
       .version = "1.0",
       .message = "Parse error: Error when parsing \"class [MetadataFile] / method [parse]\": No instance-parameter "
                  "found.",
       .shown = true,
       .remedies = {{.guideBlocks = {"Kkc 1.0 (MetadataFile)", "Kkc 1.0 (DictionaryList)"},
                     .kept = {"metadataFileParse self line =", "metadataFileGetName self ="}}},
       .given = {"Kkc 1.0", "Kkc 1.0 (ModifierType, InputMode)"}},
  };
  return cases;
}

}  // namespace
}  // namespace corvane::refusals_testing
