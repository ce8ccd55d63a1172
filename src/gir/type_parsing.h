// Reading the type of a GIR element from its "type" and "array" children,
// and the C type names carried by c:type attributes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gir/basic_types.h"
#include "gir/parser.h"

namespace corvane::gir {

// Whether a type name is that of a basic type ("gint", "utf8", "gpointer")
// or "none".
bool isBasicTypeName(std::string_view name);

// The single type child of the current element; "none" is an error.
Type parseType(const ParseContext& ctx);
// The same, but a "none" type child gives an absent type.
std::optional<Type> parseOptionalType(const ParseContext& ctx);
// The current element's c:type attribute; required.
std::string parseCType(const ParseContext& ctx);
// The current element's c:type attribute, when present.
std::optional<std::string> queryCType(const ParseContext& ctx);
// The c:type of the current element's type child; an error when more than
// one type child carries one.
std::optional<std::string> queryElementCType(const ParseContext& ctx);
// The c:type of the element type inside the current element's array child,
// when it has one that carries it.
std::optional<std::string> queryArrayElementCType(const ParseContext& ctx);

}  // namespace corvane::gir
