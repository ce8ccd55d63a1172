/*
 * Checks how typeShow prints type representations built with con, con0 and their helpers, and how
 * constructors compare and are named.
 */
#include "codegen/type_rep.h"

#include <gtest/gtest.h>

using namespace corvane::codegen;

TEST(TypeRepShow, Table) {
  const TypeRep text = con0("Text");
  const TypeRep pair = con("(,)", {con0("Int32"), text});
  // A list constructor with several arguments prints them joined by commas, and a pair constructor
  // with no arguments prints (). An argument that is itself an application, or whose name contains
  // a space, gets parentheses.
  const std::pair<TypeRep, const char*> cases[] = {
      {io(maybeT(text)), "IO (Maybe Text)"},
      {ptr(con0("()")), "Ptr ()"},
      {con("Ptr", {con("[]", {con0("Word8")})}), "Ptr [Word8]"},
      {maybeT(pair), "Maybe ((Int32, Text))"},
      {con("[]", {maybeT(text)}), "[Maybe Text]"},
      {io(con("[]", {maybeT(text)})), "IO ([Maybe Text])"},
      {con("[]", {}), "[]"},
      {con("(,)", {}), "()"},
      {con("(,)", {text}), "(Text)"},
      {con("[]", {text, text}), "[Text, Text]"},
      {con("Either", {con0("Int"), funptr(con0("C_Cb"))}), "Either Int (FunPtr C_Cb)"},
      {io(con("(,)", {})), "IO ()"},
      {io(con0("A B")), "IO (A B)"},
      {con("T.Text", {}), "T.Text"},
  };
  for (const auto& [t, shown] : cases) EXPECT_EQ(typeShow(t), shown);
}

TEST(TypeRepStructure, ConstructorsAndNames) {
  // These two differ even though both print as ().
  EXPECT_NE(con0("()"), con("(,)", {}));
  EXPECT_EQ(con("[]", {con0("a")}).typeCon, TypeCon(ListCon{}));
  // The list constructor is named [,].
  EXPECT_EQ(typeConName(con("[]", {})), "[,]");
  EXPECT_EQ(typeConName(con("(,)", {})), "(,)");
  EXPECT_EQ(typeConName(io(con0("x"))), "IO");
  EXPECT_EQ(io(con0("x")), (TypeRep{TextualCon{"IO"}, {TypeRep{TextualCon{"x"}, {}}}}));
  EXPECT_NE(io(con0("x")), io(con0("y")));
}
