/*
 * Tests two shared generators by comparing the whole module text and the boot text. One is
 * genManagedPtrNewtype, which writes the newtype over SP.ManagedPtr and its ManagedPtrNewtype
 * instance. The other is genGValueInstance, which writes the IsGValue instance for Maybe of a type
 * from the functions it is given. In both cases the boot file receives only the declaration heads,
 * without bodies or deriving clauses.
 */
#include "gen/types/managed_ptr.h"

#include <gtest/gtest.h>

#include "gen/module_fixture.h"

namespace corvane::gen {
namespace {

using namespace module_testing;

TEST(ManagedPtrNewtype, DeclarationHeadsAlsoGoToTheBootFile) {
  APIMap apis;
  apis.emplace(nm("Test", "Foo"), load::APIStruct{record()});
  // Only the Haskell type name is passed; the record in apis just gives genIn a module to generate
  // into.
  const ModuleInfo m = genIn(apis, nm("Test", "Foo"), [](CodeGen& cg) { genManagedPtrNewtype(cg, "Foo"); });
  EXPECT_EQ(text(m),
            "newtype Foo = Foo (SP.ManagedPtr Foo)\n"
            "    deriving (Eq)\n"
            "\n"
            "instance SP.ManagedPtrNewtype Foo where\n"
            "    toManagedPtr (Foo p) = p\n"
            "\n");
  // The boot file keeps the newtype and the instance head, but not the deriving clause, the method
  // body or the blank lines.
  EXPECT_EQ(bootText(m),
            "newtype Foo = Foo (SP.ManagedPtr Foo)\n"
            "instance SP.ManagedPtrNewtype Foo where\n");
}

TEST(GValueInstance, NestedGroupsWithTheGivenFunctions) {
  APIMap apis = gobjectRoots();
  apis.emplace(nm("Gtk", "Widget"), load::APIObject{object(nm("GObject", "InitiallyUnowned"))});
  const ModuleInfo m = genIn(apis, nm("Gtk", "Widget"), [](CodeGen& cg) {
    // The get-type function, the wrapping constructor and the GValue getter and setter are passed
    // as strings. Each one appears verbatim at its place in the instance below.
    genGValueInstance(cg, nm("Gtk", "Widget"), "c_gtk_widget_get_type", "B.ManagedPtr.newObject",
                      "B.GValue.get_object", "B.GValue.set_object");
  });
  // The indented blank lines near the end are part of the nested group output and must match
  // exactly.
  EXPECT_EQ(text(m),
            "-- | Convert t'Widget' to and from t'Data.GI.Base.GValue.GValue'. See "
            "'Data.GI.Base.GValue.toGValue' and 'Data.GI.Base.GValue.fromGValue'.\n"
            "instance B.GValue.IsGValue (Maybe Widget) where\n"
            "    gvalueGType_ = c_gtk_widget_get_type\n"
            "    gvalueSet_ gv P.Nothing = B.GValue.set_object gv (FP.nullPtr :: FP.Ptr Widget)\n"
            "    gvalueSet_ gv (P.Just obj) = B.ManagedPtr.withManagedPtr obj (B.GValue.set_object gv)\n"
            "    gvalueGet_ gv = do\n"
            "        ptr <- B.GValue.get_object gv :: IO (FP.Ptr Widget)\n"
            "        if ptr /= FP.nullPtr\n"
            "        then P.Just <$> B.ManagedPtr.newObject Widget ptr\n"
            "        else return P.Nothing\n"
            "        \n"
            "    \n"
            "\n");
  EXPECT_EQ(bootText(m), "instance B.GValue.IsGValue (Maybe Widget) where\n");
}

}  // namespace
}  // namespace corvane::gen
