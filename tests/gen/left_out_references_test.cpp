// What refers to an entry that generation leaves out is left out too: the
// crafted namespaces of fixtures/typelib/Corvaneleftout-1.0.gir, whose class
// structure and private struct get no module and one of whose callbacks
// cannot be generated, and Corvaneleftoutuser-1.0.gir, which refers to them
// from another namespace, through loading and generation.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "gen/fixture_tree.h"

namespace corvane::gen {
namespace {

using codegen::ModuleInfo;
using codegen::ModulePath;
using fixture_tree::moduleText;

const ModuleInfo& leftoutTree() {
  static const ModuleInfo tree = fixture_tree::fixtureTree("Corvaneleftout", "libcorvane-leftout.so");
  return tree;
}

const ModuleInfo& userTree() {
  static const ModuleInfo tree = fixture_tree::fixtureTree("Corvaneleftoutuser", "libcorvane-leftout.so");
  return tree;
}

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// Every import of a module of the two namespaces names a module one of them
// writes, and every name qualified by the alias of Corvaneleftout's
// Callbacks module is one that module exports.
TEST(LeftOutReferences, EveryReferenceNamesWhatIsWritten) {
  std::set<ModulePath> written;
  std::set<std::string> callbackExports;
  for (const ModuleInfo* tree : {&leftoutTree(), &userTree()}) {
    for (const auto& [path, module] : codegen::moduleTreeIndex(*tree)) {
      written.insert(path);
      if (codegen::dotModulePath(path) == "Corvaneleftout.Callbacks")
        for (const codegen::Export& e : module->moduleExports) callbackExports.insert(e.exportSymbol);
    }
  }
  ASSERT_FALSE(callbackExports.empty());
  const std::regex callbackReference(R"(Corvaneleftout\.Callbacks\.([A-Za-z_][A-Za-z0-9_']*))");
  size_t references = 0;
  for (const ModuleInfo* tree : {&leftoutTree(), &userTree()}) {
    const codegen::ModuleIndex index = codegen::moduleTreeIndex(*tree);
    for (const auto& [path, module] : index) {
      const std::string name = codegen::dotModulePath(path);
      for (const ModulePath& imported : module->qualifiedImports) {
        if (imported.modulePathToList.front().starts_with("Corvaneleftout")) {
          EXPECT_TRUE(written.contains(imported)) << name << " imports " << codegen::dotModulePath(imported);
        }
      }
      const std::string text = codegen::moduleFileText(*module, index);
      for (std::sregex_iterator it(text.begin(), text.end(), callbackReference), end; it != end; ++it, ++references)
        EXPECT_TRUE(callbackExports.contains((*it)[1].str())) << name << " refers to " << (*it)[0].str();
    }
  }
  // PlainFunc is referred to (by Corvaneleftoutuser's use_plain).
  EXPECT_GT(references, 0u);
}

// Each item that takes what is not generated leaves a comment naming it and
// saying why, in place of its code.
TEST(LeftOutReferences, WhatTakesALeftOutEntryIsLeftOutNamingIt) {
  const std::string classStruct =
      "-- Not implemented: Struct \u201cCorvaneleftout.ShapeClass\u201d is not generated, as the class structure "
      "of \u201cCorvaneleftout.Shape\u201d\n";
  const std::string privateStruct =
      "-- Not implemented: Struct \u201cCorvaneleftout.HolderPrivate\u201d is not generated, as its name ends in "
      "\u201cPrivate\u201d\n";
  const std::string shapeFunc =
      "-- Not implemented: Callback \u201cCorvaneleftout.ShapeFunc\u201d is not generated (Bad introspection "
      "data: C type for argument \u2018area\u2019 is not a pointer to a pointer)\n";
  struct Case {
    const ModuleInfo* tree;
    std::string module;
    std::string comment;
  };
  const std::vector<Case> cases = {
      {&leftoutTree(), "Functions", "-- XXX Could not generate function use_class\n\n" + classStruct},
      {&leftoutTree(), "Functions", "-- XXX Could not generate function use_private\n\n" + privateStruct},
      {&leftoutTree(), "Functions", "-- XXX Could not generate function use_shape\n\n" + shapeFunc},
      {&leftoutTree(), "Callbacks", "-- XXX Could not generate callback wrapper for ClassFunc\n" + classStruct},
      {&leftoutTree(), "Callbacks",
       "-- XXX Could not generate callback wrapper for ShapeFunc\n-- Bad introspection data: C type for argument "
       "\u2018area\u2019 is not a pointer to a pointer\n"},
      {&leftoutTree(), "Callbacks", "-- XXX Could not generate callback wrapper for ShapeFuncUser\n" + shapeFunc},
      {&leftoutTree(), "Structs.Holder", "-- XXX Could not generate method Holder::set_shape_func\n" + shapeFunc},
      {&leftoutTree(), "Structs.Holder", "-- XXX Could not generate method Holder::get_class\n" + classStruct},
      {&leftoutTree(), "Structs.Holder", "-- XXX Skipped attribute for \"Holder:func\"\n" + shapeFunc},
      {&leftoutTree(), "Structs.Holder",
       "-- XXX Skipped attribute for \"Holder:klass\"\n-- Not implemented: Field type is an unsupported struct "
       "type\n"},
      {&userTree(), "Functions", "-- XXX Could not generate function use_class\n\n" + classStruct},
      {&userTree(), "Functions", "-- XXX Could not generate function use_shape\n\n" + shapeFunc},
  };
  for (const Case& c : cases) {
    const std::string text = moduleText(*c.tree, c.module);
    EXPECT_TRUE(has(text, c.comment)) << c.module << " lacks\n" << c.comment << "in\n" << text;
  }
  // What takes none of them is generated.
  EXPECT_TRUE(has(moduleText(leftoutTree(), "Callbacks"), "\ntype C_PlainFunc =\n"));
  EXPECT_TRUE(has(moduleText(leftoutTree(), "Structs.Holder"), "\ngetHolderCount ::"));
  EXPECT_TRUE(has(moduleText(leftoutTree(), "Structs.Holder"), "\nholderGetCount ::"));
  EXPECT_TRUE(has(moduleText(userTree(), "Functions"), "\nusePlain ::"));
}

}  // namespace
}  // namespace corvane::gen
