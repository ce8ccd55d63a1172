#include "codegen/code_gen.h"

#include <gtest/gtest.h>

#include "api_builders.h"

using namespace corvane::codegen;
using namespace corvane::test_support;
using T = CodeToken;

namespace {

// Shorthands that build expected token trees, so each EXPECT_EQ compares whole Code values rather
// than rendered text.
Code code(std::vector<CodeToken> tokens) { return Code{std::move(tokens)}; }
T line(std::string s) { return T::Line{std::move(s)}; }
// The form cppIf leaves in module code once its condition is rendered to a plain #if string.
T cpp(std::string cond, std::vector<CodeToken> tokens) {
  return T::CPPBlock{CPPIf{std::move(cond)}, code(std::move(tokens))};
}
// The rendered condition of CPPOverloading, used wherever an expected block or export guard is
// spelled out.
const std::string kOverloading = "defined(ENABLE_OVERLOADING)";

class CodeGenTest : public ::testing::Test {
 protected:
  // Only Gtk.Widget is known here; the Lookups tests build their own configs when they need more
  // APIs.
  CodeGenConfig cfg = makeCodeGenConfig(config("Gtk"), {{nm("Gtk", "Widget"), object({})}});
  // Each test gets a new generator, so no module state carries from one test to the next.
  CodeGen cg{cfg, toModulePath("Gtk.Objects.Button")};
  const ModuleInfo& m() { return cg.module(); }
};

}  // namespace

TEST_F(CodeGenTest, AppendingBuilders) {
  cg.line("a\nb");
  cg.blank();
  // An empty comment yields a Comment with no lines, and a trailing newline adds no empty last
  // line: "x\n\ny\n" splits into x, "", y, while line keeps "a\nb" as one token.
  cg.comment("");
  cg.comment("x\n\ny\n");
  cg.increaseIndent();
  EXPECT_EQ(m().moduleCode, code({line("a\nb"), line(""), T::Comment{{}}, T::Comment{{"x", "", "y"}},
                                  T::IncreaseIndent{}}));
  EXPECT_TRUE(m().bootCode.empty());
}

// Group and cppIf each follow their token with a blank Line but indent does not, and even an empty
// group leaves a Group token.
TEST_F(CodeGenTest, GroupIndentAndCppIfWrapTheirCode) {
  cg.group([] {});
  cg.indent([&] { cg.line("i"); });
  // cppIf hands back the action's return value, here 7.
  const int v = cg.cppIf(CPPOverloading{}, [&] {
    cg.export_(ToplevelSection{}, "x");
    cg.line("c");
    return 7;
  });
  EXPECT_EQ(v, 7);
  EXPECT_EQ(m().moduleCode, code({T::Group{}, line(""), T::Indent{code({line("i")})},
                                  cpp(kOverloading, {line("c")}), line("")}));
  ASSERT_EQ(m().moduleExports.size(), 1u);
  // An export made inside cppIf records the open conditions as its guards.
  EXPECT_EQ(m().moduleExports[0], (Export{ExportSymbol{ToplevelSection{}}, "x", {CPPIf{kOverloading}}}));
  // Once cppIf returns, its condition is no longer on the stack of open conditionals.
  EXPECT_TRUE(cg.state().cgsCPPConditionals.empty());
}

TEST_F(CodeGenTest, NestedConditionsGuardExportsAndBootLines) {
  cg.cppIf(CPPMinVersion{"a", {1, 0, 0}}, [&] {
    cg.cppIf(CPPOverloading{}, [&] {
      cg.export_(Section{NamedSection::MethodSection}, "m");
      cg.bline("t");
    });
  });
  const std::string a = "MIN_VERSION_a(1,0,0)";
  // Export guards list the innermost condition first: the overloading guard, opened second, comes
  // before the version guard.
  EXPECT_EQ(m().moduleExports[0].exportGuards, (std::vector<CPPConditional>{CPPIf{kOverloading}, CPPIf{a}}));
  // In boot code the guard list is applied first-entry-outermost, so the nesting is the reverse of
  // the module code's.
  EXPECT_EQ(m().bootCode, code({cpp(kOverloading, {cpp(a, {line("t")})})}));
  // bline also writes to module code, where each cppIf wrapped its own block and added a blank
  // Line after it.
  EXPECT_EQ(m().moduleCode, code({cpp(a, {cpp(kOverloading, {line("t")}), line("")}), line("")}));
}

// bline writes the same line to both boot code and module code.
TEST_F(CodeGenTest, BootCode) {
  cg.bline("plain");
  EXPECT_EQ(m().bootCode, code({line("plain")}));
  EXPECT_EQ(m().moduleCode, code({line("plain")}));

  // hsBoot sends the action's lines to boot code only, while exports made inside still reach the
  // module's export list.
  cg.hsBoot([&] {
    cg.export_(ToplevelSection{}, "e");
    cg.line("boot only");
  });
  EXPECT_EQ(m().moduleCode, code({line("plain")}));
  EXPECT_EQ(m().bootCode, code({line("plain"), line("boot only")}));
  EXPECT_EQ(m().moduleExports.size(), 1u);

  // An empty hsBoot adds nothing to boot code, so the size stays 2.
  cg.hsBoot([] {});
  EXPECT_EQ(m().bootCode.tokens.size(), 2u);
  // Inside cppIf, an empty hsBoot still leaves an empty guarded block at the end of the boot code.
  cg.cppIf(CPPOverloading{}, [&] { cg.hsBoot([] {}); });
  EXPECT_EQ(m().bootCode.tokens.back(), cpp(kOverloading, {}));
}

TEST_F(CodeGenTest, ModuleSettings) {
  // The minimum base only rises: setting Base47 after Base48 keeps Base48.
  cg.setModuleMinBase(BaseVersion::Base48);
  cg.setModuleMinBase(BaseVersion::Base47);
  EXPECT_EQ(m().moduleMinBase, BaseVersion::Base48);

  // Section docs concatenate per section: add appends (x then y gives "xy") and prepend puts text
  // in front (b, then a, gives "ab"); an empty prepend still creates the entry.
  cg.addSectionFormattedDocs(ToplevelSection{}, "x");
  cg.addSectionFormattedDocs(ToplevelSection{}, "y");
  cg.prependSectionFormattedDocs(Section{NamedSection::SignalSection}, "b");
  cg.prependSectionFormattedDocs(Section{NamedSection::SignalSection}, "a");
  cg.prependSectionFormattedDocs(Section{NamedSection::EnumSection}, "");
  EXPECT_EQ(m().sectionDocs, (std::map<HaddockSection, std::string>{{ToplevelSection{}, "xy"},
                                                                     {Section{NamedSection::SignalSection}, "ab"},
                                                                     {Section{NamedSection::EnumSection}, ""}}));

  cg.setLanguagePragmas({"CPP", "A"});
  cg.group([&] { cg.setLanguagePragmas({"B"}); });
  EXPECT_EQ(m().modulePragmas, (std::set<std::string>{"A", "B", "CPP"}));
  // Outside a runner, setLanguagePragmas replaces the whole set and addLanguagePragma adds one
  // name to it.
  cg.setLanguagePragmas({"Z"});
  cg.addLanguagePragma("Y");
  EXPECT_EQ(m().modulePragmas, (std::set<std::string>{"Y", "Z"}));
  cg.setGHCOptions({"-O0"});
  cg.setModuleFlags({ModuleFlag::ImplicitPrelude});
  EXPECT_EQ(m().moduleGHCOpts, std::set<std::string>{"-O0"});
  EXPECT_EQ(m().moduleFlags, std::set<ModuleFlag>{ModuleFlag::ImplicitPrelude});

  cg.registerNSDependency("GLib");
  // Registering a namespace twice leaves a single dependency.
  cg.registerNSDependency("GLib");
  EXPECT_EQ(cg.getDeps(), std::set<std::string>{"GLib"});
  // The module's dotted name gets a GI prefix in front of the path it was created with.
  EXPECT_EQ(cg.currentModule(), "GI.Gtk.Objects.Button");
}

TEST_F(CodeGenTest, FreshTypeVariables) {
  std::vector<std::string> names;
  // The names run from a to z with m skipped, so indices 0 to 24 hold 25 letters (11 is l, 12 is
  // n). After that, a takes numeric suffixes: index 25 is a0 and 26 is a1.
  for (int i = 0; i < 27; ++i) names.push_back(cg.getFreshTypeVariable());
  EXPECT_EQ(names[0], "a");
  EXPECT_EQ(names[11], "l");
  EXPECT_EQ(names[12], "n");
  EXPECT_EQ(names[24], "z");
  EXPECT_EQ(names[25], "a0");
  EXPECT_EQ(names[26], "a1");
  EXPECT_EQ(std::count(names.begin(), names.end(), "m"), 0);
  // A reset starts the sequence over at a.
  cg.resetTypeVariableScope();
  EXPECT_EQ(cg.getFreshTypeVariable(), "a");
  // An indexed variable renders as its base followed by the index, so t with 9 gives t9.
  EXPECT_EQ(freshTyvar(IndexedTyvar{"t", 9}).first, "t9");
}

TEST_F(CodeGenTest, NestedRunsRestoreTheState) {
  cg.getFreshTypeVariable();  // a
  // Each runner below draws from the current counter (the group sees b), but the state is restored
  // when the runner returns. Neither the draws nor the reset inside indent leave a trace, so the
  // next name outside is still b.
  cg.group([&] { EXPECT_EQ(cg.getFreshTypeVariable(), "b"); });
  cg.indent([&] { cg.resetTypeVariableScope(); });
  cg.cppIf(CPPOverloading{}, [&] { cg.getFreshTypeVariable(); });
  cg.hsBoot([&] { cg.getFreshTypeVariable(); });
  cg.handleCGExc([](const CGError&) {}, [&] { cg.getFreshTypeVariable(); });
  cg.recurseWithAPIs({}, [&] { cg.getFreshTypeVariable(); });
  EXPECT_EQ(cg.getFreshTypeVariable(), "b");
}

TEST_F(CodeGenTest, HandleCGExcDiscardsAFailedAction) {
  cg.line("before");
  // If the action throws a CGError, everything it built is dropped: code, exports, dependencies
  // and open conditionals. The handler then runs, its own writes are kept, and its return value
  // becomes handleCGExc's result.
  const int v = cg.handleCGExc(
      [&](const CGError& e) {
        // The throw happened inside cppIf, yet the handler already sees an empty conditional
        // stack.
        EXPECT_EQ(cg.state().cgsCPPConditionals.size(), 0u);
        // printCGError writes the error as a Comment: cgErrorText adds the kind prefix and the
        // message splits at newlines into "Missing info: a" and "b".
        cg.printCGError(e);
        return 2;
      },
      [&]() -> int {
        cg.line("lost 1");
        cg.export_(ToplevelSection{}, "lost");
        cg.registerNSDependency("Lost");
        cg.cppIf(CPPOverloading{}, [&] {
          cg.line("lost 2");
          CodeGen::missingInfoError("a\nb");
        });
        return 1;
      });
  EXPECT_EQ(v, 2);
  EXPECT_EQ(m().moduleCode, code({line("before"), T::Comment{{"Missing info: a", "b"}}}));
  EXPECT_TRUE(m().moduleExports.empty());
  EXPECT_TRUE(m().moduleDeps.empty());
}

TEST_F(CodeGenTest, HandleCGExcKeepsASuccessfulAction) {
  cg.line("before");
  // This overload passes the generator itself to both the handler and the action.
  cg.handleCGExc([](CodeGen&, const CGError&) { FAIL(); },
                 [&](CodeGen& g) {
                   g.line("kept");
                   g.export_(ToplevelSection{}, "k");
                 });
  EXPECT_EQ(m().moduleCode, code({line("before"), line("kept")}));
  EXPECT_EQ(m().moduleExports.size(), 1u);
}

TEST_F(CodeGenTest, ErrorsPassThroughBuildersAndNestedHandlers) {
  cg.handleCGExc([&](const CGError& e) { cg.comment("outer " + e.message()); },
                 [&] {
                   cg.line("dropped");
                   cg.handleCGExc([&](const CGError&) { CodeGen::badIntroError("from handler"); },
                                  [&] { CodeGen::notImplementedError("inner"); });
                 });
  EXPECT_EQ(m().moduleCode, code({T::Comment{{"outer from handler"}}}));
  // group catches nothing: the error propagates and the group adds no token, so the single comment
  // remains.
  EXPECT_THROW(cg.group([&] { CodeGen::notImplementedError("x"); }), CGError);
  EXPECT_TRUE(m().moduleCode.tokens.size() == 1);
}

TEST(CGErrors, Texts) {
  // Each error kind renders as its own prefix followed by the message.
  EXPECT_EQ(cgErrorText(CGErrorNotImplemented{"x"}), "Not implemented: x");
  EXPECT_EQ(cgErrorText(CGErrorBadIntrospectionInfo{"y"}), "Bad introspection data: y");
  EXPECT_EQ(cgErrorText(CGErrorMissingInfo{"z"}), "Missing info: z");
}

TEST_F(CodeGenTest, Submodules) {
  // An empty path writes straight into the current module.
  cg.submodule(ModulePath{}, [&] { cg.line("here"); });
  EXPECT_EQ(m().moduleCode, code({line("here")}));

  cg.cppIf(CPPOverloading{}, [&] {
    // A submodule does not inherit the caller's open conditionals. A two-name path creates an
    // intermediate A with no code that holds B, and the path extends the parent's.
    cg.submodule(toModulePath("A.B"), [&] {
      EXPECT_TRUE(cg.state().cgsCPPConditionals.empty());
      EXPECT_TRUE(cg.module().modulePragmas.empty());
      cg.line("deep");
    });
  });
  const ModuleInfo& a = *m().submodules.at("A");
  EXPECT_TRUE(a.moduleCode.empty());
  EXPECT_EQ(a.modulePath, toModulePath("Gtk.Objects.Button.A"));
  EXPECT_EQ(a.submodules.at("B")->moduleCode, code({line("deep")}));

  // A submodule whose action writes no code is dropped, even if it made an export.
  cg.submodule(toModulePath("Empty"), [&] { cg.export_(ToplevelSection{}, "ignored"); });
  EXPECT_FALSE(m().submodules.contains("Empty"));

  // A second run under the same name merges into the first, with the later code in front.
  cg.submodule(toModulePath("S"), [&] { cg.line("first"); });
  cg.submodule(toModulePath("S"), [&] { cg.line("second"); });
  EXPECT_EQ(m().submodules.at("S")->moduleCode, code({line("second"), line("first")}));

  // An error thrown in a submodule propagates and leaves no entry behind.
  EXPECT_THROW(cg.submodule(toModulePath("F"), [&] {
    cg.line("x");
    CodeGen::notImplementedError("f");
  }),
               CGError);
  EXPECT_FALSE(m().submodules.contains("F"));
}

// Tasks run side by side must leave the tree that running them one after
// another leaves, whatever the number of threads: same-named submodules
// merged in task order, empty ones dropped, and the first failure in task
// order the one that travels on.
TEST_F(CodeGenTest, SubmodulesInParallelMatchRunningInTurn) {
  const size_t count = 200;
  // Keys: multiples of 3 go to Shared, other multiples of 7 go to Empty (which writes no code and
  // is dropped), and the rest each get their own module. Every task registers one of five
  // dependencies.
  auto task = [](CodeGen& c, size_t i) {
    const std::string key = i % 3 == 0 ? "Shared" : i % 7 == 0 ? "Empty" : "M" + std::to_string(i);
    c.submodule(toModulePath(key + ".Inner"), [&] {
      if (key != "Empty") c.line("task " + std::to_string(i));
      c.registerNSDependency("Dep" + std::to_string(i % 5));
    });
  };
  CodeGen inTurn{cfg, toModulePath("Gtk.Objects.Button")};
  for (size_t i = 0; i < count; ++i) task(inTurn, i);
  for (const char* jobs : {"1", "3", "16"}) {
    SCOPED_TRACE(jobs);
    // The job count is read from CORVANE_JOBS, so it is set before each parallel run and removed
    // afterwards.
    setenv("CORVANE_JOBS", jobs, 1);
    CodeGen parallel{cfg, toModulePath("Gtk.Objects.Button")};
    parallel.submodulesInParallel(count, task);
    EXPECT_EQ(parallel.module(), inTurn.module());
  }
  unsetenv("CORVANE_JOBS");
  // The last task's code goes in front.
  const Code& shared = inTurn.module().submodules.at("Shared")->submodules.at("Inner")->moduleCode;
  // Shared collects i = 0, 3, …, 198, which is 67 tasks.
  ASSERT_EQ(shared.tokens.size(), 67u);
  EXPECT_EQ(shared.tokens.front(), line("task 198"));
  EXPECT_EQ(shared.tokens.back(), line("task 0"));

  setenv("CORVANE_JOBS", "4", 1);
  CodeGen failing{cfg, toModulePath("Gtk")};
  try {
    failing.submodulesInParallel(50, [](CodeGen& c, size_t i) {
      // In task order, task 7 fails first. Its CGError is the one caught, even though task 20
      // raises a fatal error and task 30 another CGError.
      if (i == 7 || i == 30) CodeGen::badIntroError("task " + std::to_string(i));
      if (i == 20) corvane::util::fatal("fatal in task 20");
      c.submodule(toModulePath("X"), [&] { c.line("x"); });
    });
    ADD_FAILURE() << "no failure";
  } catch (const CGError& e) {
    EXPECT_EQ(e.message(), "task 7");
  }
  unsetenv("CORVANE_JOBS");
}

TEST_F(CodeGenTest, SubmodulesInParallelRefuseCodeOutsideASubmodule) {
  // A task that writes code outside any submodule ends in a FatalError.
  EXPECT_THROW(cg.submodulesInParallel(2, [](CodeGen& c, size_t) { c.line("lost"); }), corvane::util::FatalError);
}

// The entries known as left out hold for the action alone, on its nested
// runs and on the workers it starts; trials give their values in order and
// leave nothing behind.
TEST_F(CodeGenTest, LeftOutEntriesReachTheWorkersOfTheAction) {
  // Maps a left-out name to the reason for leaving it out.
  const LeftOutEntries leftOut{{nm("Gtk", "Gone"), "why"}};
  const auto reason = [](const CodeGen& c) {
    const std::string* r = c.leftOutReason(nm("Gtk", "Gone"));
    return r ? *r : "(none)";
  };
  EXPECT_EQ(reason(cg), "(none)");
  setenv("CORVANE_JOBS", "4", 1);
  // Inside the action only the listed name has a reason; Gtk.Widget still has none.
  cg.withLeftOutEntries(leftOut, [&] {
    EXPECT_EQ(cg.leftOutReason(nm("Gtk", "Widget")), nullptr);
    cg.group([&] { EXPECT_EQ(reason(cg), "why"); });
    const std::vector<std::string> seen =
        cg.trialsInParallel(20, [&](CodeGen& w, size_t i) {
          w.line("dropped");
          return std::to_string(i) + reason(w);
        });
    ASSERT_EQ(seen.size(), 20u);
    EXPECT_EQ(seen.front(), "0why");
    EXPECT_EQ(seen.back(), "19why");
    // Workers of submodulesInParallel see the entries too, so M2 holds the reason text.
    cg.submodulesInParallel(3, [&](CodeGen& w, size_t i) {
      w.submodule(toModulePath("M" + std::to_string(i)), [&] { w.line(reason(w)); });
    });
  });
  unsetenv("CORVANE_JOBS");
  // Once withLeftOutEntries returns, the entries no longer apply.
  EXPECT_EQ(reason(cg), "(none)");
  EXPECT_EQ(m().submodules.at("M2")->moduleCode, code({line("why")}));
  // The group alone: nothing of the trials.
  EXPECT_EQ(m().moduleCode, code({T::Group{code({})}, line("")}));
}

TEST(ChildModules, MergeRules) {
  ModuleInfo p = emptyModule(toModulePath("P"));
  p.moduleCode = code({line("p")});
  p.bootCode = code({line("pb")});
  p.sectionDocs[ToplevelSection{}] = "parent";
  p.modulePragmas = {"A"};
  ModuleInfo c = childModuleInfo(p);
  EXPECT_EQ(c.modulePragmas, p.modulePragmas);
  EXPECT_TRUE(c.moduleCode.empty());
  EXPECT_TRUE(c.sectionDocs.empty());
  c.moduleCode = code({line("c")});
  c.bootCode = code({line("cb")});
  c.sectionDocs[ToplevelSection{}] = "child";
  c.sectionDocs[Section{NamedSection::FlagSection}] = "f";
  c.moduleMinBase = BaseVersion::Base48;
  c.qualifiedImports = {toModulePath("X")};
  // mergeInfoState keeps the parent's code, appends the child's boot code, and keeps the parent's
  // doc where a section clashes while adding the child's new sections. It also takes the child's
  // higher minimum base and its imports.
  const ModuleInfo merged = mergeInfoState(p, c);
  EXPECT_EQ(merged.moduleCode, code({line("p")}));
  EXPECT_EQ(merged.bootCode, code({line("pb"), line("cb")}));
  EXPECT_EQ(merged.sectionDocs.at(ToplevelSection{}), "parent");
  EXPECT_EQ(merged.sectionDocs.at(Section{NamedSection::FlagSection}), "f");
  EXPECT_EQ(merged.moduleMinBase, BaseVersion::Base48);
  EXPECT_EQ(merged.qualifiedImports.size(), 1u);
  // mergeSubmodule differs in that it also appends the child's code after the parent's.
  EXPECT_EQ(mergeSubmodule(p, c).moduleCode, code({line("p"), line("c")}));
}

// The merge reads the same whichever of the two has more submodules (the
// larger side is kept in place and the smaller merged into it).
TEST(ChildModules, MergeSubmoduleKeepsFirstInFront) {
  // Adds a submodule under key whose path extends the parent's and whose code is one line.
  auto withSub = [](ModuleInfo m, const std::string& key, const std::string& text) {
    ModuleInfo sub = emptyModule(m.modulePath / key);
    sub.moduleCode = code({line(text)});
    m.submodules.emplace(key, std::move(sub));
    return m;
  };
  ModuleInfo x = emptyModule(toModulePath("P"));
  x.moduleCode = code({line("x")});
  x.bootCode = code({line("xb")});
  x.moduleExports = {Export{ExportTypeDecl{}, "ex", {}}};
  x.sectionDocs[ToplevelSection{}] = "x";
  x.moduleDeps = {"D1"};
  // y starts as a copy of x, then overrides code, exports, docs, dependencies and minimum base.
  ModuleInfo y = x;
  y.moduleCode = code({line("y")});
  y.bootCode = code({line("yb")});
  y.moduleExports = {Export{ExportTypeDecl{}, "ey", {}}};
  y.sectionDocs[ToplevelSection{}] = "y";
  y.sectionDocs[Section{NamedSection::FlagSection}] = "yf";
  y.moduleDeps = {"D2"};
  y.moduleMinBase = BaseVersion::Base48;
  // Both orders of size are tried: the merged result must read the same whichever side holds more
  // submodules.
  for (const bool xLarger : {false, true}) {
    SCOPED_TRACE(xLarger ? "first has more submodules" : "second has more submodules");
    ModuleInfo first = withSub(x, "B", "xB");
    ModuleInfo second = withSub(withSub(y, "A", "yA"), "B", "yB");
    if (xLarger) first = withSub(withSub(first, "C", "xC"), "D", "xD");
    const ModuleInfo m = mergeSubmodule(first, second);
    // The first's items always come first and its doc wins a clash. Dependencies are united, and
    // submodule B merges x's line before y's.
    EXPECT_EQ(m.moduleCode, code({line("x"), line("y")}));
    EXPECT_EQ(m.bootCode, code({line("xb"), line("yb")}));
    ASSERT_EQ(m.moduleExports.size(), 2u);
    EXPECT_EQ(m.moduleExports[0].exportSymbol, "ex");
    EXPECT_EQ(m.moduleExports[1].exportSymbol, "ey");
    EXPECT_EQ(m.sectionDocs.at(ToplevelSection{}), "x");
    EXPECT_EQ(m.sectionDocs.at(Section{NamedSection::FlagSection}), "yf");
    EXPECT_EQ(m.moduleDeps, (std::set<std::string>{"D1", "D2"}));
    EXPECT_EQ(m.moduleMinBase, BaseVersion::Base48);
    EXPECT_EQ(m.submodules.size(), xLarger ? 4u : 2u);
    EXPECT_EQ(m.submodules.at("A")->moduleCode, code({line("yA")}));
    EXPECT_EQ(m.submodules.at("B")->moduleCode, code({line("xB"), line("yB")}));
  }
}

TEST(Lookups, FindAndGetAPIs) {
  const CodeGenConfig cfg =
      makeCodeGenConfig(config("Gtk"), {{nm("Gtk", "Widget"), object({})}, {nm("GLib", "Variant"), structAPI("GVariant")}});
  CodeGen cg(cfg, toModulePath("Gtk"));
  // findAPIByName returns the API itself, here an object.
  EXPECT_TRUE(cg.findAPIByName(nm("Gtk", "Widget")).is<corvane::load::APIObject>());
  // findAPI yields null for a basic type, which names no API.
  EXPECT_EQ(cg.findAPI(gir::basic(gir::BasicType::TInt)), nullptr);
  EXPECT_TRUE(cg.getAPI(gir::interfaceType("GLib", "Variant")).is<corvane::load::APIStruct>());
  // An unknown interface name ends in a fatal error rather than a null result.
  EXPECT_NE(fatalText([&] { cg.findAPI(gir::interfaceType("Gtk", "Nope")); })
                .find("couldn't find API description for Gtk.Nope"),
            std::string::npos);
  // getAPI on a basic type ends in a fatal error quoting the type.
  EXPECT_NE(fatalText([&] { cg.getAPI(gir::basic(gir::BasicType::TInt)); })
                .find("Could not resolve type \"TBasicType TInt\"."),
            std::string::npos);
  EXPECT_EQ(cg.config().modName, "Gtk");
  EXPECT_EQ(cg.getAPIs().size(), 2u);
  // The map is built from the APIs.
  EXPECT_TRUE(cg.getC2HMap().contains(CTypeRef{"gboolean"}));
}

TEST(Lookups, RecurseWithAPIsReplacesThemForTheAction) {
  const CodeGenConfig cfg = makeCodeGenConfig(config("Gtk"), {{nm("Gtk", "Widget"), object({})}});
  CodeGen cg(cfg, toModulePath("Gtk"));
  // recurseWithAPIs replaces the API set and its C-to-Haskell map for the action (it does not add
  // to them) and restores both afterwards, while code written inside is kept.
  cg.recurseWithAPIs({{nm("Gtk", "Other"), object({.ctype = "GtkOther"})}}, [&] {
    EXPECT_EQ(cg.getAPIs().size(), 1u);
    EXPECT_TRUE(cg.getAPIs().contains(nm("Gtk", "Other")));
    EXPECT_TRUE(cg.getC2HMap().contains(CTypeRef{"GtkOther"}));
    cg.line("inside");
  });
  EXPECT_TRUE(cg.getAPIs().contains(nm("Gtk", "Widget")));
  EXPECT_FALSE(cg.getC2HMap().contains(CTypeRef{"GtkOther"}));
  EXPECT_EQ(cg.module().moduleCode, code({line("inside")}));
}

TEST(Runners, GenCodeAndEvalCodeGen) {
  // genCode runs the action on a fresh generator and returns the module; evalCodeGen also returns
  // the action's value.
  const ModuleInfo mod = genCode(config("Gtk"), {}, toModulePath("Gtk"), [](CodeGen& cg) { cg.line("x"); });
  EXPECT_EQ(mod.moduleCode, code({line("x")}));
  EXPECT_EQ(mod.modulePath, toModulePath("Gtk"));
  const auto [value, mod2] = evalCodeGen(config("Gtk"), {}, toModulePath("Gtk"), [](CodeGen& cg) {
    cg.line("y");
    return std::string("v");
  });
  EXPECT_EQ(value, "v");
  EXPECT_EQ(mod2.moduleCode, code({line("y")}));
  // A CGError left uncaught by genCode's action turns into a fatal error with this fixed text.
  EXPECT_EQ(fatalText([] {
              genCode(config("Gtk"), {}, toModulePath("Gtk"), [] { CodeGen::notImplementedError("x"); });
            }),
            "unwrapCodeGen:: The impossible happened!");
}
