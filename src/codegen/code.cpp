/*
 * Holds generated Haskell code as a token tree and writes it out as text. Code collects tokens,
 * and addGuards wraps code in nested #if blocks whose conditions cppCondition builds. Renderer
 * walks the tree depth first, carrying the indentation level, and writes lines, comments and #if
 * blocks into one string. Comment text is rewritten so that the C preprocessor and Haddock read it
 * as given: a "*" after "/", a line-ending backslash and a lone carriage return are changed, block
 * comment text has its "{-" and "-}" split, and macro names are escaped afterwards over the new
 * text.
 */
#include "codegen/code.h"

#include "codegen/preprocessor_text.h"
#include "util/text.h"

namespace corvane::codegen {

using util::Show;

void Code::append(CodeToken token) { tokens.push_back(std::move(token)); }

// Into an empty Code the other's vector moves whole; otherwise its tokens are moved onto the end
// in order.
void Code::append(Code other) {
  if (tokens.empty()) {
    tokens = std::move(other.tokens);
    return;
  }
  tokens.insert(tokens.end(), std::make_move_iterator(other.tokens.begin()),
                std::make_move_iterator(other.tokens.end()));
}

// Package "gtk" with version (4, 2, 0) gives "MIN_VERSION_gtk(4,2,0)".
std::string cppCondition(const CPPGuard& guard) {
  if (std::holds_alternative<CPPOverloading>(guard)) return "defined(ENABLE_OVERLOADING)";
  const auto& mv = std::get<CPPMinVersion>(guard);
  const auto& [a, b, c] = mv.version;
  return "MIN_VERSION_" + mv.package + "(" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) +
         ")";
}

// Wrapping from the last condition back makes the first one outermost: A and B give #if A, #if B,
// the code, #endif, #endif. With no conditions the code comes back unchanged.
Code addGuards(const std::vector<CPPConditional>& conditions, Code code) {
  for (auto it = conditions.rbegin(); it != conditions.rend(); ++it) {
    Code wrapped;
    wrapped.append(CodeToken::CPPBlock{*it, std::move(code)});
    code = std::move(wrapped);
  }
  return code;
}

// Drops the empty piece after a final line feed: "a\nb\n" gives "a" and "b", "a\n\n" keeps one
// empty last line, and the empty text gives no lines.
std::vector<std::string> textLines(std::string_view text) {
  if (text.empty()) return {};
  auto lines = util::splitOn('\n', text);
  if (text.back() == '\n') lines.pop_back();
  return lines;
}

namespace {

// Blanks that the C preprocessor accepts between a backslash and the end of
// the line while still joining the lines.
bool isTrailingBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r'; }

// The text of a comment, with the "*" of every "/*" escaped as "\\*" (Haddock
// shows "*"), also where the "/" is the last character already written.
void appendEscapedComment(std::string& out, std::string_view text) {
  // Copies up to each "*" that follows "/" and writes a backslash; start stays on the star so it
  // goes out with the next chunk. At the first character the last one of out counts, so a prefix
  // ending in "/" is seen.
  size_t start = 0;
  for (size_t star = text.find('*'); star != std::string_view::npos; star = text.find('*', star + 1)) {
    const char before = star > 0 ? text[star - 1] : (out.empty() ? '\0' : out.back());
    if (before != '/') continue;
    out.append(text.substr(start, star - start));
    out += '\\';
    start = star;
  }
  out.append(text.substr(start));
}

// A piece of a comment line, which the preprocessor reads as a line of its
// own: the backslash that ends it (trailing blanks aside), which would join
// it to the next line, is written as Haddock's character reference; where it
// ends an even run, the last two, Haddock's escape of one backslash.
void appendCommentPiece(std::string& out, std::string_view piece) {
  // A carriage return ending the piece counts among these trailing blanks, which a backslash still
  // joins across.
  size_t end = piece.size();
  while (end > 0 && isTrailingBlank(piece[end - 1])) --end;
  size_t run = 0;
  while (run < end && piece[end - 1 - run] == '\\') ++run;
  if (run == 0) {
    appendEscapedComment(out, piece);
    return;
  }
  const size_t replaced = run % 2 == 0 ? 2 : 1;
  appendEscapedComment(out, piece.substr(0, end - replaced));
  out += "&#92;";
  out.append(piece.substr(end));
}

// One comment line: the prefix and the text, with a lone carriage return
// (one not at the end of the line, where a line feed follows it) starting a
// new comment line.
void appendCommentLine(std::string& out, std::string_view line, std::string_view prefix,
                       std::string_view furtherPrefix) {
  out += prefix;
  size_t start = 0;
  for (;;) {
    size_t cr = line.find('\r', start);
    // A carriage return with text after it stays in the piece and ends that line, so the rest is
    // written after furtherPrefix: "a\rb" with "-- " becomes "-- a\r-- b" and a line feed.
    const bool last = cr == std::string_view::npos || cr + 1 >= line.size();
    appendCommentPiece(out, last ? line.substr(start) : line.substr(start, cr + 1 - start));
    if (last) {
      out += '\n';
      return;
    }
    out += furtherPrefix;
    start = cr + 1;
  }
}

}  // namespace

void appendCommentLines(std::string& out, const std::vector<std::string>& lines, std::string_view firstPrefix,
                        std::string_view furtherPrefix) {
  // The start of the new text, so that the macro escaping afterwards leaves what out already held
  // untouched.
  const size_t from = out.size();
  for (size_t i = 0; i < lines.size(); ++i)
    appendCommentLine(out, lines[i], i == 0 ? firstPrefix : furtherPrefix, furtherPrefix);
  escapeMacroNames(out, from, MacroContext::Comment);
}

std::vector<std::string> commentLines(const std::vector<std::string>& lines, std::string_view firstPrefix,
                                      std::string_view furtherPrefix) {
  std::string text;
  // Split again at line feeds only, so a line broken at a lone carriage return stays one element.
  appendCommentLines(text, lines, firstPrefix, furtherPrefix);
  return textLines(text);
}

std::string blockCommentSafe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // "{-x-}" becomes "{ -x- }": no "{-" or "-}" is left to open or close a Haskell block comment.
    const bool opens = text[i] == '{' && (i + 1 == text.size() || text[i + 1] == '-');
    const bool closes = text[i] == '-' && i + 1 < text.size() && text[i + 1] == '}';
    if (opens || closes) out += ' ';
  }
  return out;
}

void appendBlockCommentLines(std::string& out, const std::vector<std::string>& lines, std::string_view opening,
                             std::string_view furtherPrefix) {
  std::vector<std::string> safe;
  safe.reserve(lines.size());
  for (const std::string& line : lines) safe.push_back(blockCommentSafe(line));
  appendCommentLines(out, safe, opening, furtherPrefix);
}

std::vector<std::string> blockCommentLines(const std::vector<std::string>& lines, std::string_view opening,
                                           std::string_view furtherPrefix) {
  std::string text;
  appendBlockCommentLines(text, lines, opening, furtherPrefix);
  return textLines(text);
}

namespace {

class Renderer {
 public:
  explicit Renderer(std::string& out) : out_(out) {}

  // level is a copy, so an IncreaseIndent raises it for the rest of this sequence only.
  void render(const Code& code, size_t level) {
    for (const auto& token : code.tokens) {
      // IncreaseIndent writes nothing and raises the rest of this sequence.
      if (token.is<CodeToken::IncreaseIndent>()) {
        ++level;
        continue;
      }
      std::visit([&](const auto& t) { this->token(t, level); }, token.v);
    }
  }

 private:
  static std::string indentation(size_t level) { return std::string(4 * level, ' '); }

  void token(const CodeToken::Line& t, size_t level) {
    out_.append(4 * level, ' ');
    out_ += t.text;
    out_ += '\n';
  }
  // Indent renders its code one level deeper; Group keeps the level but ends any IncreaseIndent
  // met inside it.
  void token(const CodeToken::Indent& t, size_t level) { render(t.code, level + 1); }
  void token(const CodeToken::Group& t, size_t level) { render(t.code, level); }
  // One line becomes a "-- " comment at this level; several become a block comment opened by "{-
  // " at the line's start, with the further lines one level deeper and "-}" on a line of its own.
  void token(const CodeToken::Comment& t, size_t level) {
    if (t.lines.empty()) return;
    if (t.lines.size() == 1) {
      const std::string prefix = indentation(level) + "-- ";
      appendCommentLines(out_, t.lines, prefix, prefix);
      return;
    }
    appendBlockCommentLines(out_, t.lines, "{-  ", indentation(level + 1));
    out_ += "-}\n";
  }
  // Never reached, as render skips IncreaseIndent before visiting; it makes the visit cover every
  // alternative.
  void token(const CodeToken::IncreaseIndent&, size_t) {}
  // The #if and #endif lines start at column 0, and the guarded code keeps the block's level.
  void token(const CodeToken::CPPBlock& t, size_t level) {
    out_ += "#if ";
    out_ += t.condition.condition;
    out_ += '\n';
    render(t.code, level);
    out_ += "#endif\n";
  }

  std::string& out_;
};

}  // namespace

void appendCodeText(std::string& out, const Code& code) { Renderer(out).render(code, 0); }

std::string codeToText(const Code& code) {
  std::string out;
  appendCodeText(out, code);
  return out;
}

Show toShow(const CPPIf& c) { return Show::con("CPPIf", {Show::string(c.condition)}); }

Show toShow(const Code& c) { return Show::con("Code", {util::toShow(c.tokens)}); }

Show toShow(const CodeToken& t) {
  struct V {
    Show operator()(const CodeToken::Line& x) const { return Show::con("Line", {Show::string(x.text)}); }
    Show operator()(const CodeToken::Indent& x) const { return Show::con("Indent", {toShow(x.code)}); }
    Show operator()(const CodeToken::Group& x) const { return Show::con("Group", {toShow(x.code)}); }
    Show operator()(const CodeToken::Comment& x) const { return Show::con("Comment", {util::toShow(x.lines)}); }
    Show operator()(const CodeToken::IncreaseIndent&) const { return Show::con("IncreaseIndent"); }
    Show operator()(const CodeToken::CPPBlock& x) const {
      return Show::con("CPPBlock", {toShow(x.condition), toShow(x.code)});
    }
  };
  return std::visit(V{}, t.v);
}

Show toShow(const CPPGuard& g) {
  if (std::holds_alternative<CPPOverloading>(g)) return Show::con("CPPOverloading");
  const auto& mv = std::get<CPPMinVersion>(g);
  const auto& [a, b, c] = mv.version;
  return Show::con("CPPMinVersion",
                   {Show::string(mv.package), Show::tuple({util::toShow(a), util::toShow(b), util::toShow(c)})});
}

}  // namespace corvane::codegen
