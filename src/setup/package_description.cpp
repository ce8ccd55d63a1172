#include "setup/package_description.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "overrides/words.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/show.h"
#include "util/text.h"
#include "util/unicode.h"
#include "util/utf8.h"

namespace corvane::setup {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A line that is neither blank nor a comment: its number, the count of
// blanks before its content, and the content without trailing white space.
struct Line {
  int number;
  size_t indent;
  std::string content;
};

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '\'';
}

// Cabal's lexer refuses these; a tab is white space.
bool isControl(char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F; }

// "U+000C" for a control character.
std::string controlName(char c) {
  const char* const digits = "0123456789ABCDEF";
  const auto b = static_cast<unsigned char>(c);
  return std::string("U+00") + digits[b >> 4] + digits[b & 15];
}

// "name: rest" as its name and its stripped rest; nothing when the content
// is not a field. Blanks and tabs may stand before the colon.
std::optional<Field> splitField(std::string_view content) {
  size_t end = 0;
  while (end < content.size() && isNameChar(content[end])) ++end;
  size_t colon = end;
  while (colon < content.size() && (content[colon] == ' ' || content[colon] == '\t')) ++colon;
  if (end == 0 || colon >= content.size() || content[colon] != ':') return std::nullopt;
  return Field{std::string(content.substr(0, end)), std::string(overrides::stripWhiteSpace(content.substr(colon + 1)))};
}

bool isConditional(std::string_view content) {
  const std::string lower = lowerAscii(content);
  for (const char* keyword : {"if", "elif", "else"}) {
    const std::string_view k(keyword);
    if (lower.starts_with(k) && (lower.size() == k.size() || lower[k.size()] == ' ' || lower[k.size()] == '('))
      return true;
  }
  return false;
}

// Items separated by commas or white space.
std::vector<std::string> listItems(std::string_view value) {
  std::string spaced(value);
  std::replace(spaced.begin(), spaced.end(), ',', ' ');
  return overrides::splitWords(spaced);
}

// Items separated by commas, each with its white space runs made one blank.
std::vector<std::string> commaItems(std::string_view value) {
  std::vector<std::string> items;
  for (const std::string& piece : util::splitOn(',', value)) {
    const std::vector<std::string> words = overrides::splitWords(piece);
    if (!words.empty()) items.push_back(util::joinWith(" ", words));
  }
  return items;
}

bool isLoneBrace(std::string_view content) { return content == "{" || content == "}"; }

class Parser {
 public:
  Parser(const std::string& file, std::string_view text, int firstLine) : file_(file) {
    result_.descriptionFile = file;
    if (const auto bad = util::validateUtf8(text)) {
      const auto before = text.substr(0, bad->offset);
      fail(firstLine + static_cast<int>(std::count(before.begin(), before.end(), '\n')),
           "not valid UTF-8: " + bad->message);
      return;
    }
    // A byte-order mark in front of the first line is no part of it.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    int number = firstLine;
    for (const std::string& raw : util::splitOn('\n', text)) {
      const int n = number++;
      if (error_) continue;
      std::string_view line = raw;
      // A carriage return ends a line only before its line feed (or at the
      // end of the text).
      if (line.ends_with('\r')) line.remove_suffix(1);
      if (const auto bad = std::find_if(line.begin(), line.end(), isControl); bad != line.end()) {
        fail(n, *bad == '\r' ? "a carriage return without a line feed: lines must end with LF or CRLF"
                             : "a control character (" + controlName(*bad) + ") is not allowed");
        continue;
      }
      while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
      const size_t indent = line.find_first_not_of(" \t");
      if (indent == std::string_view::npos) continue;
      const std::string_view content = line.substr(indent);
      // A comment is dropped whatever its indentation.
      if (content.starts_with("--")) continue;
      if (line.substr(0, indent).find('\t') != std::string_view::npos) {
        fail(n, "tabs in indentation are not supported");
      } else {
        lines_.push_back(Line{n, indent, std::string(content)});
      }
    }
    if (!error_) refuseBraceLayout();
  }

  util::Result<GenericPackageDescription> run() && {
    while (!error_ && at_ < lines_.size()) topLevel();
    if (error_) return util::ErrorText{*error_};
    return std::move(result_);
  }

 private:
  void fail(int number, const std::string& message) {
    if (!error_) error_ = file_ + ":" + std::to_string(number) + ": " + message;
  }

  // Braces that would give the layout: on a line that is a header (of a
  // section or a conditional block) or stands where a field or a header
  // should, and a line that is a lone brace. A line indented below a field
  // continues the field's value, and braces there are text.
  void refuseBraceLayout() {
    struct Open {
      size_t indent;
      bool field;
    };
    std::vector<Open> open;  // the lines that enclose the current one
    for (const Line& line : lines_) {
      while (!open.empty() && open.back().indent >= line.indent) open.pop_back();
      const bool text = std::any_of(open.begin(), open.end(), [](const Open& o) { return o.field; });
      const bool field = text || splitField(line.content).has_value();
      if (isLoneBrace(line.content) ||
          (!field && line.content.find_first_of("{}") != std::string::npos)) {
        return fail(line.number, "layout with braces is not supported");
      }
      open.push_back(Open{line.indent, field});
    }
  }

  // The lines after the current one indented deeper than `column`.
  std::vector<const Line*> deeperLines(size_t column) {
    std::vector<const Line*> body;
    while (at_ < lines_.size() && lines_[at_].indent > column) body.push_back(&lines_[at_++]);
    return body;
  }

  // A field's value: its rest, then its continuation lines.
  Field fieldAt(Field field, size_t column) {
    std::vector<std::string> pieces;
    if (!field.value.empty()) pieces.push_back(field.value);
    for (const Line* l : deeperLines(column)) pieces.push_back(l->content);
    field.value = util::joinWith("\n", pieces);
    return field;
  }

  void topLevel() {
    const Line& line = lines_[at_++];
    if (line.indent > 0) return fail(line.number, "indented line outside of a field or a section");
    if (std::optional<Field> field = splitField(line.content)) {
      result_.packageFields.push_back(fieldAt(std::move(*field), 0));
    } else if (lowerAscii(line.content) == "library") {
      if (result_.condLibrary) return fail(line.number, "a second main library");
      result_.condLibrary = library();
    } else {
      std::vector<std::string> section{line.content};
      for (const Line* l : deeperLines(0)) section.push_back(std::string(l->indent, ' ') + l->content);
      result_.otherSections.push_back(std::move(section));
    }
  }

  CondNode library() {
    CondNode node;
    if (at_ >= lines_.size() || lines_[at_].indent == 0) return node;
    const size_t column = lines_[at_].indent;
    Library& lib = node.condTreeData;
    BuildInfo& info = lib.libBuildInfo;
    while (!error_ && at_ < lines_.size() && lines_[at_].indent > 0) {
      const Line& line = lines_[at_++];
      if (line.indent != column) {
        fail(line.number, "indented differently from the library's fields");
      } else if (std::optional<Field> start = splitField(line.content)) {
        Field field = fieldAt(std::move(*start), column);
        const std::string name = lowerAscii(field.name);
        if (name == "exposed-modules") {
          appendTo(lib.exposedModules, listItems(field.value));
        } else if (name == "other-modules") {
          appendTo(info.otherModules, listItems(field.value));
        } else if (name == "autogen-modules") {
          appendTo(info.autogenModules, listItems(field.value));
        } else if (name == "hs-source-dirs") {
          appendTo(info.hsSourceDirs, listItems(field.value));
        } else if (name == "build-depends") {
          appendTo(node.condTreeConstraints, commaItems(field.value));
        } else {
          info.otherFields.push_back(std::move(field));
        }
      } else if (isConditional(line.content)) {
        node.condTreeComponents.push_back(line.content);
        for (const Line* l : deeperLines(column))
          node.condTreeComponents.push_back(std::string(l->indent - column, ' ') + l->content);
      } else {
        fail(line.number, "expected a field or a conditional block in the library");
      }
    }
    return node;
  }

  static void appendTo(std::vector<std::string>& list, std::vector<std::string> items) {
    list.insert(list.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  }

  std::string file_;
  std::vector<Line> lines_;
  size_t at_ = 0;
  std::optional<std::string> error_;
  GenericPackageDescription result_;
};

void writeField(std::string& out, std::string_view indent, const Field& field) {
  const std::vector<std::string> pieces = util::splitOn('\n', field.value);
  out += std::string(indent) + field.name + ":";
  if (!field.value.empty()) out += " " + pieces[0];
  out += "\n";
  for (size_t i = 1; i < pieces.size(); ++i) out += std::string(indent) + "  " + pieces[i] + "\n";
}

// One item a line, below the field's name; nothing for an empty list.
void writeList(std::string& out, std::string_view name, const std::vector<std::string>& items,
               std::string_view separator = "") {
  if (items.empty()) return;
  out += "  " + std::string(name) + ":\n";
  for (size_t i = 0; i < items.size(); ++i)
    out += "    " + items[i] + (i + 1 < items.size() ? std::string(separator) : "") + "\n";
}

}  // namespace

util::Result<GenericPackageDescription> parsePackageDescription(const std::string& file, std::string_view text,
                                                                int firstLine) {
  return Parser(file, text, firstLine).run();
}

std::string showPackageDescription(const GenericPackageDescription& d) {
  std::string out;
  for (const Field& f : d.packageFields) writeField(out, "", f);
  if (d.condLibrary) {
    const Library& lib = d.condLibrary->condTreeData;
    const BuildInfo& info = lib.libBuildInfo;
    out += "\nlibrary\n";
    writeList(out, "exposed-modules", lib.exposedModules);
    writeList(out, "other-modules", info.otherModules);
    writeList(out, "autogen-modules", info.autogenModules);
    writeList(out, "hs-source-dirs", info.hsSourceDirs);
    writeList(out, "build-depends", d.condLibrary->condTreeConstraints, ",");
    for (const Field& f : info.otherFields) writeField(out, "  ", f);
    for (const std::string& line : d.condLibrary->condTreeComponents) out += "  " + line + "\n";
  }
  for (const auto& section : d.otherSections) {
    out += "\n";
    for (const std::string& line : section) out += line + "\n";
  }
  return out;
}

std::string packageField(const GenericPackageDescription& d, std::string_view name) {
  for (const Field& f : d.packageFields)
    if (lowerAscii(f.name) == name) return f.value;
  return "";
}

std::string findPackageDescriptionFile() {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    if (entry.is_regular_file() && entry.path().extension() == ".cabal") found.push_back(entry.path().filename());
  }
  std::sort(found.begin(), found.end());
  if (found.empty()) util::fatal("No package description: there is no *.cabal file in the current directory.");
  if (found.size() > 1) {
    util::fatal("Several package descriptions in the current directory: " + util::joinWith(", ", found) + ".");
  }
  // The name is recorded on one line of the configuration, which must read
  // back as UTF-8 text.
  const std::string& file = found.front();
  if (util::validateUtf8(file) || util::hasControlOrLineBreak(file)) {
    util::fatal("The name of the package description " + util::quoteString(file) +
                " is not valid UTF-8 or holds a line break or another control character: rename the file.");
  }
  return file;
}

GenericPackageDescription readPackageDescription(const std::string& file) {
  // The parser checks the encoding, naming the line.
  util::Result<GenericPackageDescription> parsed = parsePackageDescription(file, util::readFileBytes(file));
  if (!parsed) util::fatal(parsed.error());
  return std::move(parsed).value();
}

GenericPackageDescription setLibraryModules(GenericPackageDescription d, const std::vector<ModuleName>& modules) {
  if (!d.condLibrary) {
    util::fatal("The package description " + util::quoteString(d.descriptionFile) +
                " has no main library to hold the modules.");
  }
  d.condLibrary->condTreeData.exposedModules = modules;
  d.condLibrary->condTreeData.libBuildInfo.autogenModules = modules;
  return d;
}

}  // namespace corvane::setup
