/*
 * Checks the documentation-symbol types: how relative and absolute names resolve against a
 * namespace, how CRef alternatives order and compare, and the Haskell show-style text that tshow
 * gives for doc tokens.
 */
#include "codegen/gtk_doc.h"

#include <gtest/gtest.h>

using namespace corvane::codegen;
using corvane::util::tshow;

TEST(DocSymbols, ResolveAndDocName) {
  // A relative name takes the given namespace, while an absolute one keeps its own.
  EXPECT_EQ(resolveDocSymbol(RelativeName{"Variant"}, "GLib"), (corvane::gir::Name{"GLib", "Variant"}));
  EXPECT_EQ(resolveDocSymbol(AbsoluteName{"GLib", "HashTable"}, "Gtk"), (corvane::gir::Name{"GLib", "HashTable"}));
  EXPECT_EQ(docName(corvane::gir::Name{"GLib", "HashTable"}), DocSymbolName(AbsoluteName{"GLib", "HashTable"}));
}

TEST(CRefOrder, AlternativeThenFields) {
  // Order compares the alternative first (FunctionRef before OldFunctionRef, CTypeRef before
  // TypeRef, RelativeName before AbsoluteName), then the fields. Strings compare byte by byte, so
  // "GVariant" sorts before "gboolean" and "ab" before "abc".
  EXPECT_LT(CRef(FunctionRef{AbsoluteName{"Z", "z"}}), CRef(OldFunctionRef{"a"}));
  EXPECT_LT(CRef(CTypeRef{"zzz"}), CRef(TypeRef{RelativeName{"a"}}));
  EXPECT_LT(CRef(MethodRef{AbsoluteName{"G", "A"}, "z"}), CRef(MethodRef{AbsoluteName{"G", "B"}, "a"}));
  EXPECT_LT(CRef(CTypeRef{"GVariant"}), CRef(CTypeRef{"gboolean"}));
  EXPECT_LT(CRef(ConstantRef{"NULL"}), CRef(ConstantRef{"TRUE"}));
  EXPECT_LT(CRef(ConstantRef{"ab"}), CRef(ConstantRef{"abc"}));
  EXPECT_LT(DocSymbolName(RelativeName{"z"}), DocSymbolName(AbsoluteName{"", ""}));
  // Member names compare case-sensitively.
  EXPECT_NE(CRef(EnumMemberRef{AbsoluteName{"G", "E"}, "a"}), CRef(EnumMemberRef{AbsoluteName{"G", "E"}, "A"}));
}

TEST(DocTokens, StructureAndForms) {
  const GtkDoc title{{Literal{"See "}, SymbolRef{CTypeRef{"GtkWidget"}}}};
  const Token header = SectionHeader{2, title};
  EXPECT_EQ(header, Token(SectionHeader{2, title}));
  EXPECT_NE(header, Token(SectionHeader{3, title}));
  EXPECT_EQ(tshow(header), "SectionHeader 2 (GtkDoc [Literal \"See \",SymbolRef (CTypeRef \"GtkWidget\")])");
  EXPECT_EQ(tshow(Token(Image{Link{"alt", "a.png"}})), "Image (Link {linkName = \"alt\", linkAddress = \"a.png\"})");
  EXPECT_EQ(tshow(Token(CodeBlock{Language{"c"}, "x"})), "CodeBlock (Just (Language \"c\")) \"x\"");
  EXPECT_EQ(tshow(Token(NumberedList{{{"1", GtkDoc{}}}})), "NumberedList [(\"1\",GtkDoc [])]");
  EXPECT_EQ(tshow(CRef(MethodRef{AbsoluteName{"Gtk", "Widget"}, "show"})),
            "MethodRef (AbsoluteName \"Gtk\" \"Widget\") \"show\"");
  EXPECT_EQ(linkAddress(Link{"n", "a"}), "a");
}
