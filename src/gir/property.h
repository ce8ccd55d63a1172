// Properties of classes and interfaces.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gir/basic_types.h"
#include "gir/documentation.h"
#include "gir/parser.h"
#include "util/show.h"

namespace corvane::gir {

enum class PropertyFlag { PropertyReadable, PropertyWritable, PropertyConstruct, PropertyConstructOnly };

struct Property {
  std::string propName;  // as written, hyphens kept
  Type propType;
  std::vector<PropertyFlag> propFlags;  // in declaration order of PropertyFlag
  // Absent when the GIR element does not say.
  std::optional<bool> propReadNullable;
  std::optional<bool> propWriteNullable;
  std::optional<std::string> propSetter;
  std::optional<std::string> propGetter;
  Transfer propTransfer;
  Documentation propDoc;
  std::optional<DeprecationInfo> propDeprecated;
  bool operator==(const Property&) const = default;
};

// A "property" element.
Property parseProperty(const ParseContext& ctx);

util::Show toShow(PropertyFlag f);
util::Show toShow(const Property& p);

}  // namespace corvane::gir
