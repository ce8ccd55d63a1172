#include <gtest/gtest.h>

#include "codegen/code.h"

// A namespace of its own keeps the file's names apart from those of the other
// files of its unity batch.
namespace code_render_test {

using namespace corvane::codegen;
using T = CodeToken;

namespace {

Code code(std::vector<CodeToken> tokens) { return Code{std::move(tokens)}; }
T line(std::string s) { return T::Line{std::move(s)}; }
T comment(std::vector<std::string> lines) { return T::Comment{std::move(lines)}; }
T indent(std::vector<CodeToken> tokens) { return T::Indent{code(std::move(tokens))}; }
T cpp(std::string cond, std::vector<CodeToken> tokens) { return T::CPPBlock{CPPIf{std::move(cond)}, code(std::move(tokens))}; }
std::string sp(size_t n) { return std::string(n, ' '); }

}  // namespace

TEST(Rendering, BasicTokens) {
  EXPECT_EQ(codeToText(Code{}), "");
  EXPECT_EQ(codeToText(code({line("")})), "\n");
  EXPECT_EQ(codeToText(code({indent({indent({indent({line("")})})})})), sp(12) + "\n");
  EXPECT_EQ(codeToText(code({indent({comment({""})})})), sp(4) + "-- \n");
  EXPECT_EQ(codeToText(code({indent({indent({comment({"a", "b"})})})})), "{-  a\n" + sp(12) + "b\n-}\n");
  EXPECT_EQ(codeToText(code({line("x"), comment({}), line("y")})), "x\ny\n");
  EXPECT_EQ(codeToText(code({indent({line("a\nb")})})), sp(4) + "a\nb\n");
  EXPECT_EQ(codeToText(code({T::Group{code({line("g")})}, line("h")})), "g\nh\n");
}

TEST(Rendering, MixedSequence) {
  const Code c = code({
      comment({"one"}),
      line("l1"),
      cpp("defined(ENABLE_OVERLOADING)", {line("inside")}),
      indent({comment({"c1", "c2", "c3"}), line("inner"), line("")}),
      T::IncreaseIndent{},
      line("last"),
  });
  EXPECT_EQ(codeToText(c),
            "-- one\n"
            "l1\n"
            "#if defined(ENABLE_OVERLOADING)\n"
            "inside\n"
            "#endif\n"
            "{-  c1\n" +
                sp(8) + "c2\n" + sp(8) + "c3\n" +
                "-}\n" + sp(4) + "inner\n" + sp(4) + "\n" + sp(4) + "last\n");
}

TEST(Rendering, IncreaseIndentEndsWithItsSequence) {
  EXPECT_EQ(codeToText(code({line("a"), T::IncreaseIndent{}})), "a\n");
  EXPECT_EQ(codeToText(code({indent({T::IncreaseIndent{}, line("b")}), line("c")})), sp(8) + "b\nc\n");
  EXPECT_EQ(codeToText(code({T::IncreaseIndent{}, T::IncreaseIndent{}, line("d")})), sp(8) + "d\n");
  EXPECT_EQ(codeToText(code({T::Group{code({T::IncreaseIndent{}, line("e")})}, line("f")})), sp(4) + "e\nf\n");
}

TEST(Rendering, CppLinesAtColumnZero) {
  const Code c = code({indent({indent({cpp("A", {line("x"), cpp("B", {line("y")})})})})});
  EXPECT_EQ(codeToText(c), "#if A\n" + sp(8) + "x\n#if B\n" + sp(8) + "y\n#endif\n#endif\n");
}

// The generated text goes through the C preprocessor, which breaks lines at a
// lone carriage return and joins a line ending in a backslash with the next.
TEST(Rendering, CommentsStayComments) {
  // A lone carriage return starts a new comment line.
  EXPECT_EQ(codeToText(code({indent({comment({"a\rb"})}), line("x")})), sp(4) + "-- a\r" + sp(4) + "-- b\nx\n");
  EXPECT_EQ(codeToText(code({comment({"a\r\rb"})})), "-- a\r-- \r-- b\n");
  // A carriage return that ends the text is followed by the line feed.
  EXPECT_EQ(codeToText(code({comment({"a\r"})})), "-- a\r\n");
  EXPECT_EQ(codeToText(code({comment({"x\ry", "z\rw"})})), "{-  x\r    y\n    z\r    w\n-}\n");
  // A backslash that ends a line or a piece (trailing blanks, a carriage
  // return among them, aside) is Haddock's reference to it; ending an even
  // run, it replaces the last two, Haddock's escape of one.
  EXPECT_EQ(codeToText(code({comment({"a\\"}), line("code")})), "-- a&#92;\ncode\n");
  EXPECT_EQ(codeToText(code({indent({comment({"a\\ \t"})})})), sp(4) + "-- a&#92; \t\n");
  EXPECT_EQ(codeToText(code({comment({"a\\\\"})})), "-- a&#92;\n");
  EXPECT_EQ(codeToText(code({comment({"a\\\\\\"})})), "-- a\\\\&#92;\n");
  EXPECT_EQ(codeToText(code({comment({"a\\\rb"})})), "-- a&#92;\r-- b\n");
  EXPECT_EQ(codeToText(code({comment({"a\\\r"}), line("code")})), "-- a&#92;\r\ncode\n");
  EXPECT_EQ(codeToText(code({comment({"p", "q\\"}), line("c")})), "{-  p\n    q&#92;\n-}\nc\n");
  EXPECT_EQ(commentLines({"a/\\\r*b"}, "{- ", ""), (std::vector<std::string>{"{- a/&#92;\r*b"}));
  // A backslash inside the text changes nothing.
  EXPECT_EQ(codeToText(code({comment({"a\\b"})})), "-- a\\b\n");
  // The "*" of "/*" is escaped, also where the "/" ends the prefix; nothing
  // else is.
  EXPECT_EQ(codeToText(code({comment({"src\\/*.c /** */ /\\* *"})})), "-- src\\/\\*.c /\\** */ /\\* *\n");
  EXPECT_EQ(commentLines({"*x", "*y"}, "-- /", "/"), (std::vector<std::string>{"-- /\\*x", "/\\*y"}));
  EXPECT_EQ(commentLines({"a/", "*b"}, "-- ", "-- "), (std::vector<std::string>{"-- a/", "-- *b"}));
}

// Names of macros that the preprocessor would expand get an escape, read as
// the preprocessor reads the comment lines.
TEST(Rendering, CommentsHideMacroNames) {
  EXPECT_EQ(codeToText(code({comment({"At __LINE__ of __FILE__, ENABLE_OVERLOADING"})})),
            "-- At __\\LINE__ of __\\FILE__, ENABLE\\_OVERLOADING\n");
  // Inside a quote of the preprocessor's (to the end of the line at most),
  // or as a function-like macro without arguments, a name is not expanded.
  EXPECT_EQ(codeToText(code({comment({"'GI.X.VERSION_MAJOR' VERSION_MAJOR", "'x VERSION_x", "VERSION_y"})})),
            "{-  'GI.X.VERSION_MAJOR' VERSION\\_MAJOR\n    'x VERSION_x\n    VERSION\\_y\n-}\n");
  EXPECT_EQ(codeToText(code({comment({"it\\'s __FILE__ \"a\\\"b __FILE__\" __FILE__"})})),
            "-- it\\'s __\\FILE__ \"a\\\"b __FILE__\" __\\FILE__\n");
  EXPECT_EQ(codeToText(code({comment({"MIN_VERSION_base, MIN_VERSION_base (4,", "MIN_VERSION_base", "(4)"})})),
            "{-  MIN_VERSION_base, MIN\\_VERSION_base (4,\n    MIN\\_VERSION_base\n    (4)\n-}\n");
  // At the end of the comment the code that follows is unknown.
  EXPECT_EQ(codeToText(code({comment({"needs MIN_VERSION_base"})})), "-- needs MIN\\_VERSION_base\n");
  // A lone carriage return ends a quote too.
  EXPECT_EQ(codeToText(code({comment({"'a\r__FILE__"})})), "-- 'a\r-- __\\FILE__\n");
}

// Text inside "{- -}" can neither close the comment nor open a nested one.
TEST(Rendering, BlockCommentsHoldTheirText) {
  EXPECT_EQ(codeToText(code({comment({"a -} b", "{-1, 0}"})})), "{-  a - } b\n    { -1, 0}\n-}\n");
  EXPECT_EQ(blockCommentSafe("a {-1, 0} b -} c {-}"), "a { -1, 0} b - } c { - }");
  // A "{" that ends the text cannot open a comment with a "-}" right after.
  EXPECT_EQ(blockCommentSafe("x {"), "x { ");
  EXPECT_EQ(blockCommentLines({"a\\", "-}"}, "{- ", ""), (std::vector<std::string>{"{- a&#92;", "- }"}));
}

TEST(Guards, ConditionsAndNesting) {
  EXPECT_EQ(cppCondition(CPPOverloading{}), "defined(ENABLE_OVERLOADING)");
  EXPECT_EQ(cppCondition(CPPMinVersion{"gtk", {3, 24, 10}}), "MIN_VERSION_gtk(3,24,10)");
  EXPECT_EQ(addGuards({}, code({line("x")})), code({line("x")}));
  EXPECT_EQ(addGuards({CPPIf{"B"}, CPPIf{"A"}}, code({line("x")})), code({cpp("B", {cpp("A", {line("x")})})}));
}

}  // namespace code_render_test
