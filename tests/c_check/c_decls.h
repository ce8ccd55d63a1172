// The declarations that clang reads from a namespace's headers, taken from
// the top level of its AST dump (`clang -fsyntax-only -Xclang -ast-dump`):
// functions, typedefs and variables with their types as clang prints them,
// and the shapes of those types with every typedef resolved (x86_64: int 32,
// long 64 bits). An enum is as wide as the compiler makes it (4 bytes, or 8
// for one whose values need them): the widths come from sizeof answers given
// to setEnumSizes, and an enum without one is an unknown type.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "c_check/shapes.h"

namespace corvane::c_check {

class TypeReader;

class CDecls {
 public:
  // Reads the top-level FunctionDecl, TypedefDecl and VarDecl lines of a dump.
  static CDecls fromAstDump(const std::string& dump);

  // The shape of a function declared in the headers (a Function shape), or
  // nothing when no header declares it.
  std::optional<Shape> function(const std::string& name) const;
  // The shape of a typedef or variable's type; nothing when not declared.
  std::optional<Shape> typedefShape(const std::string& name) const;
  std::optional<Shape> variable(const std::string& name) const;
  // The type of a function or variable as clang prints it ("" when none).
  std::string functionType(const std::string& name) const;
  std::string variableType(const std::string& name) const;

  // The shape of a type as clang prints it ("const gchar *",
  // "void (*)(gpointer, gpointer)", "struct _GValue").
  Shape parse(const std::string& type) const;

  // The enums that the declarations name ("enum X" in a type), each with the
  // C type that sizeof takes for it: "enum X" for a tag, or the typedef name
  // X of an enum without a tag (clang prints it as "enum X" too).
  std::map<std::string, std::string> enumTypes() const;
  // The sizes in bytes of those enums, by the name enumTypes gives.
  void setEnumSizes(std::map<std::string, int64_t> sizes) { enumSizes_ = std::move(sizes); }

 private:
  friend class TypeReader;
  Shape resolveTypedef(const std::string& name, std::set<std::string>& resolving) const;
  Shape parseIn(const std::string& type, std::set<std::string>& resolving) const;
  Shape enumShape(const std::string& name) const;

  std::map<std::string, std::string> functions_, typedefs_, variables_;
  std::map<std::string, int64_t> enumSizes_;
};

}  // namespace corvane::c_check
