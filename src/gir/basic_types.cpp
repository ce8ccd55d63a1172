#include "gir/basic_types.h"

namespace corvane::gir {

using util::Show;

const char* basicTypeName(BasicType t) {
  static const char* const names[] = {
      "TBoolean", "TInt",     "TUInt",   "TLong",    "TULong",    "TInt8",   "TUInt8",
      "TInt16",   "TUInt16",  "TInt32",  "TUInt32",  "TInt64",    "TUInt64", "TFloat",
      "TDouble",  "TUniChar", "TGType",  "TUTF8",    "TFileName", "TPtr",    "TIntPtr",
      "TUIntPtr", "TShort",   "TUShort", "TSize",    "TSSize",    "Ttime_t", "Toff_t",
      "Tdev_t",   "Tgid_t",   "Tpid_t",  "Tsocklen_t", "Tuid_t", "TCBool"};
  return names[static_cast<int>(t)];
}

const char* transferName(Transfer t) {
  switch (t) {
    case Transfer::TransferNothing:
      return "TransferNothing";
    case Transfer::TransferContainer:
      return "TransferContainer";
    case Transfer::TransferEverything:
      break;
  }
  return "TransferEverything";
}

bool isBoolean(const Type& t) {
  const auto* b = t.as<TBasicType>();
  return b && (b->type == BasicType::TBoolean || b->type == BasicType::TCBool);
}

Show toShow(const Name& n) {
  return Show::record("Name", {{"namespace", util::toShow(n.namespace_)}, {"name", util::toShow(n.name)}});
}

Show toShow(const Alias& a) { return Show::con("Alias", {toShow(a.name)}); }

Show toShow(Transfer t) { return Show::atom(transferName(t)); }

Show toShow(BasicType t) { return Show::atom(basicTypeName(t)); }

Show toShow(const Type& t) {
  struct V {
    Show operator()(const TBasicType& x) const { return Show::con("TBasicType", {toShow(x.type)}); }
    Show operator()(const TError&) const { return Show::con("TError"); }
    Show operator()(const TVariant&) const { return Show::con("TVariant"); }
    Show operator()(const TGValue&) const { return Show::con("TGValue"); }
    Show operator()(const TParamSpec&) const { return Show::con("TParamSpec"); }
    Show operator()(const TCArray& x) const {
      return Show::con("TCArray", {util::toShow(x.zeroTerminated), util::toShow(x.fixedSize),
                                   util::toShow(x.lengthIndex), toShow(*x.elementType)});
    }
    Show operator()(const TGArray& x) const { return Show::con("TGArray", {toShow(*x.elementType)}); }
    Show operator()(const TPtrArray& x) const { return Show::con("TPtrArray", {toShow(*x.elementType)}); }
    Show operator()(const TByteArray&) const { return Show::con("TByteArray"); }
    Show operator()(const TGList& x) const { return Show::con("TGList", {toShow(*x.elementType)}); }
    Show operator()(const TGSList& x) const { return Show::con("TGSList", {toShow(*x.elementType)}); }
    Show operator()(const TGHash& x) const {
      return Show::con("TGHash", {toShow(*x.keyType), toShow(*x.valueType)});
    }
    Show operator()(const TGClosure& x) const {
      if (!x.closureType) return Show::con("TGClosure", {Show::con("Nothing")});
      return Show::con("TGClosure", {Show::con("Just", {toShow(**x.closureType)})});
    }
    Show operator()(const TInterface& x) const { return Show::con("TInterface", {toShow(x.name)}); }
    Show operator()(const TPtrTo& x) const { return Show::con("TPtrTo", {toShow(*x.target)}); }
  };
  return std::visit(V{}, t.v);
}

}  // namespace corvane::gir
