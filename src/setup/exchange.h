// What the setup program of a binding package (haskell/corvane-setup) and
// the command hand each other through files: the inherited overrides texts
// with their tags in, the package's module list and the namespaces its
// modules depend on out. The formats carry any text, line feeds included.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "setup/binding.h"

namespace corvane::setup {

// The tagged overrides texts of a file that holds, for each, its tag and
// then its text, each as a netstring: the length in bytes in decimal, ":",
// the bytes, ",". Both must be UTF-8. A file of another form ends the run
// naming it.
std::vector<TaggedOverride> readTaggedOverrides(const std::string& path);

// The names of a file that holds each followed by a NUL byte, as
// writeNameList writes them. A file of another form (its last name without
// its NUL, a name that is not UTF-8) ends the run naming it.
std::vector<std::string> readNameList(const std::string& path);

// Writes the names to the file, each followed by a NUL byte.
void writeNameList(const std::string& path, const std::vector<std::string>& names);
void writeNameList(const std::string& path, const std::set<std::string>& names);

}  // namespace corvane::setup
