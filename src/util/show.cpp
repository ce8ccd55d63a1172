/*
 * Builds Show trees through the factory functions and writes them in two forms. writeOneLine
 * writes the flat form and can stop once a byte limit is passed. writePretty first tries that flat
 * form for each node through flatIfFits; when the node is too wide, it breaks the node over lines
 * and recurses into the children at a deeper column. Precedence 11 marks a constructor argument,
 * where needsParens decides the parentheses, and quoteString escapes the String leaves in both
 * forms.
 */
#include "util/show.h"

#include <cstdint>
#include <optional>

#include "util/utf8.h"

namespace corvane::util {

Show Show::atom(std::string text) {
  Show s;
  s.kind_ = Kind::Atom;
  s.text_ = std::move(text);
  return s;
}

Show Show::string(std::string text) {
  Show s;
  s.kind_ = Kind::String;
  s.text_ = std::move(text);
  return s;
}

Show Show::con(std::string name, std::vector<Show> args) {
  Show s;
  s.kind_ = Kind::Con;
  s.text_ = std::move(name);
  s.children_ = std::move(args);
  return s;
}

Show Show::record(std::string name, std::vector<std::pair<std::string, Show>> fields) {
  Show s;
  s.kind_ = Kind::Record;
  s.text_ = std::move(name);
  for (auto& [n, v] : fields) {
    s.fieldNames_.push_back(std::move(n));
    s.children_.push_back(std::move(v));
  }
  return s;
}

Show Show::list(std::vector<Show> items) {
  Show s;
  s.kind_ = Kind::List;
  s.children_ = std::move(items);
  return s;
}

Show Show::tuple(std::vector<Show> items) {
  Show s;
  s.kind_ = Kind::Tuple;
  s.children_ = std::move(items);
  return s;
}

// Example: Just applied to the atom -1 writes Just (-1), while Just applied to Nothing writes Just
// Nothing, since Nothing has no arguments.
bool Show::needsParens() const {
  switch (kind_) {
    case Kind::Atom:
      return !text_.empty() && text_[0] == '-';
    case Kind::Con:
      return !children_.empty();
    case Kind::Record:
      return true;
    default:
      return false;
  }
}

namespace {

// Indexed by control code; codes 7 to 13 map to the one-letter escapes, so a tab (9) becomes \t.
const char* const kAsciiNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "a",
                                     "b",   "t",   "n",   "v",   "f",   "r",   "SO",  "SI",
                                     "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                     "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// Writes the one-line form; stops and answers false once the text is longer
// than `limit` bytes, so that a caller asking whether a large tree fits on a
// line reads only as much of it as the line could hold.
bool writeOneLine(const Show& s, int prec, std::string& out, size_t limit) {
  // Quoting never shortens a text: a leaf longer than the limit cannot fit.
  if ((s.kind() == Show::Kind::Atom || s.kind() == Show::Kind::String) && s.text().size() > limit) return false;
  const bool parens = prec >= 11 && s.needsParens();
  if (parens) out += '(';
  switch (s.kind()) {
    case Show::Kind::Atom:
      out += s.text();
      break;
    case Show::Kind::String:
      out += quoteString(s.text());
      break;
    case Show::Kind::Con:
      out += s.text();
      for (const auto& arg : s.children()) {
        out += ' ';
        if (!writeOneLine(arg, 11, out, limit)) return false;
      }
      break;
    case Show::Kind::Record:
      out += s.text();
      out += " {";
      for (size_t i = 0; i < s.children().size(); ++i) {
        if (i) out += ", ";
        out += s.fieldNames()[i];
        out += " = ";
        // Field values and list items sit between delimiters, so they are written at precedence 0
        // and never get parentheses.
        if (!writeOneLine(s.children()[i], 0, out, limit)) return false;
      }
      out += '}';
      break;
    case Show::Kind::List:
    case Show::Kind::Tuple: {
      const bool list = s.kind() == Show::Kind::List;
      out += list ? '[' : '(';
      for (size_t i = 0; i < s.children().size(); ++i) {
        if (i) out += ',';
        if (!writeOneLine(s.children()[i], 0, out, limit)) return false;
      }
      out += list ? ']' : ')';
      break;
    }
  }
  if (parens) out += ')';
  // After an early false, out holds a partial text; flatIfFits, the only caller with a finite
  // limit, discards it.
  return out.size() <= limit;
}

constexpr size_t kWidth = 80;

void newline(std::string& out, size_t col) {
  out += '\n';
  out.append(col, ' ');
}

// The one-line form when it fits on the line from `col` on.
std::optional<std::string> flatIfFits(const Show& s, int prec, size_t col) {
  const size_t room = col < kWidth ? kWidth - col : 0;
  std::string flat;
  // Example: at column 70 the room is 10 columns, and the byte limit of 40 lets through up to 10
  // code points of four UTF-8 bytes each before the exact count is checked. Past column 80 the
  // room is 0, so any node with children breaks.
  if (!writeOneLine(s, prec, flat, 4 * room) || codePointCount(flat) > room) return std::nullopt;
  return flat;
}

void writePretty(const Show& s, int prec, size_t col, std::string& out) {
  // A node without children is written flat even when wider than the line, since there is nowhere
  // to break it.
  if (s.children().empty()) {
    writeOneLine(s, prec, out, SIZE_MAX);
    return;
  }
  if (auto flat = flatIfFits(s, prec, col)) {
    out += *flat;
    return;
  }
  if (prec >= 11 && s.needsParens()) {
    out += "( ";
    writePretty(s, 0, col + 2, out);
    newline(out, col);
    out += ')';
    return;
  }
  switch (s.kind()) {
    case Show::Kind::Con:
      out += s.text();
      for (const auto& arg : s.children()) {
        newline(out, col + 2);
        writePretty(arg, 11, col + 2, out);
      }
      break;
    case Show::Kind::Record:
      out += s.text();
      for (size_t i = 0; i < s.children().size(); ++i) {
        newline(out, col + 2);
        out += i ? ", " : "{ ";
        out += s.fieldNames()[i];
        out += " =";
        const Show& value = s.children()[i];
        // The value follows two columns of indent, the two characters of "{ " or ", ", the field
        // name and " = ". For a field named name at column 0, the value starts at column 11.
        const size_t valueCol = col + 4 + codePointCount(s.fieldNames()[i]) + 3;
        // A leaf value stays on the field's line whatever its width; any other value that does not
        // fit moves to a line of its own, six columns in.
        const auto valueFlat = value.children().empty() ? std::optional(showOneLine(value))
                                                          : flatIfFits(value, 0, valueCol);
        if (valueFlat) {
          out += ' ';
          out += *valueFlat;
        } else {
          newline(out, col + 6);
          writePretty(value, 0, col + 6, out);
        }
      }
      newline(out, col + 2);
      out += '}';
      break;
    case Show::Kind::List:
    case Show::Kind::Tuple: {
      const bool list = s.kind() == Show::Kind::List;
      for (size_t i = 0; i < s.children().size(); ++i) {
        if (i) newline(out, col);
        // Each item after the first starts a new line at column col with ", ", under the opening
        // bracket.
        out += i ? ", " : (list ? "[ " : "( ");
        writePretty(s.children()[i], 0, col + 2, out);
      }
      newline(out, col);
      out += list ? ']' : ')';
      break;
    }
    default:
      writeOneLine(s, prec, out, SIZE_MAX);
  }
}

}  // namespace

std::string quoteString(std::string_view text) {
  std::string out = "\"";
  bool protectDigit = false;  // the last escape was numeric
  bool protectH = false;      // the last escape was \SO
  for (size_t pos = 0; pos < text.size();) {
    const char32_t c = nextCodePoint(text, pos);
    // Example: é followed by 1 becomes \233\&1, since \2331 would read as one larger code.
    // Likewise \SO before H gets \& so that it is not read as \SOH.
    if ((protectDigit && c >= '0' && c <= '9') || (protectH && c == 'H')) out += "\\&";
    protectDigit = protectH = false;
    if (c == '"') {
      out += "\\\"";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == 0x7F) {
      out += "\\DEL";
    } else if (c > 0x7F) {
      // Any code point above 0x7F is written as a decimal escape, so é (233) becomes \233.
      out += '\\';
      out += std::to_string(static_cast<uint32_t>(c));
      protectDigit = true;
    } else if (c < 0x20) {
      out += '\\';
      out += kAsciiNames[c];
      protectH = c == 0x0E;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  return out;
}

std::string showOneLine(const Show& s, int prec) {
  std::string out;
  writeOneLine(s, prec, out, SIZE_MAX);
  return out;
}

std::string showPretty(const Show& s) {
  std::string out;
  writePretty(s, 0, 0, out);
  return out;
}

}  // namespace corvane::util
