// Haskell types of generated signatures: a constructor applied to argument
// types. Compared structurally (the conversion rules match on the structure,
// not on the printed text) and printed with typeShow.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace corvane::codegen {

struct TupleCon {
  bool operator==(const TupleCon&) const = default;
};
struct ListCon {
  bool operator==(const ListCon&) const = default;
};
struct TextualCon {
  std::string name;
  bool operator==(const TextualCon&) const = default;
};
using TypeCon = std::variant<TupleCon, ListCon, TextualCon>;

struct TypeRep {
  TypeCon typeCon;
  std::vector<TypeRep> typeConArgs;
  bool operator==(const TypeRep&) const = default;
};

// "[]" gives the list constructor, "(,)" the tuple constructor, any other
// name a textual constructor.
TypeRep con(const std::string& name, std::vector<TypeRep> args);
TypeRep con0(const std::string& name);
TypeRep io(TypeRep t);
TypeRep ptr(TypeRep t);
TypeRep funptr(TypeRep t);
TypeRep maybeT(TypeRep t);

// "(,)" for tuples, "[,]" for lists, the name for textual constructors.
std::string typeConName(const TypeRep& t);

// The type as generated code writes it. An argument of a textual constructor
// is parenthesised exactly when its printed text holds a space.
std::string typeShow(const TypeRep& t);

// A printed type as one operand: in parentheses when it holds a space.
std::string typeOperand(const std::string& shown);

}  // namespace corvane::codegen
