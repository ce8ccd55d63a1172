/*
 * Reads the text of one generated Haskell module line by line and sorts what it finds into a
 * ModuleCode. readModuleCode tracks two pieces of state as it walks: the accessor function the
 * current line is inside, and the context set by the last foreign import or callback type. Foreign
 * imports and `type C_` lines start a signature that readSignature reads across its indented
 * continuation lines, splitting it at top-level arrows and parsing each piece with HsTypeReader.
 * Other lines containing plusPtr go to readFieldLine under the current accessor, and all remaining
 * lines go to readSize under the current context. A memory line in a form none of these recognise
 * is kept in unknownForms.
 */
#include "c_check/haskell_code.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <string_view>
#include <utility>

namespace corvane::c_check {

namespace {

bool startsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

std::string trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return s.substr(a, b - a);
}

// Dots and primes count as identifier characters, so qualified names such as
// "B.ManagedPtr.wrapPtr" and primed names such as "val'" stay one token.
bool isIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '\'' || c == '.'; }

// A recursive-descent parser over `type := application ['->' type]`, `application := atom atom*`
// and `atom := '(' type ')' | '()' | identifier`. On a parse failure it returns a constructor of
// "?" followed by the whole input. It holds a reference to the string, so the string must outlive
// the reader.
class HsTypeReader {
 public:
  explicit HsTypeReader(const std::string& s) : s_(s) {}

  HsType type() {
    HsType left = application();
    skip();
    if (s_.compare(pos_, 2, "->") == 0) {
      pos_ += 2;
      // The recursion makes arrows right-associative: "A -> B -> C" becomes ->(A, ->(B, C)).
      HsType right = type();
      return HsType{"->", {std::move(left), std::move(right)}};
    }
    return left;
  }
  bool atEnd() {
    skip();
    return pos_ >= s_.size();
  }

 private:
  void skip() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }
  bool atomStarts() {
    skip();
    return pos_ < s_.size() && (s_[pos_] == '(' || isIdent(s_[pos_]));
  }
  HsType atom() {
    skip();
    if (s_[pos_] == '(') {
      ++pos_;
      skip();
      if (pos_ < s_.size() && s_[pos_] == ')') {
        ++pos_;
        return HsType{"()", {}};
      }
      HsType inner = type();
      skip();
      if (pos_ < s_.size() && s_[pos_] == ')')
        ++pos_;
      else
        return HsType{"?" + s_, {}};
      return inner;
    }
    const size_t start = pos_;
    while (pos_ < s_.size() && isIdent(s_[pos_])) ++pos_;
    return HsType{s_.substr(start, pos_ - start), {}};
  }
  HsType application() {
    // Empty text, or text beginning with something like ')', gives the "?" marker.
    if (!atomStarts()) return HsType{"?" + s_, {}};
    HsType head = atom();
    while (atomStarts()) head.args.push_back(atom());
    return head;
  }

  const std::string& s_;
  size_t pos_ = 0;
};

// The scalar foreign types by their unqualified names.
const std::map<std::string, Shape>& scalars() {
  // The table is built once, on first use. CLong, CSize, CTime and GType all map to 64-bit
  // integers here.
  static const std::map<std::string, Shape> table = [] {
    std::map<std::string, Shape> t;
    for (const char* n : {"Int8", "Word8", "CChar", "CSChar", "CUChar", "CBool"}) t[n] = intShape(8);
    for (const char* n : {"Int16", "Word16", "CShort", "CUShort"}) t[n] = intShape(16);
    for (const char* n : {"Int32", "Word32", "CInt", "CUInt", "CWchar"}) t[n] = intShape(32);
    for (const char* n : {"Int64", "Word64", "CLong", "CULong", "CSize", "CLLong", "CULLong", "CIntPtr", "CUIntPtr",
                          "CPtrdiff", "CTime", "CGType", "GType"})
      t[n] = intShape(64);
    t["CFloat"] = t["Float"] = floatShape();
    t["CDouble"] = t["Double"] = doubleShape();
    return t;
  }();
  return table;
}

std::string unqualified(const std::string& con) {
  // "Gtk.TreeIter.TreeIter" gives "TreeIter"; a name without a dot is returned unchanged.
  const size_t dot = con.rfind('.');
  return dot == std::string::npos ? con : con.substr(dot + 1);
}

bool isVariable(const std::string& con) { return !con.empty() && std::islower(static_cast<unsigned char>(con[0])); }

// The pieces of a signature split at its top-level arrows.
std::vector<std::string> arrowPieces(const std::string& code) {
  // depth counts parentheses so that arrows inside them do not split: "(A -> B) -> IO C" gives
  // ["(A -> B)", "IO C"].
  std::vector<std::string> out;
  int depth = 0;
  std::string current;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (depth == 0 && code.compare(i, 2, "->") == 0) {
      out.push_back(trim(current));
      current.clear();
      // Steps past the '>' of the arrow.
      ++i;
      continue;
    }
    current += c;
  }
  // The last piece is kept only when it is not blank, so a continuation line ending in "->"
  // contributes just the type before the arrow.
  if (!trim(current).empty()) out.push_back(trim(current));
  return out;
}

// A signature whose first line is `head` (the text after "::") and that goes
// on over the indented lines after line `at`: the argument types (with the
// names their comments give) and the result. `last` is set to its last line.
struct Signature {
  std::vector<ForeignArg> args;
  HsType result;
  std::string text;
};

Signature readSignature(const std::string& head, const std::vector<std::string>& lines, size_t at, size_t& last) {
  std::vector<std::pair<std::string, std::string>> pieces;  // (type text, name)
  std::string text;
  // The text after "--" names the argument up to " :", so "-- widget : TInterface" gives "widget".
  // The name is attached only when the line holds a single piece, because a line with several
  // arrows cannot tell which argument it belongs to.
  auto take = [&](const std::string& line) {
    std::string code = line, name;
    if (const size_t dash = line.find("--"); dash != std::string::npos) {
      code = line.substr(0, dash);
      std::string comment = trim(line.substr(dash + 2));
      name = comment.substr(0, comment.find(" :"));
    }
    const std::vector<std::string> ps = arrowPieces(code);
    for (const std::string& p : ps) pieces.emplace_back(p, ps.size() == 1 ? name : "");
    text += trim(line) + "\n";
  };
  take(head);
  last = at;
  // Continuation lines are those that are indented and not blank; the signature ends at the first
  // line that is neither.
  while (last + 1 < lines.size() && startsWith(lines[last + 1], " ") && !trim(lines[last + 1]).empty()) {
    ++last;
    take(lines[last]);
  }
  Signature sig;
  sig.text = text;
  // Every piece except the last is an argument. For "Ptr Foo -> CInt -> IO ()" the arguments are
  // Ptr Foo and CInt, and the result is ().
  for (size_t i = 0; i + 1 < pieces.size(); ++i) sig.args.push_back({parseHsType(pieces[i].first), pieces[i].second});
  if (!pieces.empty()) {
    std::string r = pieces.back().first;
    // Only a leading "IO " is removed; a pure result type is kept as written.
    if (startsWith(r, "IO ")) r = r.substr(3);
    sig.result = parseHsType(r);
  }
  return sig;
}

// The number after `prefix` in the line, or -1.
int64_t numberAfter(const std::string& line, const std::string& prefix, size_t* end = nullptr) {
  // Only the first occurrence of `prefix` is examined, and digits must follow it directly. For "x
  // <- callocBytes 24 :: IO" with "callocBytes ", the result is 24 and `end` points at the space
  // after it.
  const size_t at = line.find(prefix);
  if (at == std::string::npos) return -1;
  size_t i = at + prefix.size();
  if (i >= line.size() || !std::isdigit(static_cast<unsigned char>(line[i]))) return -1;
  int64_t n = 0;
  while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) n = n * 10 + (line[i++] - '0');
  if (end) *end = i;
  return n;
}

// Reads one line about a size; false when the line is no size line.
bool readSize(const std::string& t, const std::string& context, ModuleCode& code) {
  static const char* const keywords[] = {"callocBytes ",    "callocBoxedBytes ", "copyBytes ",
                                         "packBlockArray ", "unpackBlockArray",  "unpackBoxedArray",
                                         "allocBytes ",     "mallocBytes ",      "ArrayWithLength "};
  // Arrays of scalars, pointers, strings and GValues whose number is the
  // count of a fixed-size array: no record size is written there.
  static const char* const counted[] = {"unpackStorableArrayWithLength ", "unpackPtrArrayWithLength ",
                                        "unpackUTF8CArrayWithLength ",    "unpackFileNameArrayWithLength ",
                                        "unpackGValueArrayWithLength ",   "mapCArrayWithLength ",
                                        "mapGValueArrayWithLength "};
  // Each entry in `counted` ends with "ArrayWithLength ", so `n` is the length of its prefix;
  // "unpackPtrArrayWithLength " gives n = 9. The check asks whether the whole counted name starts
  // n characters before the match.
  const auto isCount = [&](size_t at) {
    for (const char* c : counted) {
      const size_t n = std::string_view(c).size() - std::string_view("ArrayWithLength ").size();
      if (at >= n && t.compare(at - n, std::string_view(c).size(), c) == 0) return true;
    }
    return false;
  };
  // A line counts as a size line only when some keyword is followed, after its next space, by a
  // digit. For keywords without a trailing space, such as "unpackBlockArray", that space comes
  // after the rest of the name.
  bool mentions = false;
  for (const char* k : keywords) {
    const size_t at = t.find(k);
    if (at == std::string::npos || isCount(at)) continue;
    size_t i = t.find(' ', at);
    if (i != std::string::npos && i + 1 < t.size() && std::isdigit(static_cast<unsigned char>(t[i + 1])))
      mentions = true;
  }
  if (!mentions) return false;
  // The field order is size, record, arrayVariable, context, line; record "" means the module's
  // own type.
  SizeUse use{0, "", "", context, t};
  size_t end = 0;
  auto rest = [&](size_t from) { return trim(t.substr(from)); };
  if (const int64_t n = numberAfter(t, "(copyBytes ", &end);
      n >= 0 && t.find(">=> B.ManagedPtr.wrapPtr ", end) != std::string::npos) {
    // In "(copyBytes N ptr >=> B.ManagedPtr.wrapPtr Rec)", the record is the text after "wrapPtr "
    // up to the closing parenthesis.
    std::string r = t.substr(t.find("wrapPtr ") + 8);
    use.size = n;
    use.record = trim(r.substr(0, r.find(')')));
  } else if (const int64_t n = numberAfter(t, "boxedPtrCalloc = callocBytes ", &end); n >= 0 && rest(end).empty()) {
    // A bare "boxedPtrCalloc = callocBytes N", with nothing after the number, is the size of the
    // module's own type.
    use.size = n;
  } else if (const int64_t n = numberAfter(t, "callocBoxedBytes ", &end);
             n >= 0 && startsWith(rest(end), ">>= wrapBoxed ")) {
    use.size = n;
    // 14 is the length of ">>= wrapBoxed ", so the record is whatever follows it.
    use.record = rest(end).substr(14);
  } else if (const int64_t n = t.find("SP.callocBoxedBytes ") != std::string::npos
                                   ? numberAfter(t, "SP.callocBoxedBytes ", &end)
                                   : numberAfter(t, "SP.callocBytes ", &end);
             n >= 0 && startsWith(rest(end), ":: IO ")) {
    use.size = n;
    // The record comes from the type after ":: IO " (6 characters), as in ":: IO (Ptr X)". A type
    // that names no record keeps the line as unknown.
    use.record = hsRecordName(parseHsType(rest(end).substr(6)));
    if (use.record.empty()) {
      code.unknownForms.push_back(t);
      return true;
    }
  } else if (const int64_t n = numberAfter(t, "<- packBlockArray ", &end); n >= 0) {
    use.size = n;
    // In "<- packBlockArray N var", N is the element size of the array `var`.
    use.arrayVariable = rest(end);
  } else if (const int64_t n = numberAfter(t, "<- (unpackBlockArrayWithLength ", &end) >= 0
                                   ? numberAfter(t, "<- (unpackBlockArrayWithLength ", &end)
                                   : numberAfter(t, "<- (unpackBoxedArrayWithLength ", &end);
             n >= 0) {
    use.size = n;
    const size_t close = t.find(") ", end);
    if (close == std::string::npos) {
      code.unknownForms.push_back(t);
      return true;
    }
    // The array variable is the text after the first ") " that follows the number.
    use.arrayVariable = trim(t.substr(close + 2));
  } else {
    // A line that mentions a size in any other form is kept as unknown, so the check fails on it.
    code.unknownForms.push_back(t);
    return true;
  }
  code.sizes.push_back(std::move(use));
  return true;
}

// Reads one accessor line with `plusPtr`.
void readFieldLine(const std::string& t, const std::string& accessor, ModuleCode& code) {
  if (accessor.empty()) {
    // plusPtr outside a recognised accessor function cannot be tied to a field, so the line is
    // kept as unknown.
    code.unknownForms.push_back(t + "  (outside a field accessor)");
    return;
  }
  size_t end = 0;
  FieldAccess f{accessor, 0, false, {}, t};
  if (const int64_t n = numberAfter(t, "val <- peek (ptr `plusPtr` ", &end);
      n >= 0 && startsWith(t, "val <- peek") && t.compare(end, 7, ") :: IO") == 0) {
    f.offset = n;
    // For "val <- peek (ptr `plusPtr` 16) :: IO CInt" the offset is 16 and the type is CInt; 7 is
    // the length of ") :: IO".
    f.type = parseHsType(trim(t.substr(end + 7)));
  } else if (const int64_t n = numberAfter(t, "poke (ptr `plusPtr` ", &end);
             n >= 0 && startsWith(t, "poke") && t.compare(end, 3, ") (") == 0 && t.back() == ')') {
    // This strips the ") (" before the value and the final ')', so "poke (ptr `plusPtr` 8) (val ::
    // CString)" leaves "val :: CString".
    const std::string inner = t.substr(end + 3, t.size() - end - 4);
    const size_t colons = inner.find(" :: ");
    const std::string value = inner.substr(0, colons);
    if (colons == std::string::npos ||
        !(value == "val" || value == "val'" || value == "FP.nullPtr" || value == "FP.nullFunPtr")) {
      code.unknownForms.push_back(t);
      return;
    }
    f.offset = n;
    f.type = parseHsType(inner.substr(colons + 4));
  } else if (const int64_t n = numberAfter(t, "let val = ptr `plusPtr` ", &end);
             n >= 0 && startsWith(t, "let val") && t.compare(end, 4, " :: ") == 0) {
    f.offset = n;
    // The form "let val = ptr `plusPtr` 24 :: Ptr X" takes the address of an embedded value
    // instead of reading or writing it.
    f.embedded = true;
    f.type = parseHsType(t.substr(end + 4));
  } else {
    code.unknownForms.push_back(t);
    return;
  }
  code.fields.push_back(std::move(f));
}

}  // namespace

HsType parseHsType(const std::string& text) {
  HsTypeReader r(text);
  HsType t = r.type();
  // Text left after a complete type makes the whole result a "?" marker: "A )" gives "?A )".
  if (!r.atEnd()) return HsType{"?" + text, {}};
  return t;
}

std::string showHsType(const HsType& t) {
  // Arrow types are always parenthesised, and an argument that has its own arguments is wrapped
  // too, giving text such as "Ptr (Ptr CInt)".
  if (t.con == "->") return "(" + showHsType(t.args[0]) + " -> " + showHsType(t.args[1]) + ")";
  std::string out = t.con;
  for (const HsType& a : t.args) {
    const std::string s = showHsType(a);
    out += " " + (a.args.empty() ? s : "(" + s + ")");
  }
  return out;
}

Shape hsShape(const HsType& t, bool asPointee) {
  if (t.con.empty() || t.con[0] == '?') return unknownShape("Haskell type \"" + t.con.substr(1) + "\"");
  if (t.con == "->") return unknownShape("function type " + showHsType(t));
  if (t.con == "()") return asPointee ? opaqueShape() : voidShape();
  if (isVariable(t.con)) return asPointee ? opaqueShape() : unknownShape("type variable " + t.con);
  const std::string name = unqualified(t.con);
  // The pointee is shaped with asPointee set, so Ptr () points to an opaque value, Ptr Foo points
  // to the record "Foo", and nested Ptrs recurse.
  if (name == "Ptr" && t.args.size() == 1) return pointerTo(hsShape(t.args[0], true));
  // FunPtr and StablePtr point to opaque data whatever their argument is.
  if ((name == "FunPtr" || name == "StablePtr") && t.args.size() == 1) return pointerTo(opaqueShape());
  if (name == "CString" && t.args.empty()) return pointerTo(intShape(8));
  if (t.args.empty()) {
    if (const auto it = scalars().find(name); it != scalars().end()) return it->second;
  }
  // A named type that is neither a pointer nor a scalar becomes a record under its full written
  // name when it is a pointee; otherwise its shape is unknown.
  if (asPointee) return recordShape(showHsType(t));
  return unknownShape("Haskell type " + showHsType(t));
}

std::string hsRecordName(const HsType& t) {
  if (unqualified(t.con) != "Ptr" || t.args.size() != 1) return "";
  const HsType& p = t.args[0];
  if (p.con.empty() || p.con == "()" || p.con == "->" || isVariable(p.con) || p.con[0] == '?') return "";
  const std::string name = unqualified(p.con);
  if (scalars().count(name) || name == "Ptr" || name == "FunPtr" || name == "CString" || name == "StablePtr") return "";
  // Returns the pointee's constructor as written, qualified, so Ptr Gtk.TreeIter.TreeIter gives
  // "Gtk.TreeIter.TreeIter".
  return p.con;
}

ModuleCode readModuleCode(const std::string& text) {
  ModuleCode code;
  std::vector<std::string> lines;
  {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
  }
  std::string accessor, context;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty()) continue;
    // Each unindented line, comments included, ends the current accessor. A top-level line of the
    // form "name ... = liftIO $ withManagedPtr s $ \ptr -> do" starts a new one, named by its
    // first word.
    if (line[0] != ' ') {
      accessor.clear();
      if (std::islower(static_cast<unsigned char>(line[0])) &&
          line.find(" = liftIO $ withManagedPtr s $ \\ptr -> do") != std::string::npos)
        accessor = line.substr(0, line.find(' '));
    }
    if (startsWith(line, "--")) continue;
    if (startsWith(line, "foreign import ")) {
      ForeignImport imp;
      // The C symbol is the text between the first two quotes.
      const size_t q1 = line.find('"'), q2 = line.find('"', q1 + 1);
      if (!startsWith(line, "foreign import ccall \"") || q2 == std::string::npos) {
        code.unknownForms.push_back(line);
        continue;
      }
      imp.symbol = line.substr(q1 + 1, q2 - q1 - 1);
      // The name and "::" follow on the same line or on the next one.
      size_t at = i;
      std::string head = line.substr(q2 + 1);
      if (trim(head).empty() && i + 1 < lines.size()) {
        at = i + 1;
        head = lines[at];
      }
      const size_t colons = head.find(" :: ");
      // When "::" ends the line, colonsEnd + 3 leaves an empty head and the signature is read
      // entirely from the lines that follow.
      const size_t colonsEnd = head.find(" ::");
      if (colonsEnd == std::string::npos) {
        code.unknownForms.push_back(line);
        continue;
      }
      imp.hsName = trim(head.substr(0, colonsEnd));
      size_t last = at;
      const Signature sig =
          readSignature(head.substr(colons == std::string::npos ? colonsEnd + 3 : colons + 4), lines, at, last);
      imp.args = sig.args;
      imp.result = sig.result;
      imp.text = line + "\n" + sig.text;
      // Wrapper and dynamic imports keep the earlier context, so sizes after them are credited to
      // the last import of a real symbol.
      if (imp.symbol != "wrapper" && imp.symbol != "dynamic") context = "import:" + imp.symbol;
      code.imports.push_back(std::move(imp));
      // Jumps past the continuation lines the signature consumed, so they are not read a second
      // time.
      i = last;
      continue;
    }
    if (startsWith(line, "type C_") && line.find(" =") != std::string::npos) {
      CallbackType cb;
      // The name runs from index 5, just after "type ", to the next space, giving for example
      // "C_Foo".
      cb.name = line.substr(5, line.find(' ', 5) - 5);
      context = "callback:" + cb.name;
      size_t last = i;
      const Signature sig = readSignature(line.substr(line.find(" =") + 2), lines, i, last);
      cb.args = sig.args;
      cb.result = sig.result;
      cb.text = line + "\n" + sig.text;
      code.callbackTypes.push_back(std::move(cb));
      i = last;
      continue;
    }
    const std::string t = trim(line);
    if (startsWith(t, "--")) continue;
    // Any line containing plusPtr is treated as a field line and is never checked as a size line.
    if (t.find("plusPtr") != std::string::npos) {
      readFieldLine(t, accessor, code);
      continue;
    }
    // Lines that are not size lines are simply passed over.
    readSize(t, context, code);
  }
  return code;
}

}  // namespace corvane::c_check
