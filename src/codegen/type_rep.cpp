/*
 * Builds Haskell type representations from constructor names and prints them as source text. con
 * maps "[]" and "(,)" to the list and tuple constructors and keeps every other name textual, and
 * the one-argument helpers wrap a type in a named constructor. typeShow recurses through the
 * arguments, and typeOperand parenthesises any printed argument that holds a space.
 */
#include "codegen/type_rep.h"

#include "util/text.h"

namespace corvane::codegen {

TypeRep con(const std::string& name, std::vector<TypeRep> args) {
  TypeCon c = TextualCon{name};
  if (name == "[]") c = ListCon{};
  if (name == "(,)") c = TupleCon{};
  return TypeRep{std::move(c), std::move(args)};
}

TypeRep con0(const std::string& name) { return con(name, {}); }
TypeRep io(TypeRep t) { return con("IO", {std::move(t)}); }
TypeRep ptr(TypeRep t) { return con("Ptr", {std::move(t)}); }
TypeRep funptr(TypeRep t) { return con("FunPtr", {std::move(t)}); }
TypeRep maybeT(TypeRep t) { return con("Maybe", {std::move(t)}); }

std::string typeConName(const TypeRep& t) {
  if (std::holds_alternative<TupleCon>(t.typeCon)) return "(,)";
  if (std::holds_alternative<ListCon>(t.typeCon)) return "[,]";
  // After the two checks above, TextualCon is the only alternative left, so std::get cannot fail
  // here.
  return std::get<TextualCon>(t.typeCon).name;
}

namespace {

std::string joinShown(const std::vector<TypeRep>& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    out += typeShow(args[i]);
  }
  return out;
}

}  // namespace

std::string typeOperand(const std::string& shown) {
  // "Ptr CInt" becomes "(Ptr CInt)", and "[Ptr CInt]" is parenthesised too because it holds a
  // space.
  return shown.find(' ') == std::string::npos ? shown : util::parenthesize(shown);
}

std::string typeShow(const TypeRep& t) {
  // A list of con0("Int") prints as "[Int]". A tuple of Int and Bool prints as "(Int, Bool)".
  if (std::holds_alternative<ListCon>(t.typeCon)) return "[" + joinShown(t.typeConArgs) + "]";
  if (std::holds_alternative<TupleCon>(t.typeCon)) return "(" + joinShown(t.typeConArgs) + ")";
  // io(ptr(con0("CInt"))) prints as "IO (Ptr CInt)".
  std::string out = std::get<TextualCon>(t.typeCon).name;
  for (const auto& arg : t.typeConArgs) {
    const std::string shown = typeShow(arg);
    out += ' ';
    out += typeOperand(shown);
  }
  return out;
}

}  // namespace corvane::codegen
