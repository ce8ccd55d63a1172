/*
 * Converts documentation symbol names to GIR names and renders every documentation value as a Show
 * tree for diagnostics. Each alternative of CRef and Token is drawn as a constructor named after
 * its struct, with its fields in declaration order. Nested names, links, optional languages and
 * documents go back through the matching toShow. A GtkDoc inside a list or section header is
 * therefore shown recursively.
 */
#include "codegen/gtk_doc.h"

namespace corvane::codegen {

using util::Show;

gir::Name resolveDocSymbol(const DocSymbolName& symbol, const std::string& currentNamespace) {
  // Example: RelativeName{"Button"} with current namespace "Gtk" gives Gtk.Button, while an
  // AbsoluteName keeps its own namespace whatever is passed.
  if (const auto* rel = std::get_if<RelativeName>(&symbol)) return gir::Name{currentNamespace, rel->name};
  // The variant has only two alternatives, so once RelativeName is ruled out std::get cannot fail.
  const auto& abs = std::get<AbsoluteName>(symbol);
  return gir::Name{abs.namespace_, abs.name};
}

// Always absolute, so resolving the result gives back the same name in any current namespace.
DocSymbolName docName(const gir::Name& name) { return AbsoluteName{name.namespace_, name.name}; }

Show toShow(const DocSymbolName& n) {
  if (const auto* rel = std::get_if<RelativeName>(&n)) return Show::con("RelativeName", {Show::string(rel->name)});
  const auto& abs = std::get<AbsoluteName>(n);
  return Show::con("AbsoluteName", {Show::string(abs.namespace_), Show::string(abs.name)});
}

Show toShow(const CRef& r) {
  // std::visit needs an overload for every CRef alternative or the call does not compile, so a new
  // reference type needs an operator here; s is shorthand for plain string fields.
  struct V {
    static Show s(const std::string& t) { return Show::string(t); }
    Show operator()(const FunctionRef& x) const { return Show::con("FunctionRef", {toShow(x.name)}); }
    Show operator()(const OldFunctionRef& x) const { return Show::con("OldFunctionRef", {s(x.symbol)}); }
    Show operator()(const MethodRef& x) const { return Show::con("MethodRef", {toShow(x.owner), s(x.method)}); }
    Show operator()(const ParamRef& x) const { return Show::con("ParamRef", {s(x.param)}); }
    Show operator()(const ConstantRef& x) const { return Show::con("ConstantRef", {s(x.constant)}); }
    Show operator()(const SignalRef& x) const { return Show::con("SignalRef", {toShow(x.owner), s(x.signal)}); }
    Show operator()(const OldSignalRef& x) const {
      return Show::con("OldSignalRef", {s(x.ownerCType), s(x.signal)});
    }
    Show operator()(const LocalSignalRef& x) const { return Show::con("LocalSignalRef", {s(x.signal)}); }
    Show operator()(const PropertyRef& x) const {
      return Show::con("PropertyRef", {toShow(x.owner), s(x.property)});
    }
    Show operator()(const OldPropertyRef& x) const {
      return Show::con("OldPropertyRef", {s(x.ownerCType), s(x.property)});
    }
    Show operator()(const VMethodRef& x) const { return Show::con("VMethodRef", {s(x.ownerCType), s(x.method)}); }
    Show operator()(const VFuncRef& x) const { return Show::con("VFuncRef", {toShow(x.owner), s(x.vfunc)}); }
    Show operator()(const StructFieldRef& x) const {
      return Show::con("StructFieldRef", {s(x.ownerCType), s(x.field)});
    }
    Show operator()(const EnumMemberRef& x) const {
      return Show::con("EnumMemberRef", {toShow(x.enumeration), s(x.member)});
    }
    Show operator()(const CTypeRef& x) const { return Show::con("CTypeRef", {s(x.ctype)}); }
    Show operator()(const TypeRef& x) const { return Show::con("TypeRef", {toShow(x.name)}); }
  };
  return std::visit(V{}, r);
}

Show toShow(const Language& l) { return Show::con("Language", {Show::string(l.name)}); }

Show toShow(const Link& l) {
  return Show::record("Link", {{"linkName", Show::string(l.linkName)}, {"linkAddress", Show::string(l.linkAddress)}});
}

// The token vector is shown as one value through util::toShow.
Show toShow(const GtkDoc& d) { return Show::con("GtkDoc", {util::toShow(d.tokens)}); }

Show toShow(const Token& t) {
  struct V {
    Show operator()(const Literal& x) const { return Show::con("Literal", {Show::string(x.text)}); }
    Show operator()(const Comment& x) const { return Show::con("Comment", {Show::string(x.text)}); }
    Show operator()(const Verbatim& x) const { return Show::con("Verbatim", {Show::string(x.text)}); }
    // The language is optional and is shown through util::toShow of the optional.
    Show operator()(const CodeBlock& x) const {
      return Show::con("CodeBlock", {util::toShow(x.language), Show::string(x.code)});
    }
    Show operator()(const ExternalLink& x) const { return Show::con("ExternalLink", {toShow(x.link)}); }
    Show operator()(const Image& x) const { return Show::con("Image", {toShow(x.link)}); }
    Show operator()(const UnnumberedList& x) const { return Show::con("UnnumberedList", {util::toShow(x.items)}); }
    Show operator()(const NumberedList& x) const { return Show::con("NumberedList", {util::toShow(x.items)}); }
    // The title is itself a GtkDoc, so rendering it recurses into toShow(GtkDoc).
    Show operator()(const SectionHeader& x) const {
      return Show::con("SectionHeader", {util::toShow(x.level), toShow(x.title)});
    }
    Show operator()(const SymbolRef& x) const { return Show::con("SymbolRef", {toShow(x.ref)}); }
  };
  // Visits the variant held inside the Token, not the Token itself.
  return std::visit(V{}, t.v);
}

}  // namespace corvane::codegen
