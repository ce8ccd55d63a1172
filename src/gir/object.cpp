/*
 * Parses a "class" element into its qualified name and an Object record, and renders that record
 * as text. The three method groups and the glib:signal children share one Unnamed list, filled in
 * the order they are read. A get-type of "intern" is replaced by a generated type-function name
 * for a fixed set of GObject parameter-specification classes, and any other internal class ends
 * the parse. The bit widths of the "field" children are gathered after the record is built.
 */
#include "gir/object.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "gir/type_parsing.h"
#include "util/project_urls.h"

namespace corvane::gir {

using util::Show;

namespace {

// The parameter-specification classes of GObject whose type is internal.
constexpr std::array<std::string_view, 24> kInternalParamSpecs{
    "ParamSpec",        "ParamSpecBoolean", "ParamSpecBoxed",    "ParamSpecChar",     "ParamSpecDouble",
    "ParamSpecEnum",    "ParamSpecFlags",   "ParamSpecFloat",    "ParamSpecGType",    "ParamSpecInt",
    "ParamSpecInt64",   "ParamSpecLong",    "ParamSpecObject",   "ParamSpecOverride", "ParamSpecParam",
    "ParamSpecPointer", "ParamSpecString",  "ParamSpecUChar",    "ParamSpecUInt",     "ParamSpecUInt64",
    "ParamSpecULong",   "ParamSpecUnichar", "ParamSpecValueArray", "ParamSpecVariant"};

// The type function of a class whose get-type is "intern".
std::string internalTypeInit(const ParseContext& ctx, const Name& name) {
  // Only classes in the GObject namespace qualify, and the list is searched linearly by plain
  // name. Example: GObject.ParamSpecInt gives "corvane_pspec_type_init_ParamSpecInt".
  if (name.namespace_ == "GObject" &&
      std::find(kInternalParamSpecs.begin(), kInternalParamSpecs.end(), name.name) != kInternalParamSpecs.end())
    return "corvane_pspec_type_init_" + name.name;
  // Any other namespace or name, such as an intern class outside GObject, ends the parse with a
  // text pointing to the issue tracker.
  parseError(ctx, "Unknown internal type: " + name.namespace_ + "." + name.name + "\n" +
                      "This is a bug, please report at " + util::kIssueTracker);
}

}  // namespace

std::pair<Name, Object> parseObject(const ParseContext& ctx) {
  Name name = parseName(ctx);
  Documentation doc = parseDocumentation(ctx);
  // Read as methods, constructors, functions; kept as constructors, methods,
  // functions.
  std::vector<Unnamed> unnamed;
  // Read order decides the order of entries in `unnamed` (ordinary methods, constructors,
  // functions, then signals). It also decides which fault is reported, since the first parse error
  // ends the parse.
  std::vector<Method> ordinary = parseMethodsOfType(ctx, MethodType::OrdinaryMethod, unnamed);
  std::vector<Method> constructors = parseMethodsOfType(ctx, MethodType::Constructor, unnamed);
  std::vector<Method> functions = parseMethodsOfType(ctx, MethodType::MemberFunction, unnamed);
  std::vector<Method> methods = joinMethodGroups(std::move(constructors), std::move(ordinary), std::move(functions));
  std::optional<Name> parent;
  // The parent is optional. A bare name is put in this class's namespace, and a dotted one keeps
  // its own.
  if (const auto text = queryAttr(ctx, "parent")) parent = qualifyName(ctx, *text);
  std::vector<Name> interfaces = parseChildrenWithLocalName(ctx, "implements", parseReferenceName);
  std::vector<Property> properties = parseChildrenWithLocalName(ctx, "property", parseProperty);
  // Both glib:get-type and glib:type-name are required for a class, unlike for an interface.
  std::string typeInit = getAttrWithNamespace(ctx, GIRXMLNamespace::GLibGIRNS, "get-type");
  if (typeInit == "intern") typeInit = internalTypeInit(ctx, name);
  std::string typeName = getAttrWithNamespace(ctx, GIRXMLNamespace::GLibGIRNS, "type-name");
  std::vector<Signal> signals =
      parseNamedChildrenWithNSName(ctx, GIRXMLNamespace::GLibGIRNS, "signal", parseSignal, unnamed);
  const auto glibAttr = [&](std::string_view local) {
    return queryAttrWithNamespace(ctx, GIRXMLNamespace::GLibGIRNS, local);
  };
  Object obj{std::move(parent),
             std::move(typeInit),
             std::move(typeName),
             queryCType(ctx),
             glibAttr("ref-func"),
             glibAttr("unref-func"),
             glibAttr("set-value-func"),
             glibAttr("get-value-func"),
             std::move(interfaces),
             parseDeprecation(ctx),
             std::move(doc),
             std::move(methods),
             std::move(properties),
             std::move(signals),
             std::move(unnamed)};
  // Only fields with both a name and bits yield an entry; the others give an empty optional, which
  // is filtered out below. A bits value that is not a 64-bit signed integer ends the parse.
  // Example: name="flags" bits="3" gives {"flags", 3}.
  const auto fieldBits = parseChildrenWithLocalName(ctx, "field", [](const ParseContext& f) {
    std::optional<std::pair<std::string, int64_t>> entry;
    const auto fieldName = queryAttr(f, "name");
    if (const auto bits = queryAttr(f, "bits"); bits && fieldName) entry.emplace(*fieldName, parseIntegral(f, *bits));
    return entry;
  });
  for (const auto& entry : fieldBits)
    if (entry) obj.objFieldBits.insert(*entry);
  return {std::move(name), std::move(obj)};
}

Show toShow(const Object& o) {
  return Show::record("Object", {{"objParent", util::toShow(o.objParent)},
                                 {"objTypeInit", util::toShow(o.objTypeInit)},
                                 {"objTypeName", util::toShow(o.objTypeName)},
                                 {"objCType", util::toShow(o.objCType)},
                                 {"objRefFunc", util::toShow(o.objRefFunc)},
                                 {"objUnrefFunc", util::toShow(o.objUnrefFunc)},
                                 {"objSetValueFunc", util::toShow(o.objSetValueFunc)},
                                 {"objGetValueFunc", util::toShow(o.objGetValueFunc)},
                                 {"objInterfaces", util::toShow(o.objInterfaces)},
                                 {"objDeprecated", util::toShow(o.objDeprecated)},
                                 {"objDocumentation", toShow(o.objDocumentation)},
                                 {"objMethods", util::toShow(o.objMethods)},
                                 {"objProperties", util::toShow(o.objProperties)},
                                 {"objSignals", util::toShow(o.objSignals)}});
}

}  // namespace corvane::gir
