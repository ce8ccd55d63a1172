// GIR names that the generated code would turn into one Haskell name ("FooBar"
// and "foo_bar", "type_name" and "typeName"), which GHC refuses to see
// declared twice in a module or exported twice from the namespace's module.
// The namespace driver generates the first entry, method or field of each
// Haskell name in its order, and a comment naming both in place of every
// later one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "codegen/code_gen.h"
#include "codegen/module_path.h"
#include "gir/basic_types.h"
#include "load/api.h"

namespace corvane::gen {

// How the comments name the kind of an entry: "record", "flags", "object"...
const char* entryKind(const load::API& api);

// What a clash leaves out, and the earlier entry or method that keeps the
// Haskell name, each as the comment names it ("record foo_bar",
// "method FooBar::get_x", "field FooBar:x").
struct NameClash {
  std::string haskellName;
  std::string kept;
  std::string left;
  bool operator==(const NameClash&) const = default;
};

// A clash between entries of a namespace, with the module of the entry that
// keeps the name: the comment goes there.
struct EntryClash {
  NameClash clash;
  codegen::ModulePath module;
  bool operator==(const EntryClash&) const = default;
};

// For each entry of the walk, in its order (null for one that writes
// nothing), the clash that leaves it out, if any. Entries clash on the
// Haskell name they declare: the type of a struct, union, object, interface,
// enumeration, flags type or callback (the namespace's module re-exports them
// all, whatever their submodule), the wrapper of a function, the pattern of a
// constant.
std::vector<std::optional<EntryClash>> entryNameClashes(
    const std::vector<const codegen::APIMap::value_type*>& entries);

// Leaves out every method of an interface, object, struct or union entry whose
// wrapper would have the Haskell name of an earlier method of the entry;
// returns the clashes in the order of the methods.
std::vector<NameClash> dropClashingMethods(const gir::Name& owner, load::API& api);

// Leaves out every field of a struct or union entry that would have the
// attribute label (and so the accessors and attribute information) of an
// earlier field of the entry; fields that get no accessors take no label.
// Returns the clashes in the order of the fields.
std::vector<NameClash> dropClashingFields(const gir::Name& owner, load::API& api);

// The comment that a clash leaves in place of what it leaves out.
void genNameClashComment(codegen::CodeGen& cg, const NameClash& clash);

}  // namespace corvane::gen
