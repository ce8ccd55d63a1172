#include "codegen/module_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "api_builders.h"
#include "codegen/code_gen.h"
#include "codegen/project_info.h"
#include "common/golden.h"
#include "util/text.h"

using namespace corvane::codegen;
using namespace corvane::test_support;
using corvane::util::padTo;

namespace {

// An export line: four spaces, the name padded to 40 columns, then a comma.
std::string pad(const std::string& s) { return "    " + padTo(40, s) + ",\n"; }
Export sym(HaddockSection s, std::string name, std::vector<CPPConditional> guards = {}) {
  return Export{ExportSymbol{std::move(s)}, std::move(name), std::move(guards)};
}
ModuleInfo moduleAt(const std::string& path) { return emptyModule(toModulePath(path)); }
// Empty maps for calls that need neither submodules nor docs.
const std::map<std::string, corvane::util::Box<ModuleInfo>> kNoSubmodules;
const std::map<HaddockSection, std::string> kNoDocs;

}  // namespace

TEST(HaddockCommentBlock, Lines) {
  // Empty text gives no block at all. Otherwise the first line starts with "-- | " and later lines
  // with "-- ", a trailing newline adds nothing, and a lone carriage return or a final backslash
  // follows the comment rendering rules.
  EXPECT_EQ(haddockCommentBlock(""), "");
  EXPECT_EQ(haddockCommentBlock("a\n"), "-- | a\n");
  EXPECT_EQ(haddockCommentBlock("a\n\nb"), "-- | a\n-- \n-- b\n");
  EXPECT_EQ(haddockCommentBlock("a\rb\\"), "-- | a\r-- b&#92;\n");
}

TEST(ExportList, LinesAndGuards) {
  EXPECT_EQ(exportLine("x", sym(ToplevelSection{}, "x")), pad("x"));
  const std::string forty(40, 'y');
  // A name already 40 characters long gets no padding.
  EXPECT_EQ(exportLine(forty, sym(ToplevelSection{}, forty)), "    " + forty + ",\n");
  // Guards become nested #if lines with the first outermost, each closed by its own #endif.
  EXPECT_EQ(exportLine("x", sym(ToplevelSection{}, "x", {CPPIf{"defined(ENABLE_OVERLOADING)"},
                                                         CPPIf{"MIN_VERSION_base(4,18,0)"}})),
            "#if defined(ENABLE_OVERLOADING)\n#if MIN_VERSION_base(4,18,0)\n" + pad("x") + "#endif\n#endif\n");
}

TEST(ExportList, ModuleLines) {
  // With no exports and no submodules the module line takes the "()" form.
  EXPECT_EQ(moduleLineAndExports(toModulePath("Gtk.Callbacks"), {}, kNoSubmodules, kNoDocs),
            "module GI.Gtk.Callbacks () where\n");
  const std::vector<Export> es = {Export{ExportTypeDecl{}, "Button(..)", {}}, sym(ToplevelSection{}, "toButton")};
  // Top-level exports come first; type declarations follow under "-- * Exported types".
  EXPECT_EQ(moduleLineAndExports(toModulePath("Gtk.Objects.Button"), es, kNoSubmodules, kNoDocs),
            "module GI.Gtk.Objects.Button\n    ( \n" + pad("toButton") + "\n-- * Exported types\n" +
                pad("Button(..)") + "\n\n    ) where\n");
}

TEST(ExportList, SectionsSubsectionsAndSets) {
  const HaddockSection methods = Section{NamedSection::MethodSection};
  const std::vector<Export> es = {
      sym(methods, "b"),
      sym(methods, "a"),
      sym(methods, "a"),
      sym(ToplevelSection{}, "t"),
      sym(ToplevelSection{}, "t"),
      sym(NamedSubsection{NamedSection::MethodSection, "clicked"}, "onClicked"),
      sym(NamedSubsection{NamedSection::MethodSection, "clicked"}, "onClicked"),
      sym(NamedSubsection{NamedSection::PropertySection, "label"}, "getLabel"),
  };
  const std::map<HaddockSection, std::string> docs = {
      {methods, "Method docs"},
      {NamedSubsection{NamedSection::PropertySection, "label"}, "Label docs"},
      {Section{NamedSection::SignalSection}, "unused"},
      {ToplevelSection{}, "not here"},
  };
  // Top-level exports keep their order and duplicates ("t" twice). Within a named section they are
  // sorted and deduplicated. A section heading appears when only its subsections export,
  // subsections get an anchor, and a section's docs print only where something is exported, so the
  // top-level and signal docs are left out.
  EXPECT_EQ(exportListBody(docs, es),
            "\n" + pad("t") + pad("t") + "\n" +
                " -- * Methods\n-- | Method docs\n\n" + pad("a") + pad("b") + "\n" +
                "-- ** clicked #method:clicked#\n\n" + pad("onClicked") + "\n\n" + "\n\n" +
                 " -- * Properties\n\n\n" +
                "-- ** label #attr:label#\n-- | Label docs\n\n" + pad("getLabel") + "\n\n" + "\n\n");
}

TEST(ExportList, SubmoduleReexports) {
  ModuleInfo top = moduleAt("Gtk");
  top.submodules.emplace("Objects", moduleAt("Gtk.Objects"));
  top.submodules.emplace("Callbacks", moduleAt("Gtk.Callbacks"));
  // Submodules are re-exported as whole modules in name order and imported after the where line.
  const std::string reexports = pad("module GI.Gtk.Callbacks") + pad("module GI.Gtk.Objects") + "\n\n";
  const std::string imports = "import GI.Gtk.Callbacks\nimport GI.Gtk.Objects\n";
  EXPECT_EQ(moduleLineAndExports(top.modulePath, {}, top.submodules, kNoDocs),
            "module GI.Gtk\n    ( " + reexports + "    ) where\n\n" + imports);
  // Own exports follow the re-exports after blank lines.
  EXPECT_EQ(moduleLineAndExports(top.modulePath, {sym(ToplevelSection{}, "x")}, top.submodules, kNoDocs),
            "module GI.Gtk\n    ( " + reexports + "\n" + "\n" + pad("x") + "\n" + "    ) where\n\n" + imports);
}

TEST(ModuleFile, HeaderPragmasAndFlags) {
  ModuleInfo m = moduleAt("Gtk.Objects.Button");
  // Indexes every module of the tree by path, as the import lookups need.
  const ModuleIndex index = moduleTreeIndex(m);
  const std::string plain = moduleFileText(m, index);
  const std::string header = "-- | Copyright  : The corvane developers\n-- License    : LGPL-2.1\n"
                             "-- Maintainer : The corvane developers\n";
  EXPECT_TRUE(plain.starts_with("\n\n" + header + "\n" + std::string(overloadingBlock) + "\n")) << plain;
  EXPECT_NE(plain.find(standardImportBlock), std::string::npos);
  EXPECT_TRUE(plain.ends_with("#endif\n\n\n"));  // empty code, then the final line feed

  m.modulePragmas = {"TypeApplications", "CPP"};
  m.moduleGHCOpts = {"-fno-warn-x", "-O0"};
  m.sectionDocs[ToplevelSection{}] = "First\nSecond\n";
  m.moduleFlags = {ModuleFlag::ImplicitPrelude};
  const std::string text = moduleFileText(m, index);
  EXPECT_TRUE(text.starts_with("{-# LANGUAGE CPP, TypeApplications #-}\n\n{-# OPTIONS_GHC -O0, -fno-warn-x #-}\n\n" +
                               header + "-- \n-- First\n-- Second\n-- \n\n"))
      << text;
  // ImplicitPrelude leaves out the standard import block.
  EXPECT_EQ(text.find(standardImportBlock), std::string::npos);
  EXPECT_NE(text.find("module GI.Gtk.Objects.Button () where\n\n\n-- Workaround for "), std::string::npos);
}

TEST(ModuleFile, QualifiedImports) {
  ModuleInfo m = moduleAt("Gtk.Objects.Button");
  m.qualifiedImports = {toModulePath("Gtk.Objects.Widget"), toModulePath("Gtk.Callbacks"),
                        toModulePath("GLib.Structs.Variant")};
  const std::string lines =
      "import qualified GI.GLib.Structs.Variant as GLib.Variant\n"
      "import qualified GI.Gtk.Callbacks as Gtk.Callbacks\n"
      "import {-# SOURCE #-} qualified GI.Gtk.Objects.Widget as Gtk.Widget\n";
  EXPECT_EQ(qualifiedImportLines(toModulePath("Gtk"), {m.qualifiedImports.begin(), m.qualifiedImports.end()}),
            lines);
  // The import lines go in both branches of a base-version block; with no tree around the module,
  // both branches list the same imports.
  EXPECT_NE(moduleFileText(m, moduleTreeIndex(m))
                .find("#if MIN_VERSION_base(4,18,0)\n" + lines + "\n#else\n" + lines + "\n#endif\n\n"),
            std::string::npos);
  const std::string none = moduleFileText(moduleAt("Gtk"), moduleTreeIndex(moduleAt("Gtk")));
  EXPECT_NE(none.find("-- Workaround for https://gitlab.haskell.org/ghc/ghc/-/issues/23392\n"
                      "#if MIN_VERSION_base(4,18,0)\n\n#else\n\n#endif\n"),
            std::string::npos);
  EXPECT_EQ(qualifiedImportLines(ModulePath{}, {toModulePath("A.B")}),
            "import {-# SOURCE #-} qualified GI.A.B as A.B\n");
}

TEST(ModuleFile, TransitiveImportsStayInTheTreeAndSkipCallbacks) {
  ModuleInfo root = moduleAt("Gtk");
  ModuleInfo objects = moduleAt("Gtk.Objects");
  ModuleInfo a = moduleAt("Gtk.Objects.A");
  ModuleInfo b = moduleAt("Gtk.Objects.B");
  ModuleInfo c = moduleAt("Gtk.Objects.C");
  ModuleInfo callbacks = moduleAt("Gtk.Callbacks");
  a.qualifiedImports = {b.modulePath, callbacks.modulePath};
  b.qualifiedImports = {c.modulePath, a.modulePath, toModulePath("GLib.Structs.V")};
  callbacks.qualifiedImports = {toModulePath("Gtk.Objects.Hidden")};
  objects.submodules.emplace("A", a);
  objects.submodules.emplace("B", b);
  objects.submodules.emplace("C", c);
  root.submodules.emplace("Objects", objects);
  root.submodules.emplace("Callbacks", callbacks);
  const ModuleIndex index = moduleTreeIndex(root);
  // Six entries: the root, Objects, A, B, C and Callbacks.
  EXPECT_EQ(index.size(), 6u);
  // From A: B and Callbacks directly. B adds C, A itself is removed, and GLib.Structs.V is kept
  // but not searched, being outside the tree. Callbacks is not searched, so Hidden is absent.
  EXPECT_EQ(transitiveImports(index, a.modulePath, a),
            (std::set<ModulePath>{b.modulePath, c.modulePath, callbacks.modulePath, toModulePath("GLib.Structs.V")}));
  const std::string text = moduleFileText(a, index);
  // The newer-base branch lists the transitive set; the older branch lists only A's direct
  // imports.
  EXPECT_NE(text.find("#if MIN_VERSION_base(4,18,0)\n"
                      "import qualified GI.GLib.Structs.V as GLib.V\n"
                      "import qualified GI.Gtk.Callbacks as Gtk.Callbacks\n"
                      "import {-# SOURCE #-} qualified GI.Gtk.Objects.B as Gtk.B\n"
                      "import {-# SOURCE #-} qualified GI.Gtk.Objects.C as Gtk.C\n\n#else\n"
                      "import qualified GI.Gtk.Callbacks as Gtk.Callbacks\n"
                      "import {-# SOURCE #-} qualified GI.Gtk.Objects.B as Gtk.B\n\n#endif\n"),
            std::string::npos)
      << text;
}

// The search as the recursion with a visited set describes it, expanding a
// module once per way down to it; transitiveImports must find the same set.
namespace {

std::set<ModulePath> recursiveImports(const ModuleIndex& index, const ModulePath& self, const ModuleInfo& m,
                                      const std::set<ModulePath>& visited) {
  // Imports not yet visited on this path.
  std::set<ModulePath> s1;
  for (const auto& q : m.qualifiedImports) {
    if (!visited.contains(q)) s1.insert(q);
  }
  std::set<ModulePath> s2 = s1;
  // The module itself is never reported, though it still counts as visited below.
  s2.erase(self);
  std::set<ModulePath> x = visited;
  // Deeper calls treat everything found at this level as visited, so one module may be expanded
  // once per way down to it.
  x.insert(s1.begin(), s1.end());
  std::set<ModulePath> result = s2;
  for (const auto& q : s2) {
    const auto it = index.find(q);
    const auto& p = it == index.end() ? q : it->second->modulePath;
    // Only modules found in the index are searched further, and never a two-name path ending in
    // Callbacks.
    if (it != index.end() && !(p.size() == 2 && p.modulePathToList[1] == "Callbacks")) {
      const auto sub = recursiveImports(index, self, *it->second, x);
      result.insert(sub.begin(), sub.end());
    }
  }
  return result;
}

}  // namespace

TEST(ModuleFile, TransitiveImportsAgreeWithTheRecursiveSearch) {
  uint32_t seed = 12345;
  // A fixed-seed linear congruential generator, so every round repeats exactly; its high bits give
  // a value below 1000.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) % 1000; };
  for (int round = 0; round < 200; ++round) {
    // Each round has 3 to 8 modules. The first is N.Callbacks, and Other.X lies outside the tree.
    const int n = 3 + static_cast<int>(next() % 6);
    std::vector<ModulePath> paths;
    for (int i = 0; i < n; ++i) paths.push_back(toModulePath(i == 0 ? "N.Callbacks" : "N.M" + std::to_string(i)));
    paths.push_back(toModulePath("Other.X"));  // outside the tree
    ModuleInfo root = moduleAt("N");
    std::vector<ModuleInfo> mods;
    for (int i = 0; i < n; ++i) {
      ModuleInfo m = emptyModule(paths[i]);
      for (size_t j = 0; j < paths.size(); ++j) {
        // Each path, the module's own and Other.X included, is imported with a chance of about one
        // in three.
        if (next() % 3 == 0) m.qualifiedImports.insert(paths[j]);
      }
      mods.push_back(m);
      // The root holds each module under its second path name.
      root.submodules.emplace(paths[i].modulePathToList[1], m);
    }
    const ModuleIndex index = moduleTreeIndex(root);
    for (const auto& m : mods) {
      EXPECT_EQ(transitiveImports(index, m.modulePath, m), recursiveImports(index, m.modulePath, m, {}))
          << "round " << round << " module " << dotModulePath(m.modulePath);
    }
  }
}

TEST(ModuleFile, BootFile) {
  ModuleInfo m = moduleAt("Gtk.Objects.Button");
  m.bootCode = Code{{CodeToken::Line{"data Button"}}};
  m.modulePragmas = {"CPP"};
  m.moduleFlags = {ModuleFlag::ImplicitPrelude};
  EXPECT_EQ(bootFileText(m), std::string(overloadingBlock) + "module GI.Gtk.Objects.Button where\n\n" +
                                 std::string(standardImportBlock) + "\ndata Button\n");
}

TEST(ProjectInfo, Constants) {
  EXPECT_EQ(defaultExtensions.size(), 15u);
  EXPECT_EQ(defaultExtensions.front(), "NoImplicitPrelude");
  EXPECT_EQ(otherExtensions.size(), 3u);
  EXPECT_EQ(otherExtensions.front(), "PatternSynonyms");
  EXPECT_EQ(standardDeps[0].substr(0, 10), "bytestring");
  EXPECT_EQ(standardDeps[3].substr(0, 12), "transformers");
  EXPECT_TRUE(headerFields().find("License    : LGPL-2.1\n") != std::string::npos);
  // The standard import block spans 31 line feeds.
  EXPECT_EQ(std::count(standardImportBlock.begin(), standardImportBlock.end(), '\n'), 31);
}

// A module using every feature of the file layout, built through the builders;
// its text and its boot file's text are kept as golden files.
namespace {

ModuleInfo goldenTree() {
  return genCode(config("Gtk"), {{nm("Gtk", "Widget"), object({})}, {nm("GLib", "Variant"), structAPI("GVariant")}},
                 toModulePath("Gtk.Objects.Button"), [](CodeGen& cg) {
                   cg.setLanguagePragmas({"TypeApplications", "CPP"});
                   cg.setGHCOptions({"-fno-warn-unused-imports"});
                   cg.addSectionFormattedDocs(ToplevelSection{}, "A button.\n\nIt can be clicked.");
                   cg.addSectionFormattedDocs(Section{NamedSection::MethodSection}, "Methods of Button.");
                   cg.addSectionFormattedDocs(NamedSubsection{NamedSection::SignalSection, "clicked"},
                                              "Emitted on a click.");
                   cg.addQualifiedImport(toModulePath("Gtk.Objects.Widget"));
                   cg.addQualifiedImport(toModulePath("Gtk.Callbacks"));
                   cg.registerNSDependency("GLib");
                   cg.addQualifiedImport(toModulePath("GLib.Structs.Variant"));
                   cg.exportDecl("Button(..)");
                   cg.bline("newtype Button = Button (SP.ManagedPtr Button)");
                   cg.blank();
                   cg.export_(ToplevelSection{}, "toButton");
                   cg.comment("| Casts to a button.");
                   cg.line("toButton :: (MIO.MonadIO m, IsButton o) => o -> m Button");
                   cg.line("toButton = MIO.liftIO . B.ManagedPtr.unsafeCastTo Button");
                   cg.blank();
                   cg.cppIf(CPPOverloading{}, [&] {
                     cg.export_(Section{NamedSection::MethodSection}, "buttonClicked");
                     cg.export_(Section{NamedSection::MethodSection}, "ButtonClickedMethodInfo");
                     // This line goes to boot code only, inside the overloading guard.
                     cg.hsBoot([&] { cg.line("data ButtonClickedMethodInfo"); });
                     cg.line("data ButtonClickedMethodInfo");
                   });
                   cg.export_(NamedSubsection{NamedSection::SignalSection, "clicked"}, "onButtonClicked");
                   cg.export_(NamedSubsection{NamedSection::PropertySection, "label"}, "getButtonLabel");
                   cg.cppIf(CPPMinVersion{"base", {4, 18, 0}}, [&] {
                     cg.export_(NamedSubsection{NamedSection::PropertySection, "label"}, "setButtonLabel");
                     cg.line("setButtonLabel = P.undefined");
                   });
                   cg.group([&] {
                     cg.comment("Two lines\nof comment");
                     cg.line("buttonClicked ::");
                     cg.indent([&] {
                       cg.line("Button");
                       cg.line("-> IO ()");
                     });
                     cg.line("buttonClicked b = do");
                     cg.increaseIndent();
                     cg.line("P.return ()");
                   });
                   cg.submodule(toModulePath("Sub"), [&] { cg.line("sub = ()"); });
                   // The handled error leaves its message as a comment in the module code.
                   cg.handleCGExc([&](const CGError& e) { cg.printCGError(e); },
                                  [&] { CodeGen::notImplementedError("frobnicate"); });
                 });
}

}  // namespace

TEST(ModuleFile, GoldenModule) {
  const ModuleInfo m = goldenTree();
  // Compares the rendered module and boot file with the stored golden files.
  corvane::test_common::expectGolden("codegen/button.hs", moduleFileText(m, moduleTreeIndex(m)));
  corvane::test_common::expectGolden("codegen/button.hs-boot", bootFileText(m));
}
