// The code tree of a generated module and its rendering. Generators append
// tokens through the builders of CodeGen; codeToText lays the tree out as
// text only when module files are written.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "util/show.h"

namespace corvane::codegen {

// A condition of generated code, written after "#if ".
struct CPPIf {
  std::string condition;
  bool operator==(const CPPIf&) const = default;
  std::strong_ordering operator<=>(const CPPIf&) const = default;
};
using CPPConditional = CPPIf;

struct CodeToken;

// An append-only sequence of tokens.
struct Code {
  std::vector<CodeToken> tokens;

  bool empty() const { return tokens.empty(); }
  void append(CodeToken token);
  void append(Code other);

  bool operator==(const Code&) const;
  std::strong_ordering operator<=>(const Code&) const;
};

struct CodeToken {
  // One line; the text carries no indentation of its own.
  struct Line {
    std::string text;
    bool operator==(const Line&) const = default;
    std::strong_ordering operator<=>(const Line&) const = default;
  };
  // A block one level deeper.
  struct Indent {
    Code code;
    bool operator==(const Indent&) const = default;
    std::strong_ordering operator<=>(const Indent&) const = default;
  };
  // A block at the same level.
  struct Group {
    Code code;
    bool operator==(const Group&) const = default;
    std::strong_ordering operator<=>(const Group&) const = default;
  };
  // A comment, one text per comment line.
  struct Comment {
    std::vector<std::string> lines;
    bool operator==(const Comment&) const = default;
    std::strong_ordering operator<=>(const Comment&) const = default;
  };
  // The rest of the enclosing sequence is one level deeper.
  struct IncreaseIndent {
    bool operator==(const IncreaseIndent&) const = default;
    std::strong_ordering operator<=>(const IncreaseIndent&) const = default;
  };
  // Code compiled only when the condition holds.
  struct CPPBlock {
    CPPConditional condition;
    Code code;
    bool operator==(const CPPBlock&) const = default;
    std::strong_ordering operator<=>(const CPPBlock&) const = default;
  };

  using Variant = std::variant<Line, Indent, Group, Comment, IncreaseIndent, CPPBlock>;
  Variant v;

  template <class A>
    requires(!std::is_same_v<std::remove_cvref_t<A>, CodeToken> && std::is_constructible_v<Variant, A &&>)
  CodeToken(A&& alt) : v(std::forward<A>(alt)) {}

  template <class A>
  bool is() const {
    return std::holds_alternative<A>(v);
  }
  template <class A>
  const A* as() const {
    return std::get_if<A>(&v);
  }

  bool operator==(const CodeToken&) const = default;
  std::strong_ordering operator<=>(const CodeToken&) const = default;
};

inline bool Code::operator==(const Code& o) const { return tokens == o.tokens; }
inline std::strong_ordering Code::operator<=>(const Code& o) const { return tokens <=> o.tokens; }

// The argument of cppIf: overloading support, or a minimum package version.
struct CPPOverloading {
  bool operator==(const CPPOverloading&) const = default;
  std::strong_ordering operator<=>(const CPPOverloading&) const = default;
};
struct CPPMinVersion {
  std::string package;  // as in the name of the CPP version macro
  std::tuple<int64_t, int64_t, int64_t> version;
  bool operator==(const CPPMinVersion&) const = default;
  std::strong_ordering operator<=>(const CPPMinVersion&) const = default;
};
using CPPGuard = std::variant<CPPOverloading, CPPMinVersion>;

// "defined(ENABLE_OVERLOADING)" or "MIN_VERSION_pkg(a,b,c)".
std::string cppCondition(const CPPGuard& guard);

// Wraps the code in one CPPBlock per condition, the first condition outermost.
Code addGuards(const std::vector<CPPConditional>& conditions, Code code);

// The lines of a text split at line feeds; a final line feed gives no empty
// last line, and the empty text gives no lines.
std::vector<std::string> textLines(std::string_view text);

// The one guard of comment text against the C preprocessor, which runs over
// generated modules before the compiler (see preprocessor_text.h): writes the
// comment lines with the given prefixes (first line, further lines), each
// line ended by "\n".
// - A lone carriage return (not followed by a line feed) starts a new comment
//   line with the further prefix: the preprocessor ends a line there.
// - The backslash that ends a line, or a piece before a lone carriage return
//   (trailing blanks aside), is written "&#92;", Haddock's reference to it, so
//   that the preprocessor joins no lines; where it ends a run of an even
//   number of backslashes, the last two, Haddock's escaped backslash.
// - The "*" of "/*" is written "\*", so that no C comment opens; this holds
//   across the prefixes too. Haddock shows "\*" as "*".
// - A name of a macro that the preprocessor would expand (escapeMacroNames,
//   reading the lines as the preprocessor does) gets a "\" inside, which
//   Haddock shows as nothing: "MIN\_VERSION_base", "__\FILE__".
// No prefix may end in a backslash.
void appendCommentLines(std::string& out, const std::vector<std::string>& lines, std::string_view firstPrefix,
                        std::string_view furtherPrefix);
// The lines appendCommentLines writes, without their line feeds.
std::vector<std::string> commentLines(const std::vector<std::string>& lines, std::string_view firstPrefix,
                                      std::string_view furtherPrefix);

// The text with a blank put inside every "{-" and "-}", and after a "{" that
// ends it, so that it can stand inside a Haskell block comment, even right
// before its closing "-}", without opening or closing one.
std::string blockCommentSafe(std::string_view text);
// The lines of a block comment "{- ... -}" up to its closing "-}": the
// opening, then the lines made block-comment safe, through the comment guard.
void appendBlockCommentLines(std::string& out, const std::vector<std::string>& lines, std::string_view opening,
                             std::string_view furtherPrefix);
std::vector<std::string> blockCommentLines(const std::vector<std::string>& lines, std::string_view opening,
                                           std::string_view furtherPrefix);

// The text of a code tree: four spaces per level, "-- " before one-line
// comments, "{-  " ... "-}" around longer ones, "#if " ... "#endif" around CPP
// blocks at column 0.
std::string codeToText(const Code& code);
// codeToText written at the end of `out`, saving a copy of a large text.
void appendCodeText(std::string& out, const Code& code);

util::Show toShow(const CPPIf& c);
util::Show toShow(const Code& c);
util::Show toShow(const CodeToken& t);
util::Show toShow(const CPPGuard& g);

}  // namespace corvane::codegen
