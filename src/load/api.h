// API entries, the unit in which loaded declarations travel, and the reading
// of one GIR document into the record of its namespace.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "gir/basic_types.h"
#include "gir/callback.h"
#include "gir/constant.h"
#include "gir/enum_flags.h"
#include "gir/function.h"
#include "gir/interface.h"
#include "gir/object.h"
#include "gir/parser.h"
#include "gir/struct.h"
#include "gir/union.h"
#include "gir/xml.h"
#include "util/result.h"
#include "util/show.h"

namespace corvane::load {

struct APIConst {
  gir::Constant value;
};
struct APIFunction {
  gir::Function value;
};
struct APICallback {
  gir::Callback value;
};
struct APIEnum {
  gir::Enumeration value;
};
struct APIFlags {
  gir::Flags value;
};
struct APIInterface {
  gir::Interface value;
};
struct APIObject {
  gir::Object value;
};
struct APIStruct {
  gir::Struct value;
};
struct APIUnion {
  gir::Union value;
};

template <class A>
concept IsAPIAlternative =
    std::is_same_v<A, APIConst> || std::is_same_v<A, APIFunction> || std::is_same_v<A, APICallback> ||
    std::is_same_v<A, APIEnum> || std::is_same_v<A, APIFlags> || std::is_same_v<A, APIInterface> ||
    std::is_same_v<A, APIObject> || std::is_same_v<A, APIStruct> || std::is_same_v<A, APIUnion>;

// One loaded declaration; it travels as the pair of its Name and this value.
struct API {
  using Variant = std::variant<APIConst, APIFunction, APICallback, APIEnum, APIFlags, APIInterface, APIObject,
                               APIStruct, APIUnion>;
  Variant v;

  template <class A>
    requires IsAPIAlternative<A>
  API(A alt) : v(std::move(alt)) {}

  template <class A>
  bool is() const {
    return std::holds_alternative<A>(v);
  }
  template <class A>
  const A* as() const {
    return std::get_if<A>(&v);
  }
};

// One loaded namespace.
struct GIRInfo {
  std::vector<std::string> girPCPackages;  // pkg-config package names
  std::string girNSName;
  std::string girNSVersion;
  std::vector<std::pair<gir::Name, API>> girAPIs;  // document order
  std::map<std::string, gir::Name> girCTypes;       // C type name to entry
  // The namespace's functions left out for want of a name (see
  // gir/unnamed.h), in document order.
  std::vector<gir::Unnamed> girUnnamedFunctions = {};
};

// (name, version) of an "include" element.
using IncludePair = std::pair<std::string, std::string>;

// The pair of an "include" element's name and version attributes; nothing
// when either is missing.
std::optional<IncludePair> readIncludePair(const gir::Element& include);

// A namespace element with both its name and its version, not yet walked.
struct GIRNamespace {
  std::string nsName;
  std::string nsVersion;
  gir::ElementPtr nsElement;
};

// A document as first read: one entry per matching child of the root, in
// document order; a child lacking a required attribute gives an absent entry.
struct GIRInfoParse {
  std::vector<std::optional<std::string>> girIPPackage;
  std::vector<std::optional<IncludePair>> girIPIncludes;
  std::vector<std::optional<GIRNamespace>> girIPNamespaces;
  // The aliases every declaration parse of this document resolves through.
  gir::KnownAliases girIPAliases;
};

// The declaration kinds of a namespace, by GIR element.
enum class DeclarationKind { Constant, Enumeration, Bitfield, Function, Callback, Record, Union, Class, Interface };

// A declaration element found by the walk of a namespace, parsed later.
struct GIRDeclaration {
  DeclarationKind kind;
  gir::ElementPtr element;
  std::optional<std::string> cType;  // the element's c:type attribute
};

// Reads the packages, includes and namespace elements of the root's children.
// Walking a namespace and parsing its declarations are later steps, so that a
// loader can order the failures of several documents. Pure.
GIRInfoParse parseGIRDocument(gir::KnownAliases aliases, const gir::Element& root);

// The steps of toGIRInfo, for callers that interleave them with others.
//
// The single complete namespace, or "Found no valid namespace." or "Found
// multiple namespaces.".
util::Result<GIRNamespace> selectGIRNamespace(const GIRInfoParse& parse);
// The declaration elements of the namespace in document order; passes over
// children marked introspectable="0", aliases, glib:boxed and docsection
// elements, and functions without a usable name (gir/unnamed.h). An unknown element, or a namespace name holding a line
// break or another control character, ends the run.
std::vector<GIRDeclaration> walkGIRNamespace(const GIRNamespace& ns);
// The functions of the namespace that the walk passes over for want of a
// name, in document order, their positions counting its "function"
// children; those carrying moved-to are not listed (nothing generates them).
std::vector<gir::Unnamed> unnamedFunctions(const GIRNamespace& ns);
// Parses one declaration; a parse error ends the run with "Parse error: "
// and the error text.
std::pair<gir::Name, API> parseGIRDeclaration(const GIRInfoParse& parse, const GIRNamespace& ns,
                                              const GIRDeclaration& declaration);
// The C type map of parsed entries: for a C type declared twice the
// declaration that comes first wins.
std::map<std::string, gir::Name> girCTypeMap(const std::vector<GIRDeclaration>& declarations,
                                              const std::vector<std::pair<gir::Name, API>>& entries);

// The namespace record of a read document: selectGIRNamespace's error text,
// or the record with every declaration parsed in document order.
util::Result<GIRInfo> toGIRInfo(const GIRInfoParse& parse);

util::Show toShow(const API& api);
util::Show toShow(const GIRInfo& info);
util::Show toShow(const GIRNamespace& ns);
util::Show toShow(const GIRInfoParse& parse);
util::Show toShow(DeclarationKind kind);
util::Show toShow(const GIRDeclaration& declaration);

}  // namespace corvane::load
