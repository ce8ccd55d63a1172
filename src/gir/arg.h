// One parameter of a callable, and the readers of ownership transfer.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gir/basic_types.h"
#include "gir/documentation.h"
#include "gir/parser.h"
#include "util/show.h"

namespace corvane::gir {

enum class Direction { DirectionIn, DirectionOut, DirectionInout };

// The lifetime of a callback passed in a parameter; ScopeTypeInvalid when
// the parameter has no scope attribute.
enum class Scope { ScopeTypeInvalid, ScopeTypeCall, ScopeTypeAsync, ScopeTypeNotified, ScopeTypeForever };

struct Arg {
  std::string argCName;
  Type argType;
  std::optional<std::string> argCType;
  Direction direction;
  bool mayBeNull;
  Documentation argDoc;
  Scope argScope;
  int64_t argClosure;  // index of the user-data parameter, -1 when none
  int64_t argDestroy;  // index of the destroy-notify parameter, -1 when none
  bool argCallerAllocates;
  bool argCallbackUserData;  // always false as parsed; set by later fix-ups
  Transfer transfer;
  // The c:type of an array's elements. Not part of the textual form.
  std::optional<std::string> argElementCType = std::nullopt;
  bool operator==(const Arg&) const = default;
  std::strong_ordering operator<=>(const Arg&) const = default;
};

// A parameter or instance-parameter element. A "-" in its name (Gtk 2's
// signal parameters "embedder-x") becomes "_"; an empty or absent name is
// kept empty, for the callable to name by position (positionalArgName).
Arg parseArg(const ParseContext& ctx);

// The name of an argument that the GIR leaves without one: "arg'" and its
// position among the callable's parameters, counted from 1, the instance
// parameter being 0. No other argument can have it, as "'" is in no GIR name
// that parseArg accepts; it is still a Haskell variable.
std::string positionalArgName(size_t position);
// "none", "container" or "full".
Transfer parseTransferString(const ParseContext& ctx, std::string_view text);
// The required "transfer-ownership" attribute of the current element.
Transfer parseTransfer(const ParseContext& ctx);

util::Show toShow(Direction d);
util::Show toShow(Scope s);
util::Show toShow(const Arg& a);

}  // namespace corvane::gir
