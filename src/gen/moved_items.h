// Rewrites that the namespace driver applies only to the entry it is about to
// generate (lookups keep seeing the entry unchanged): functions and methods
// that the GIR marks as moved elsewhere, and repeated members of flags types.
#pragma once

#include <optional>

#include "gen/fixups.h"
#include "load/api.h"

namespace corvane::gen {

// Nothing for a function marked as moved; an interface, object, struct or
// union without its moved methods (the others keep their order); any other
// entry unchanged.
std::optional<load::API> dropMovedItems(load::API api);

// A flags type keeps only the first member of each member name; every other
// entry, enumerations included, is unchanged.
APIEntry dropDuplicatedFields(gir::Name name, load::API api);

}  // namespace corvane::gen
