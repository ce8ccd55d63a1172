// The declarations that clang reads from a namespace's headers, taken from
// the top level of its AST dump (`clang -fsyntax-only -Xclang -ast-dump`):
// functions, typedefs and variables with their types as clang prints them,
// and the shapes of those types with every typedef resolved (x86_64: int 32,
// long 64 bits; an enum is a 32-bit integer).
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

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

 private:
  friend class TypeReader;
  Shape resolveTypedef(const std::string& name, std::set<std::string>& resolving) const;
  Shape parseIn(const std::string& type, std::set<std::string>& resolving) const;

  std::map<std::string, std::string> functions_, typedefs_, variables_;
};

}  // namespace corvane::c_check
