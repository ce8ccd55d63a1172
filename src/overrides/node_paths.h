// The argument words of the GIR-editing directives: XML names such as
// "c:type" and node paths such as "namespace/Widget@class/~^get_". Pieces are
// split at every separator, empty pieces kept, with no trimming or escape.
#pragma once

#include <string_view>

#include "gir/xml.h"
#include "load/gir_rules.h"
#include "util/result.h"

namespace corvane::overrides {

// "name", or "c:name", "glib:name", "core:name" in that GIR namespace.
util::Result<gir::XmlName> xmlNameFromText(std::string_view word);

// Components separated by "/"; the first failing component is reported.
util::Result<load::GIRPath> nodePathFromText(std::string_view word);

// "tag" (by name), "@type" (by local name) or "tag@type" (both).
util::Result<load::GIRNodeSpec> nodeSpecFromText(std::string_view component);

// "~pattern" is a regular expression, anything else a plain name.
load::GIRNameTag nameTagFromText(std::string_view text);

}  // namespace corvane::overrides
