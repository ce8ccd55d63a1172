// The package description of the setup layer: the model of a package's
// *.cabal file as far as binding packages need it, its parser and its
// written form.
//
// The format is a subset of the .cabal format:
// - The text is UTF-8; lines end with LF or CRLF. Invalid UTF-8, a carriage
//   return elsewhere and control characters other than the tab are errors
//   naming the file and the line.
// - A line whose first characters other than blanks and tabs are "--" is a
//   comment; comments and blank lines are dropped. Trailing white space is
//   dropped.
// - A line at column 0 is a field "name: value" (the name made of letters,
//   digits, "-", "_", "." and "'", compared without regard to ASCII case;
//   blanks and tabs may stand before the colon) or else a section header.
// - A field's value is the rest of its line after ":" and every following
//   line indented deeper than the field's name, each stripped, the non-empty
//   pieces joined by line feeds.
// - The section "library" without a name is the main library. Its fields sit
//   at the column of its first line; there an "if", "elif" or "else" line
//   starts a conditional block, kept as raw lines with every deeper line.
//   exposed-modules, other-modules, autogen-modules and hs-source-dirs are
//   lists separated by commas or white space; build-depends is a list
//   separated by commas.
// - Every other section (named libraries, executables, test suites, flags,
//   ...) is kept as raw lines.
// - Layout with braces and tabs in the indentation of a line that is not a
//   comment are not supported: they are an error naming the file and the
//   line. Braces give the layout on a line that
//   stands where a field or a header should (after a section or conditional
//   header, or on the header itself) and not as a field, and on a line that
//   is a lone brace; in the value of a field they are text.
// - A byte-order mark at the start of the text is skipped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace corvane::setup {

// A module-name value: the dotted name, taken as given without checks.
using ModuleName = std::string;

// A field as written: its name and its value (see above).
struct Field {
  std::string name;
  std::string value;
  bool operator==(const Field&) const = default;
};

// How a component is built.
struct BuildInfo {
  std::vector<std::string> hsSourceDirs;
  std::vector<ModuleName> otherModules;
  // Modules the build generates, here the ones the configure step writes.
  std::vector<ModuleName> autogenModules;
  // The other fields of the component, in file order.
  std::vector<Field> otherFields;
  bool operator==(const BuildInfo&) const = default;
};

struct Library {
  std::vector<ModuleName> exposedModules;
  BuildInfo libBuildInfo;
  bool operator==(const Library&) const = default;
};

// The root of the main library's tree: the library itself, its dependencies
// and its conditional blocks (raw lines, indented relative to the library's
// fields).
struct CondNode {
  Library condTreeData;
  std::vector<std::string> condTreeConstraints;
  std::vector<std::string> condTreeComponents;
  bool operator==(const CondNode&) const = default;
};

struct GenericPackageDescription {
  // The file the description was read from, for messages.
  std::string descriptionFile;
  // The fields at column 0 (name, version, ...), in file order.
  std::vector<Field> packageFields;
  std::optional<CondNode> condLibrary;
  // Every other section as raw lines, its header first.
  std::vector<std::vector<std::string>> otherSections;
  bool operator==(const GenericPackageDescription&) const = default;
};

// Parses the text of a description; an error text names the file and the
// line ("FILE:LINE: ..."), numbering the text's first line `firstLine`.
util::Result<GenericPackageDescription> parsePackageDescription(const std::string& file, std::string_view text,
                                                                int firstLine = 1);

// The description in the format above; parsing it gives the same value
// (descriptionFile aside).
std::string showPackageDescription(const GenericPackageDescription& description);

// The value of the first package field of that name, or empty.
std::string packageField(const GenericPackageDescription& description, std::string_view name);

// The name of the only *.cabal file of the current directory; none or
// several, or a name that is not valid UTF-8 or holds a control character,
// end the run.
std::string findPackageDescriptionFile();

// Reads and parses a description file; a parse error ends the run.
GenericPackageDescription readPackageDescription(const std::string& file);

// The description with the main library's exposed and generated modules
// both set to `modules`; everything else unchanged. A description without a
// main library ends the run.
GenericPackageDescription setLibraryModules(GenericPackageDescription description,
                                            const std::vector<ModuleName>& modules);

}  // namespace corvane::setup
