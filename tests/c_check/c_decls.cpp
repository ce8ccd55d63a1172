/*
 * Turns the types that clang prints in an AST dump into Shape values. fromAstDump keeps the type
 * text of each top-level function, typedef and variable by name. parse hands a text to a
 * TypeReader, which reads the specifiers into a base shape and then wraps it in the declarator's
 * pointers, arrays and parameter lists. Parameters go back through parseIn and typedef names
 * through resolveTypedef, always with the same set of typedefs being resolved, so a cycle is
 * caught wherever it closes. An enum reads as unknown until setEnumSizes has a size for the name
 * that enumTypes lists.
 */
#include "c_check/c_decls.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <utility>
#include <vector>

namespace corvane::c_check {

namespace {

bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool isQualifier(const std::string& w) {
  return w == "const" || w == "volatile" || w == "restrict" || w == "__restrict" || w == "_Atomic" || w == "_Nonnull" ||
         w == "_Nullable";
}

// The position just after the parenthesis that closes the one at `open`.
size_t closing(const std::string& s, size_t open) {
  // Brackets count with parentheses, so a group nests through array suffixes too; with no match
  // the end of the text is returned. Example: for "(*)(int)" and open 0 the depth reaches 0 at the
  // first ')', and 3 is returned.
  int depth = 0;
  for (size_t i = open; i < s.size(); ++i) {
    if (s[i] == '(' || s[i] == '[') ++depth;
    if (s[i] == ')' || s[i] == ']') {
      if (--depth == 0) return i + 1;
    }
  }
  return s.size();
}

// The pieces of a parameter list between top-level commas.
std::vector<std::string> splitParams(const std::string& s) {
  // Commas inside parentheses or brackets stay in their piece: "int, void (*)(int, char)" gives
  // "int" and "void (*)(int, char)". An empty list gives one empty piece, which suffixes reads as
  // no parameters.
  std::vector<std::string> out;
  int depth = 0;
  std::string current;
  for (char c : s) {
    if (c == '(' || c == '[') ++depth;
    if (c == ')' || c == ']') --depth;
    if (c == ',' && depth == 0) {
      out.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  out.push_back(current);
  for (std::string& p : out) {
    while (!p.empty() && p.front() == ' ') p.erase(p.begin());
    while (!p.empty() && p.back() == ' ') p.pop_back();
  }
  return out;
}

}  // namespace

// A reader of one printed type: specifiers, then an abstract declarator.
class TypeReader {
 public:
  TypeReader(const CDecls& decls, std::set<std::string>& resolving, std::string text)
      : decls_(decls), resolving_(resolving), s_(std::move(text)) {}

  Shape read() {
    Shape base = specifiers();
    return declarator(std::move(base));
  }

  // Each '*' wraps the shape read so far, so "char **" is a pointer to a pointer to char. A '('
  // that opens on '*' or '(' starts a grouped declarator: the suffixes after the group apply to
  // the base first, and the group's inside is then read as a declarator around that. Example: for
  // "void (*)(int)" the base is void, the group holds "*", the suffix "(int)" makes a function of
  // int returning void, and the nested reader's '*' makes it a pointer to that function.
  Shape declarator(Shape t) {
    skipSpaces();
    while (peek() == '*') {
      ++pos_;
      t = pointerTo(std::move(t));
      for (;;) {
        skipSpaces();
        const size_t save = pos_;
        const std::string w = word();
        if (w.empty()) break;
        if (!isQualifier(w)) {
          pos_ = save;
          break;
        }
      }
    }
    skipSpaces();
    if (peek() == '(') {
      size_t i = pos_ + 1;
      while (i < s_.size() && s_[i] == ' ') ++i;
      // A '(' followed by anything else, as in "int (void)", is a parameter list and is left to
      // suffixes.
      if (i < s_.size() && (s_[i] == '*' || s_[i] == '(')) {
        const size_t end = closing(s_, pos_);
        const std::string inner = s_.substr(pos_ + 1, end - pos_ - 2);
        pos_ = end;
        t = suffixes(std::move(t));
        TypeReader nested(decls_, resolving_, inner);
        return nested.declarator(std::move(t));
      }
    }
    return suffixes(std::move(t));
  }

 private:
  char peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
  void skipSpaces() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }
  std::string word() {
    const size_t start = pos_;
    while (pos_ < s_.size() && isIdentChar(s_[pos_])) ++pos_;
    return s_.substr(start, pos_ - start);
  }

  // Words up to the first declarator character are sorted into qualifiers (dropped), a struct,
  // union or enum tag with its name, and the remaining words, which then decide the base shape.
  Shape specifiers() {
    std::vector<std::string> words;
    std::string tag, tagName;
    bool vector = false;
    for (;;) {
      skipSpaces();
      const char c = peek();
      if (c == '\0' || c == '*' || c == '(' || c == ')' || c == '[' || c == ',') break;
      const std::string w = word();
      if (w.empty()) return unknownShape("unreadable type \"" + s_ + "\"");
      if (isQualifier(w)) continue;
      if (w == "__attribute__") {
        skipSpaces();
        if (peek() == '(') pos_ = closing(s_, pos_);
        vector = true;
        continue;
      }
      if (w == "struct" || w == "union" || w == "enum") {
        tag = w;
        skipSpaces();
        // A tag without a name is printed with a parenthesised text in its place, which is kept
        // whole as the name.
        if (peek() == '(') {
          const size_t end = closing(s_, pos_);
          tagName = s_.substr(pos_, end - pos_);
          pos_ = end;
        } else {
          tagName = word();
        }
        continue;
      }
      words.push_back(w);
    }
    if (vector) return unknownShape("vector type \"" + s_ + "\"");
    if (tag == "enum") return decls_.enumShape(tagName);
    if (!tag.empty()) return recordShape(tag + " " + tagName);
    auto has = [&](const char* w) {
      int n = 0;
      for (const std::string& x : words) n += x == w;
      return n;
    };
    if (words.empty()) return unknownShape("no type in \"" + s_ + "\"");
    // The order of these tests settles mixed words: "unsigned char" is 8 bits, "short int" 16,
    // "long double" unknown because double is tested before long, "long long" 64, and "unsigned"
    // alone 32.
    if (has("void")) return voidShape();
    if (has("_Bool") || has("bool")) return intShape(8);
    if (has("char")) return intShape(8);
    if (has("short")) return intShape(16);
    if (has("double")) return has("long") ? unknownShape("long double") : doubleShape();
    if (has("float")) return floatShape();
    if (has("__int128")) return intShape(128);
    if (has("long")) return intShape(64);
    if (has("int") || has("signed") || has("unsigned")) return intShape(32);
    if (words.size() == 1) {
      if (words[0] == "__builtin_va_list") return pointerTo(opaqueShape());
      return decls_.resolveTypedef(words[0], resolving_);
    }
    return unknownShape("type \"" + s_ + "\"");
  }

  // Every '(' or '[' group is gathered first and then applied from the last one back, so the first
  // suffix after the name ends up outermost.
  Shape suffixes(Shape t) {
    std::vector<std::pair<bool, std::string>> items;  // (is a parameter list, text inside)
    for (;;) {
      skipSpaces();
      const char c = peek();
      if (c != '(' && c != '[') break;
      const size_t end = closing(s_, pos_);
      items.emplace_back(c == '(', s_.substr(pos_ + 1, end - pos_ - 2));
      pos_ = end;
    }
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      if (!it->first) {
        t = pointerTo(std::move(t));  // an array, as a parameter or value sees it
        continue;
      }
      Shape f = functionShape();
      f.result.push_back(std::move(t));
      const std::vector<std::string> params = splitParams(it->second);
      if (!(params.size() == 1 && (params[0] == "void" || params[0].empty()))) {
        for (const std::string& p : params) {
          if (p == "...") {
            f.variadic = true;
            continue;
          }
          // Each parameter is read by a fresh reader through parseIn with the shared resolving
          // set; a parameter of function type becomes a pointer to it, as C adjusts it.
          Shape ps = decls_.parseIn(p, resolving_);
          if (ps.kind == Kind::Function) ps = pointerTo(std::move(ps));
          f.params.push_back(std::move(ps));
        }
      }
      t = std::move(f);
    }
    return t;
  }

  const CDecls& decls_;
  std::set<std::string>& resolving_;
  std::string s_;
  size_t pos_ = 0;
};

// Only children of the dump's root, lines starting "|-" or "`-", are read. The name is the word
// just before the first quote and the type the text between the first two quotes: "|-FunctionDecl
// ... g_free 'void (gpointer)'" gives g_free and "void (gpointer)".
CDecls CDecls::fromAstDump(const std::string& dump) {
  CDecls d;
  std::istringstream lines(dump);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() < 3 || !((line[0] == '|' || line[0] == '`') && line[1] == '-')) continue;
    std::map<std::string, std::string>* into = nullptr;
    if (line.compare(2, 12, "FunctionDecl") == 0)
      into = &d.functions_;
    else if (line.compare(2, 11, "TypedefDecl") == 0)
      into = &d.typedefs_;
    else if (line.compare(2, 7, "VarDecl") == 0)
      into = &d.variables_;
    if (!into) continue;
    const size_t quote = line.find('\'');
    if (quote == std::string::npos) continue;
    size_t nameEnd = quote;
    while (nameEnd > 0 && line[nameEnd - 1] == ' ') --nameEnd;
    size_t nameStart = nameEnd;
    while (nameStart > 0 && line[nameStart - 1] != ' ') --nameStart;
    const std::string name = line.substr(nameStart, nameEnd - nameStart);
    // An invalid declaration (one the compiler rejected) is no declaration.
    if (line.find(" invalid ") != std::string::npos && line.find(" invalid ") < quote) continue;
    const size_t end = line.find('\'', quote + 1);
    std::string type = line.substr(quote + 1, end - quote - 1);
    // A variable's type as written is a typeof; its desugared form follows.
    if (into == &d.variables_ && end + 2 < line.size() && line.compare(end + 1, 2, ":'") == 0) {
      const size_t end2 = line.find('\'', end + 3);
      type = line.substr(end + 3, end2 - end - 3);
    }
    // emplace keeps the first entry when a name is declared again.
    into->emplace(name, std::move(type));
  }
  return d;
}

Shape CDecls::parse(const std::string& type) const {
  std::set<std::string> resolving;
  return parseIn(type, resolving);
}

Shape CDecls::parseIn(const std::string& type, std::set<std::string>& resolving) const {
  TypeReader r(*this, resolving, type);
  return r.read();
}

Shape CDecls::resolveTypedef(const std::string& name, std::set<std::string>& resolving) const {
  const auto it = typedefs_.find(name);
  if (it == typedefs_.end()) return unknownShape("undeclared type " + name);
  // A name already in the set is being resolved further out in this same type, so reading it again
  // would never end.
  if (!resolving.insert(name).second) return unknownShape("typedef cycle at " + name);
  Shape s = parseIn(it->second, resolving);
  // The name is taken out again so that a typedef used twice side by side, as in two parameters of
  // one type, is not taken for a cycle.
  resolving.erase(name);
  return s;
}

Shape CDecls::enumShape(const std::string& name) const {
  const auto it = enumSizes_.find(name);
  if (it == enumSizes_.end()) return unknownShape("enum " + name + " of unknown size");
  return intShape(static_cast<int>(it->second * 8));
}

std::map<std::string, std::string> CDecls::enumTypes() const {
  std::map<std::string, std::string> out;
  auto scan = [&](const std::string& type) {
    // An "enum " that ends a longer identifier is passed over; otherwise the identifier characters
    // after it form the name.
    for (size_t at = type.find("enum "); at != std::string::npos; at = type.find("enum ", at + 5)) {
      if (at > 0 && isIdentChar(type[at - 1])) continue;
      size_t end = at + 5;
      while (end < type.size() && isIdentChar(type[end])) ++end;
      const std::string name = type.substr(at + 5, end - at - 5);
      if (name.empty()) continue;  // "enum (unnamed at ...)": no name to ask sizeof of
      const auto t = typedefs_.find(name);
      // Only a typedef whose text is exactly "enum X" makes X its own sizeof argument; every other
      // enum is asked as "enum X". A name met in several types keeps its first entry.
      out.emplace(name, t != typedefs_.end() && t->second == "enum " + name ? name : "enum " + name);
    }
  };
  for (const auto* m : {&functions_, &typedefs_, &variables_})
    for (const auto& [_, type] : *m) scan(type);
  return out;
}

std::optional<Shape> CDecls::function(const std::string& name) const {
  const auto it = functions_.find(name);
  if (it == functions_.end()) return std::nullopt;
  return parse(it->second);
}

std::optional<Shape> CDecls::typedefShape(const std::string& name) const {
  if (!typedefs_.count(name)) return std::nullopt;
  std::set<std::string> resolving;
  return resolveTypedef(name, resolving);
}

std::optional<Shape> CDecls::variable(const std::string& name) const {
  const auto it = variables_.find(name);
  if (it == variables_.end()) return std::nullopt;
  return parse(it->second);
}

std::string CDecls::functionType(const std::string& name) const {
  const auto it = functions_.find(name);
  return it == functions_.end() ? "" : it->second;
}

std::string CDecls::variableType(const std::string& name) const {
  const auto it = variables_.find(name);
  return it == variables_.end() ? "" : it->second;
}

}  // namespace corvane::c_check
