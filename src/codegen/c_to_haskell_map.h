// The map from every reference form that documentation can use for a loaded
// entry (or a member of one) to the generated name it links to.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "codegen/gtk_doc.h"
#include "gir/basic_types.h"
#include "load/api.h"
#include "util/show.h"

namespace corvane::codegen {

// A value by its fully qualified Haskell name.
struct ValueIdentifier {
  std::string name;
  bool operator==(const ValueIdentifier&) const = default;
};
// A type by its fully qualified (or short, or Prelude-qualified) name.
struct TypeIdentifier {
  std::string name;
  bool operator==(const TypeIdentifier&) const = default;
};
struct ModuleLink {
  std::string module;
  bool operator==(const ModuleLink&) const = default;
};
// A place in a module's documentation: label to show, module, anchor.
struct ModuleLinkWithAnchor {
  std::optional<std::string> label;
  std::string module;
  std::string anchor;
  bool operator==(const ModuleLinkWithAnchor&) const = default;
};
using Hyperlink = std::variant<ValueIdentifier, TypeIdentifier, ModuleLink, ModuleLinkWithAnchor>;

using C2HMap = std::map<CRef, Hyperlink>;

// Built from the loaded entries in ascending name order. Where two entries
// give the same key, the later one wins; the fixed entries for the basic C
// names (gboolean, TRUE, FALSE, NULL, GError, GType, GVariant and the GLib
// Variant and HashTable types) win over everything.
C2HMap cToHaskellMap(const std::vector<std::pair<gir::Name, load::API>>& apis);
C2HMap cToHaskellMap(const std::map<gir::Name, load::API>& apis);

util::Show toShow(const Hyperlink& link);

}  // namespace corvane::codegen
