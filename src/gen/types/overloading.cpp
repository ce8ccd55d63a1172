/*
 * Writes the Haskell code for overloaded access to methods and signals. genMethodList sorts the
 * ordinary methods once into others, getters and setters by GIR name prefix, and from that single
 * grouping builds both the rows of the method-resolution type family and the linked summary
 * prepended to the methods section, so both follow the same order. Each row names an information
 * type from methodInfoTypeName; genMethodInfo writes that type with real instances, and
 * genUnsupportedMethodInfo writes it with erroring instances, so a row resolves either way. Signal
 * lists are built the same way from the owned, inherited signal lists.
 */
#include "gen/types/overloading.h"

#include <string>
#include <utility>
#include <vector>

#include "codegen/module_path.h"
#include "codegen/qualified.h"
#include "codegen/symbol_naming.h"
#include "gen/callable/callable_signature.h"
#include "gen/callable/caller_allocates.h"
#include "util/errors.h"
#include "util/project_urls.h"
#include "util/show.h"
#include "util/text.h"

namespace corvane::gen {

using codegen::CodeGen;
using codegen::NamedSection;

namespace {

// The ordinary methods of a list in the three groups of the method summary,
// each in list order.
struct MethodGroups {
  // Pointers into the caller's method vector; they stay valid only while that vector is alive and
  // unchanged.
  std::vector<const OwnedMethod*> others;
  std::vector<const OwnedMethod*> getters;
  std::vector<const OwnedMethod*> setters;
};

// Only ordinary methods are grouped; constructors and member functions are dropped. The test is on
// the GIR name, e.g. "get_label" goes to getters, "set_label" to setters and "show" or "getx" to
// others.
MethodGroups groupMethods(const std::vector<OwnedMethod>& methods) {
  MethodGroups groups;
  for (const OwnedMethod& pair : methods) {
    if (pair.second.methodType != gir::MethodType::OrdinaryMethod) continue;
    const std::string& girName = pair.second.methodName.name;
    if (util::startsWith(girName, "get_")) {
      groups.getters.push_back(&pair);
    } else if (util::startsWith(girName, "set_")) {
      groups.setters.push_back(&pair);
    } else {
      groups.others.push_back(&pair);
    }
  }
  return groups;
}

// "[label](\"Module#g:method:label\")" per method, ", " between them and
// ".\n" after; "/None/.\n" for an empty group.
std::string methodLinks(const CodeGen& cg, const std::vector<const OwnedMethod*>& group) {
  if (group.empty()) return "/None/.\n";
  std::vector<std::string> links;
  for (const OwnedMethod* pair : group) {
    const std::string label = codegen::lowerName(pair->second.methodName);
    // The link uses the module of the method's owner, not of the listed type, so an inherited
    // method points into its parent's module.
    const load::API& api = cg.findAPIByName(pair->first);
    const std::string module = codegen::dotModulePath(codegen::moduleLocation(pair->first, api));
    links.push_back("[" + label + "](\"" + module + "#g:method:" + label + "\")");
  }
  return util::joinWith(", ", links) + ".\n";
}

std::string methodSummary(const CodeGen& cg, const MethodGroups& groups) {
  // Only when all three groups are empty is nothing prepended; otherwise an empty group still
  // shows "/None/.".
  if (groups.others.empty() && groups.getters.empty() && groups.setters.empty()) return "";
  const std::string others = methodLinks(cg, groups.others);
  const std::string getters = methodLinks(cg, groups.getters);
  const std::string setters = methodLinks(cg, groups.setters);
  return "\n\n === __Click to display all available methods, including inherited ones__\n==== Methods\n" + others +
         "\n==== Getters\n" + getters + "\n==== Setters\n" + setters;
}

// A label instance whose fromLabel differs only in its pattern before and
// after base 4.10.
void fromLabelInstance(CodeGen& cg, const std::string& head, const std::string& body) {
  // The #if is evaluated when the generated module is compiled: from base 4.10 fromLabel takes no
  // argument, before it takes one, which the older pattern ignores with "_".
  cg.group([&] {
    cg.line(head);
    cg.line("#if MIN_VERSION_base(4,10,0)");
    cg.indent([&] { cg.line("fromLabel = " + body); });
    cg.line("#else");
    cg.indent([&] { cg.line("fromLabel _ = " + body); });
    cg.line("#endif");
  });
}

// The name of the wrapper function of the owner's method.
std::string wrapperName(const gir::Name& owner, const gir::Method& method) {
  // Built from the owner's name, "_" and the method's name under the method's namespace, then
  // turned into the wrapper's Haskell function name.
  return codegen::functionName(gir::Name{method.methodName.namespace_, owner.name + "_" + method.methodName.name});
}

}  // namespace

std::string methodInfoTypeName(CodeGen& cg, const gir::Name& owner, const gir::Method& method) {
  // E.g. owner type "Button" and method label "clicked" give "ButtonClickedMethodInfo", then
  // qualified for the module being written.
  const std::string symbol =
      codegen::upperName(owner) + util::ucFirst(codegen::lowerName(method.methodName)) + "MethodInfo";
  return codegen::qualifiedSymbol(cg, symbol, owner);
}

void genMethodList(CodeGen& cg, const gir::Name& name, const std::vector<OwnedMethod>& methods) {
  const MethodGroups groups = groupMethods(methods);
  std::vector<std::pair<std::string, std::string>> rows;
  // Rows follow the group order (others, getters, setters), each group in list order, matching the
  // summary.
  for (const auto* group : {&groups.others, &groups.getters, &groups.setters}) {
    for (const OwnedMethod* pair : *group) {
      std::string info = methodInfoTypeName(cg, pair->first, pair->second);
      rows.emplace_back(codegen::lowerName(pair->second.methodName), std::move(info));
    }
  }

  const std::string t = codegen::upperName(name);
  const std::string resolver = "Resolve" + t + "Method";
  cg.group([&] {
    cg.export_(codegen::Section{NamedSection::MethodSection}, resolver);
    cg.line("type family " + resolver + " (t :: Symbol) (o :: DK.Type) :: DK.Type where");
    cg.indent([&] {
      // One equation per method, e.g. ResolveButtonMethod "clicked" o = ButtonClickedMethodInfo.
      for (const auto& [label, info] : rows) cg.line(resolver + " \"" + label + "\" o = " + info);
    });
    // Written after all rows: equations of a closed type family are tried in order, so this
    // catch-all applies only to labels no row names and turns them into a resolution-failure type.
    cg.indent([&] { cg.line(resolver + " l o = O.MethodResolutionFailed l o"); });
  });
  // The instances below pass the resolved information type with "@info", which needs type
  // applications.
  cg.addLanguagePragma("TypeApplications");

  // Shared first constraint: the label t is resolved to its information type for T.
  const std::string info = "info ~ " + resolver + " t " + t + ", ";
  // Lets a label applied to a value of T, as a function T -> p, call the resolved method.
  fromLabelInstance(cg, "instance (" + info + "O.OverloadedMethod info " + t + " p) => OL.IsLabel t (" + t + " -> p) where",
                    "O.overloadedMethod @info");
  // Only with base 4.13 or newer, record-field access (getField) on T resolves methods through the
  // same family.
  cg.cppIf(codegen::CPPMinVersion{"base", {4, 13, 0}}, [&] {
    cg.group([&] {
      cg.line("instance (" + info + "O.OverloadedMethod info " + t + " p, R.HasField t " + t + " p) => R.HasField t " +
              t + " p where");
      cg.indent([&] { cg.line("getField = O.overloadedMethod @info"); });
    });
  });
  // A label used at type MethodProxy info T yields the proxy, giving access to the resolved
  // method's information.
  fromLabelInstance(cg,
                    "instance (" + info + "O.OverloadedMethodInfo info " + t + ") => OL.IsLabel t (O.MethodProxy info " +
                        t + ") where",
                    "O.MethodProxy");

  cg.prependSectionFormattedDocs(codegen::Section{NamedSection::MethodSection}, methodSummary(cg, groups));
}

void genMethodInfo(CodeGen& cg, const gir::Name& owner, const gir::Method& method) {
  // Constructors and member functions get no information type, matching the grouping that skips
  // them.
  if (method.methodType != gir::MethodType::OrdinaryMethod) return;
  cg.group([&] {
    const load::API& api = cg.findAPIByName(owner);
    const std::string info = methodInfoTypeName(cg, owner, method);
    const gir::Callable fixed = fixupCallerAllocates(method.methodCallable);
    gir::Callable notNull = fixed;
    // The instance argument is made non-null only for the signature, so its first type is the
    // plain object type used as the instance head rather than a Maybe.
    if (!notNull.args.empty()) notNull.args.front().mayBeNull = false;
    const Signature signature = callableSignature(cg, notNull, KnownForeignSymbol{""}, marshal::ExposeClosures::WithoutClosures);
    cg.bline("data " + info);
    const std::string url = codegen::hackageModuleLink(cg, owner);
    // The instance argument must be present; a method with no arguments at all cannot have an
    // object type.
    if (signature.signatureArgTypes.empty()) util::terror("Internal error: too few parameters! " + util::tshow(method));

    const std::string& objectType = signature.signatureArgTypes.front().second;
    std::vector<std::string> types;
    // Argument types after the instance, then the return type, e.g. ("Int", "Bool") and "IO ()"
    // become "signature ~ (Int -> Bool -> IO ())".
    for (size_t i = 1; i < signature.signatureArgTypes.size(); ++i) types.push_back(signature.signatureArgTypes[i].second);
    types.push_back(signature.signatureReturnType);
    std::vector<std::string> constraints{"signature ~ (" + util::joinWith(" -> ", types) + ")"};
    constraints.insert(constraints.end(), signature.signatureConstraints.begin(), signature.signatureConstraints.end());

    const std::string function = wrapperName(owner, method);
    cg.group([&] {
      cg.line("instance (" + util::joinWith(", ", constraints) + ") => O.OverloadedMethod " + info + " " + objectType +
              " signature where");
      cg.indent([&] {
        // Tested on the callable before the non-null change: when the wrapper's instance argument
        // is nullable it expects a Maybe, so the object is passed as "Just i".
        if (!fixed.args.empty() && fixed.args.front().mayBeNull) {
          cg.line("overloadedMethod i = " + function + " (Just i)");
        } else {
          cg.line("overloadedMethod = " + function);
        }
      });
    });
    const std::string module = codegen::dotModulePath(codegen::moduleLocation(owner, api));
    cg.group([&] {
      cg.line("instance O.OverloadedMethodInfo " + info + " " + objectType + " where");
      cg.indent([&] {
        cg.line("overloadedMethodInfo = P.Just (O.ResolvedSymbolInfo {");
        cg.indent([&] {
          // The resolved symbol is named by the owner's module path and the wrapper's function
          // name; the URL adds "#v:" and that name to the owner's module link.
          cg.line("O.resolvedSymbolName = \"" + module + "." + function + "\",");
          cg.line("O.resolvedSymbolURL = \"" + url + "#v:" + function + "\"");
          cg.line("})");
        });
      });
    });
    cg.export_(codegen::NamedSubsection{NamedSection::MethodSection, codegen::lowerName(method.methodName)}, info);
  });
}

void genUnsupportedMethodInfo(CodeGen& cg, const gir::Name& owner, const gir::Method& method) {
  const std::string info = methodInfoTypeName(cg, owner, method);
  const std::string label = codegen::lowerName(method.methodName);
  // Any use of the label then needs o to equal this error type, so the failure surfaces as a type
  // error naming the label and the owner's name.
  const std::string unsupported = "O.UnsupportedMethodError \"" + label + "\" " + owner.name;
  cg.line(std::string("-- XXX: Dummy instance, since code generation failed.\n-- Please file a bug at ") +
          util::kIssueTracker + ".");
  cg.bline("data " + info);
  cg.group([&] {
    cg.line("instance (p ~ (), o ~ " + unsupported + ") => O.OverloadedMethod " + info + " o p where");
    cg.indent([&] { cg.line("overloadedMethod = undefined"); });
  });
  cg.group([&] {
    cg.line("instance (o ~ " + unsupported + ") => O.OverloadedMethodInfo " + info + " o where");
    cg.indent([&] { cg.line("overloadedMethodInfo = undefined"); });
  });
  // Exported in the top-level section rather than the method's subsection used by genMethodInfo.
  cg.export_(codegen::ToplevelSection{}, info);
}

namespace {

// The signal list's two lines over the deduplicated signals.
void genSignalList(CodeGen& cg, const gir::Name& name, const std::vector<OwnedSignal>& signals) {
  std::vector<std::string> entries;
  for (const auto& [owner, signal] : signals) {
    // Labels are the signal name in camel case with a lower-case first letter.
    const std::string label = util::lcFirst(codegen::hyphensToCamelCase(signal.sigName));
    const std::string info = codegen::signalInfoName(cg, owner, signal);
    entries.push_back("'(\"" + label + "\", " + info + ")");
  }
  const std::string t = codegen::upperName(name);
  const std::string listType = t + "SignalList";
  cg.group([&] {
    cg.line("type instance O.SignalList " + t + " = " + listType);
    // The list is a type-level list of (label, information type) pairs of kind [(Symbol,
    // DK.Type)]; an empty signal list gives "'[ ]".
    cg.line("type " + listType + " = ('[ " + util::joinWith(", ", entries) + "] :: [(Symbol, DK.Type)])");
  });
}

}  // namespace

void genObjectSignals(CodeGen& cg, const gir::Name& name, const gir::Object& object) {
  // Objects not descending from GObject get no signal list; interfaces below always get one.
  if (!objectIsGObject(cg, name, object)) return;
  genSignalList(cg, name, fullObjectSignalList(cg, name, object));
}

void genInterfaceSignals(CodeGen& cg, const gir::Name& name, const gir::Interface& iface) {
  genSignalList(cg, name, fullInterfaceSignalList(cg, name, iface));
}

}  // namespace corvane::gen
