// What every generated binding package has in common: project-file settings
// for the tools that write binding packages, and the people and licence named
// in every generated module header.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "util/project_urls.h"

namespace corvane::codegen {

inline constexpr std::string_view category = "Bindings";

inline constexpr std::array<std::string_view, 4> standardDeps = {
    "bytestring >= 0.10 && < 1",
    "containers >= 0.5 && < 1",
    "text >= 1.0 && < 3",
    "transformers >= 0.4 && < 1",
};

inline constexpr std::string_view defaultLanguage = "Haskell2010";

inline constexpr std::array<std::string_view, 2> ghcOptions = {
    "-fno-warn-unused-imports",
    "-fno-warn-warnings-deprecations",
};

inline constexpr std::array<std::string_view, 3> otherExtensions = {
    "PatternSynonyms",
    "ViewPatterns",
    "TypeApplications",
};

inline constexpr std::array<std::string_view, 15> defaultExtensions = {
    "NoImplicitPrelude", "ScopedTypeVariables", "CPP",
    "OverloadedStrings", "NegativeLiterals",    "ConstraintKinds",
    "TypeFamilies",      "MultiParamTypeClasses", "KindSignatures",
    "FlexibleInstances", "UndecidableInstances", "DataKinds",
    "FlexibleContexts",  "UndecidableSuperClasses", "TypeOperators",
};

inline constexpr std::string_view license = "LGPL-2.1";
inline constexpr std::string_view authors = "The corvane developers";
inline constexpr std::string_view maintainers = "The corvane developers";
inline constexpr std::string_view homepage = util::kHomepage;

// The public Haskell package index's web site, without a final "/".
inline constexpr std::string_view packageIndexSite = "https://hackage.haskell.org";

// The index's page of a package, given as a name or as name-version: the site,
// "/package/" and the package. Documentation links of generated modules and
// of compatibility modules start here.
std::string packageIndexPage(std::string_view package);

// The licence text of a generated binding package for the library `name`: a
// preamble naming the library (six times) with a linking exception, a line of
// dashes, then the GNU Lesser General Public License 2.1 up to the end of its
// section 16, each line followed by a line feed. The name is inserted as given.
std::string licenseText(std::string_view name);

}  // namespace corvane::codegen
