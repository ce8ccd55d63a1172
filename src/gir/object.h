// GObject classes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gir/basic_types.h"
#include "gir/documentation.h"
#include "gir/method.h"
#include "gir/parser.h"
#include "gir/property.h"
#include "gir/signal.h"
#include "util/show.h"

namespace corvane::gir {

struct Object {
  std::optional<Name> objParent;
  // The glib:get-type function, or for the internal parameter-specification
  // classes of GObject "corvane_pspec_type_init_" and the class name.
  std::string objTypeInit;
  std::string objTypeName;
  std::optional<std::string> objCType;
  std::optional<std::string> objRefFunc;
  std::optional<std::string> objUnrefFunc;
  std::optional<std::string> objSetValueFunc;
  std::optional<std::string> objGetValueFunc;
  std::vector<Name> objInterfaces;
  std::optional<DeprecationInfo> objDeprecated;
  Documentation objDocumentation;
  std::vector<Method> objMethods;  // constructors, methods, functions
  std::vector<Property> objProperties;
  std::vector<Signal> objSignals;
  // The methods and signals left out for want of a name (see
  // gir/unnamed.h); not part of the textual form.
  std::vector<Unnamed> objUnnamed = {};
  // The bit widths of the instance structure's bit fields, by field name,
  // which C's layout of an instance held by value needs and the typelib does
  // not keep; not part of the textual form.
  std::map<std::string, int64_t> objFieldBits = {};
};

// A "class" element.
std::pair<Name, Object> parseObject(const ParseContext& ctx);

util::Show toShow(const Object& o);

}  // namespace corvane::gir
