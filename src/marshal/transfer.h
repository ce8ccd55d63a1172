// Release statements by ownership transfer: what a wrapper frees after a
// successful call (freeInArg), after converting a value received from C
// (freeContainerType), and on the error branch of a throwing call
// (freeInArgOnError).
//
// A label is the generated variable that holds the value to release; a length
// expression is the Haskell expression for the number of elements of a C
// array whose length another argument gives. Operations returning statements
// leave writing them to the caller, in order; the "let" lines of local free
// functions for nested containers (and the comments of the error branch) are
// written while the operation runs, so they stand before the statements.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "codegen/code_gen.h"
#include "gir/arg.h"
#include "gir/basic_types.h"

namespace corvane::marshal {

using Statements = std::vector<std::string>;

// The function that releases the type's own memory, elements aside.
std::optional<std::string> basicFreeFn(const gir::Type& t);

// "freeMem " + label: the cell allocated for an out-value.
Statements freeOut(const std::string& label);
// The type's own memory, when it has a free function.
Statements freeContainer(const gir::Type& t, const std::string& label);
// An in-argument hash table: unref under TransferNothing, nothing under
// TransferEverything; TransferContainer is not implemented.
Statements freeInGHashTable(gir::Transfer transfer, const std::string& label);

// A free function for the whole value, elements included; none when the type
// has no free function. May write "let" lines.
std::optional<std::string> fullyFree(codegen::CodeGen& cg, const gir::Type& t, const std::string& label);
// `freeFn` extended to free the container's elements first, through a local
// "freeElemOf<Label>" function when they need freeing. Throws a
// bad-introspection error when the elements are C arrays that are not
// zero-terminated, or when the type is itself a C array that is neither
// zero-terminated nor of fixed size and whose elements need freeing (its
// length is not available to the local function).
std::string freeElem(codegen::CodeGen& cg, const gir::Type& t, const std::string& label, const std::string& freeFn);
// Frees the elements, not the container.
Statements freeElements(codegen::CodeGen& cg, const gir::Type& t, const std::string& label,
                        const std::string& lengthExpr);

// After a successful call, for one argument.
Statements freeInArg(codegen::CodeGen& cg, const gir::Arg& arg, const std::string& label,
                     const std::string& lengthExpr);

// Writes the releases of a value received from C after its conversion:
// nothing under TransferNothing, the container under TransferContainer,
// elements and container under TransferEverything.
void freeContainerType(codegen::CodeGen& cg, gir::Transfer transfer, const gir::Type& t, const std::string& label,
                       const std::string& lengthExpr);

// On the error branch of a throwing call, for one argument.
Statements freeInArgOnError(codegen::CodeGen& cg, const gir::Arg& arg, const std::string& label,
                            const std::string& lengthExpr);
// An in-value on the error branch: its container under every transfer, its
// elements by their kind. May write comment and "let" lines.
Statements freeInOnError(codegen::CodeGen& cg, gir::Transfer transfer, const gir::Type& t, const std::string& label,
                         const std::string& lengthExpr);

}  // namespace corvane::marshal
