#include "load/typelib.h"

#include <girepository.h>
#include <gmodule.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "load/c_layout.h"
#include "util/errors.h"
#include "util/text.h"

namespace corvane::load {
namespace {

// Owns one info object returned with ownership; releases it exactly once.
struct BaseInfoUnref {
  void operator()(GIBaseInfo* info) const { g_base_info_unref(info); }
};
using BaseInfo = std::unique_ptr<GIBaseInfo, BaseInfoUnref>;

std::string gerrorText(const GError& error) {
  const char* domain = g_quark_to_string(error.domain);
  return util::tshow(util::Show::record(
      "GError", {{"gerrorDomain", util::toShow(std::string(domain ? domain : ""))},
                 {"gerrorCode", util::toShow(static_cast<int64_t>(error.code))},
                 {"gerrorMessage", util::toShow(std::string(error.message ? error.message : ""))}}));
}

// The address of the symbol in the typelib's shared libraries, if any.
void* lookupTypelibSymbol(const Typelib& typelib, const std::string& symbol) {
  gpointer address = nullptr;
  if (g_typelib_symbol(typelib._typelibPtr, symbol.c_str(), &address) == TRUE) return address;
  return nullptr;
}

BaseInfo findBaseInfo(const std::string& namespace_, const std::string& name) {
  BaseInfo info(g_irepository_find_by_name(nullptr, namespace_.c_str(), name.c_str()));
  if (!info) util::fatal("Could not find " + namespace_ + "::" + name);
  return info;
}

// Ends the run unless the entry is of one of the expected kinds; reading the
// layout of another kind would read unrelated data.
void expectKind(const GIBaseInfo* info, std::initializer_list<GIInfoType> kinds, const char* what,
                const std::string& namespace_, const std::string& name) {
  const GIInfoType type = g_base_info_get_type(const_cast<GIBaseInfo*>(info));
  for (const GIInfoType k : kinds)
    if (type == k) return;
  util::fatal(std::string("Expected ") + what + " for " + namespace_ + "::" + name + " in the typelib, found: " +
              g_info_type_to_string(type));
}

template <class GetSize, class GetNFields, class GetField>
FieldLayout readLayout(const BaseInfo& info, GetSize getSize, GetNFields getNFields, GetField getField) {
  const std::int64_t size = static_cast<std::int64_t>(getSize(info.get()));
  const gint n = getNFields(info.get());
  std::map<std::string, FieldInfo> fields;
  for (gint i = 0; i < n; ++i) {
    const BaseInfo field(reinterpret_cast<GIBaseInfo*>(getField(info.get(), i)));
    const char* fieldName = g_base_info_get_name(field.get());
    const std::int64_t offset = g_field_info_get_offset(reinterpret_cast<GIFieldInfo*>(field.get()));
    // A later field of the same name replaces an earlier one.
    fields[fieldName ? fieldName : ""] = FieldInfo{offset};
  }
  return {size, std::move(fields)};
}

// The fields of a struct (or boxed type) or union, in declaration order.
std::vector<BaseInfo> recordFields(GIBaseInfo* info) {
  const bool isUnion = g_base_info_get_type(info) == GI_INFO_TYPE_UNION;
  const gint n = isUnion ? g_union_info_get_n_fields(reinterpret_cast<GIUnionInfo*>(info))
                         : g_struct_info_get_n_fields(reinterpret_cast<GIStructInfo*>(info));
  std::vector<BaseInfo> fields;
  for (gint i = 0; i < n; ++i) {
    fields.emplace_back(reinterpret_cast<GIBaseInfo*>(
        isUnion ? g_union_info_get_field(reinterpret_cast<GIUnionInfo*>(info), i)
                : g_struct_info_get_field(reinterpret_cast<GIStructInfo*>(info), i)));
  }
  return fields;
}

// The record's bit fields, if it has any.
const RecordBitFields* recordBitFields(GIBaseInfo* info, const BitFieldWidths& widths) {
  const char* namespace_ = g_base_info_get_namespace(info);
  const char* name = g_base_info_get_name(info);
  const auto it = widths.find({namespace_ ? namespace_ : "", name ? name : ""});
  return it == widths.end() ? nullptr : &it->second;
}

// The width of a bit field; absent for other fields.
std::optional<std::int64_t> bitFieldWidth(GIBaseInfo* field, const RecordBitFields* bitFields) {
  if (!bitFields) return std::nullopt;
  const char* name = g_base_info_get_name(field);
  const auto it = bitFields->widths.find(name ? name : "");
  if (it == bitFields->widths.end()) return std::nullopt;
  return it->second;
}

constexpr CTypeLayout kPointerLayout{8, 8};

std::optional<CTypeLayout> scalarLayout(GITypeTag tag) {
  switch (tag) {
    case GI_TYPE_TAG_INT8:
    case GI_TYPE_TAG_UINT8:
      return CTypeLayout{1, 1};
    case GI_TYPE_TAG_INT16:
    case GI_TYPE_TAG_UINT16:
      return CTypeLayout{2, 2};
    case GI_TYPE_TAG_BOOLEAN:
    case GI_TYPE_TAG_INT32:
    case GI_TYPE_TAG_UINT32:
    case GI_TYPE_TAG_FLOAT:
    case GI_TYPE_TAG_UNICHAR:
      return CTypeLayout{4, 4};
    case GI_TYPE_TAG_INT64:
    case GI_TYPE_TAG_UINT64:
    case GI_TYPE_TAG_DOUBLE:
    case GI_TYPE_TAG_GTYPE:
      return CTypeLayout{8, 8};
    case GI_TYPE_TAG_UTF8:
    case GI_TYPE_TAG_FILENAME:
    case GI_TYPE_TAG_GLIST:
    case GI_TYPE_TAG_GSLIST:
    case GI_TYPE_TAG_GHASH:
    case GI_TYPE_TAG_ERROR:
      return kPointerLayout;
    default:
      return std::nullopt;
  }
}

// Records nest by value only finitely in C; the bound stops a malformed
// typelib that nests one in itself.
constexpr int kMaxRecordDepth = 64;

CRecordLayout recordCLayout(GIBaseInfo* info, const BitFieldWidths& widths, int depth);
std::optional<CTypeLayout> interfaceCLayout(GIBaseInfo* iface, bool pointer, const BitFieldWidths& widths, int depth);

// The layout of a value of the interface type (a struct or union by value, an
// enum by its storage type); a pointer for a pointer or a callback.
std::optional<CTypeLayout> interfaceCLayout(GIBaseInfo* iface, bool pointer, const BitFieldWidths& widths,
                                            int depth) {
  if (!iface) return std::nullopt;
  switch (g_base_info_get_type(iface)) {
    case GI_INFO_TYPE_CALLBACK:
      return kPointerLayout;
    case GI_INFO_TYPE_STRUCT:
    case GI_INFO_TYPE_BOXED:
    case GI_INFO_TYPE_UNION:
      if (pointer) return kPointerLayout;
      if (depth >= kMaxRecordDepth) return std::nullopt;
      return recordCLayout(iface, widths, depth + 1).record;
    case GI_INFO_TYPE_ENUM:
    case GI_INFO_TYPE_FLAGS:
      if (pointer) return kPointerLayout;
      return scalarLayout(g_enum_info_get_storage_type(reinterpret_cast<GIEnumInfo*>(iface)));
    default:
      if (pointer) return kPointerLayout;
      return std::nullopt;
  }
}

std::optional<CTypeLayout> basicCLayout(gir::BasicType t) {
  using B = gir::BasicType;
  switch (t) {
    case B::TInt8:
    case B::TUInt8:
    case B::TCBool:
      return CTypeLayout{1, 1};
    case B::TInt16:
    case B::TUInt16:
    case B::TShort:
    case B::TUShort:
      return CTypeLayout{2, 2};
    case B::TBoolean:
    case B::TInt:
    case B::TUInt:
    case B::TInt32:
    case B::TUInt32:
    case B::TFloat:
    case B::TUniChar:
    case B::Tgid_t:
    case B::Tpid_t:
    case B::Tsocklen_t:
    case B::Tuid_t:
      return CTypeLayout{4, 4};
    case B::TLong:
    case B::TULong:
    case B::TInt64:
    case B::TUInt64:
    case B::TDouble:
    case B::TGType:
    case B::TIntPtr:
    case B::TUIntPtr:
    case B::TSize:
    case B::TSSize:
    case B::Ttime_t:
    case B::Toff_t:
    case B::Tdev_t:
      return CTypeLayout{8, 8};
    case B::TUTF8:
    case B::TFileName:
    case B::TPtr:
      return kPointerLayout;
  }
  return std::nullopt;
}

// The layout of a GIR type: a basic type, a fixed-size C array (of pointers
// when elementIsPointer), a named struct, union, enum or callback looked up
// in the typelibs, or any pointer.
std::optional<CTypeLayout> girTypeCLayout(const gir::Type& type, bool pointer, bool elementIsPointer,
                                          const BitFieldWidths& widths, int depth) {
  if (const auto* a = type.as<gir::TCArray>()) {
    if (a->fixedSize <= 0) return pointer ? std::optional(kPointerLayout) : std::nullopt;
    const auto e = elementIsPointer ? kPointerLayout : girTypeCLayout(*a->elementType, false, false, widths, depth);
    if (!e) return std::nullopt;
    return CTypeLayout{e->size * a->fixedSize, e->alignment};
  }
  if (pointer) return kPointerLayout;
  if (const auto* b = type.as<gir::TBasicType>()) return basicCLayout(b->type);
  if (const auto* i = type.as<gir::TInterface>()) {
    const BaseInfo iface(g_irepository_find_by_name(nullptr, i->name.namespace_.c_str(), i->name.name.c_str()));
    return interfaceCLayout(iface.get(), false, widths, depth);
  }
  return std::nullopt;
}

// A nested member as a member of its record, laid out from its GIR fields
// and its own nested members; of unknown layout when a field could not be
// read.
CMember nestedCMember(const gir::NestedMember& m, const BitFieldWidths& widths, int depth);

// The fields with the nested members at their places; `isField`, when given,
// tells which of the result are fields.
std::vector<CMember> withNested(const std::vector<CMember>& fields, const std::vector<gir::NestedMember>& nested,
                                const BitFieldWidths& widths, int depth, std::vector<bool>* isField = nullptr) {
  std::vector<CMember> members;
  const auto add = [&](CMember m, bool field) {
    members.push_back(std::move(m));
    if (isField) isField->push_back(field);
  };
  std::size_t next = 0;
  for (std::size_t i = 0; i <= fields.size(); ++i) {
    for (; next < nested.size() && (nested[next].at <= static_cast<std::int64_t>(i) || i == fields.size()); ++next)
      add(nestedCMember(nested[next], widths, depth), false);
    if (i < fields.size()) add(fields[i], true);
  }
  return members;
}

CMember nestedCMember(const gir::NestedMember& m, const BitFieldWidths& widths, int depth) {
  if (!m.complete || depth >= kMaxRecordDepth) return CMember{};
  std::vector<CMember> members;
  for (std::size_t i = 0; i < m.fields.size(); ++i) {
    const gir::Field& f = m.fields[i];
    members.push_back(CMember{girTypeCLayout(f.fieldType, f.fieldIsPointer.value_or(false), m.elementIsPointer[i],
                                             widths, depth + 1),
                              f.fieldBits});
  }
  const std::vector<CMember> all = withNested(members, m.nested, widths, depth + 1);
  return CMember{(m.isUnion ? cUnionLayout(all) : cStructLayout(all)).record, std::nullopt};
}

std::optional<CTypeLayout> typeCLayout(GITypeInfo* type, const BitFieldWidths& widths, int depth) {
  const bool pointer = g_type_info_is_pointer(type) == TRUE;
  const GITypeTag tag = g_type_info_get_tag(type);
  if (tag == GI_TYPE_TAG_INTERFACE) {
    const BaseInfo iface(g_type_info_get_interface(type));
    return interfaceCLayout(iface.get(), pointer, widths, depth);
  }
  if (pointer) return kPointerLayout;
  if (tag == GI_TYPE_TAG_ARRAY) {
    const gint count = g_type_info_get_array_fixed_size(type);
    if (g_type_info_get_array_type(type) != GI_ARRAY_TYPE_C || count <= 0) return std::nullopt;
    const BaseInfo element(reinterpret_cast<GIBaseInfo*>(g_type_info_get_param_type(type, 0)));
    if (!element) return std::nullopt;
    const auto e = typeCLayout(reinterpret_cast<GITypeInfo*>(element.get()), widths, depth);
    if (!e) return std::nullopt;
    return CTypeLayout{e->size * count, e->alignment};
  }
  return scalarLayout(tag);
}

// The members are the typelib's fields, with the GIR's nested members, which
// the typelib leaves out, at their places.
CRecordLayout recordCLayout(GIBaseInfo* info, const BitFieldWidths& widths, int depth) {
  const RecordBitFields* own = recordBitFields(info, widths);
  std::vector<CMember> members;
  for (const auto& field : recordFields(info)) {
    const BaseInfo type(reinterpret_cast<GIBaseInfo*>(g_field_info_get_type(reinterpret_cast<GIFieldInfo*>(field.get()))));
    members.push_back(CMember{typeCLayout(reinterpret_cast<GITypeInfo*>(type.get()), widths, depth),
                              bitFieldWidth(field.get(), own)});
  }
  std::vector<bool> isField;
  const std::vector<CMember> all = withNested(members, own ? own->nested : std::vector<gir::NestedMember>{},
                                              widths, depth, &isField);
  CRecordLayout c = g_base_info_get_type(info) == GI_INFO_TYPE_UNION ? cUnionLayout(all) : cStructLayout(all);
  c.offsets.resize(all.size(), std::nullopt);
  // Back to one offset per typelib field.
  CRecordLayout layout{{}, c.record};
  for (std::size_t i = 0; i < all.size(); ++i)
    if (isField[i]) layout.offsets.push_back(c.offsets[i]);
  return layout;
}

// Whether a record's C layout differs from the typelib's: it has bit fields
// or nested members (which the typelib leaves out), or holds such a record
// by value or in a fixed-size array.
bool needsCLayout(GIBaseInfo* info, const BitFieldWidths& widths, int depth);

// Whether a value of the type holds a record that needs its C layout: the
// record itself, or a fixed-size C array of them.
bool holdsCLayoutRecord(GITypeInfo* t, const BitFieldWidths& widths, int depth) {
  if (g_type_info_is_pointer(t) == TRUE || depth >= kMaxRecordDepth) return false;
  const GITypeTag tag = g_type_info_get_tag(t);
  if (tag == GI_TYPE_TAG_ARRAY) {
    if (g_type_info_get_array_type(t) != GI_ARRAY_TYPE_C || g_type_info_get_array_fixed_size(t) <= 0) return false;
    const BaseInfo element(reinterpret_cast<GIBaseInfo*>(g_type_info_get_param_type(t, 0)));
    return element && holdsCLayoutRecord(reinterpret_cast<GITypeInfo*>(element.get()), widths, depth + 1);
  }
  if (tag != GI_TYPE_TAG_INTERFACE) return false;
  const BaseInfo iface(g_type_info_get_interface(t));
  if (!iface) return false;
  switch (g_base_info_get_type(iface.get())) {
    case GI_INFO_TYPE_STRUCT:
    case GI_INFO_TYPE_BOXED:
    case GI_INFO_TYPE_UNION:
      return needsCLayout(iface.get(), widths, depth + 1);
    default:
      return false;
  }
}

bool embedsCLayoutRecord(GIBaseInfo* field, const BitFieldWidths& widths, int depth) {
  const BaseInfo type(reinterpret_cast<GIBaseInfo*>(g_field_info_get_type(reinterpret_cast<GIFieldInfo*>(field))));
  return holdsCLayoutRecord(reinterpret_cast<GITypeInfo*>(type.get()), widths, depth);
}

bool needsCLayout(GIBaseInfo* info, const BitFieldWidths& widths, int depth) {
  const RecordBitFields* own = recordBitFields(info, widths);
  if (own && (!own->widths.empty() || !own->nested.empty())) return true;
  for (const auto& field : recordFields(info))
    if (embedsCLayoutRecord(field.get(), widths, depth)) return true;
  return false;
}

std::optional<BitFieldLayout> bitFieldLayout(const BaseInfo& info, const BitFieldWidths& widths) {
  if (!needsCLayout(info.get(), widths, 0)) return std::nullopt;
  const std::vector<BaseInfo> fields = recordFields(info.get());
  const CRecordLayout c = recordCLayout(info.get(), widths, 0);
  BitFieldLayout result;
  if (c.record) result.size = c.record->size;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const char* name = g_base_info_get_name(fields[i].get());
    result.offsets[name ? name : ""] = c.offsets[i];
  }
  return result;
}

// Whether the loader's reason for not opening a library is that the address
// space ran out. The loader appends ENOMEM's text when it knows that cause,
// or says "out of memory"; when mapping a segment fails it gives no cause,
// and under a limit on the address space that limit is the cause.
bool isOutOfAddressSpace(const std::string& reason) {
  if (reason.ends_with(std::strerror(ENOMEM)) || reason.ends_with("out of memory")) return true;
  rlimit limit{};
  return reason.ends_with("failed to map segment from shared object") && getrlimit(RLIMIT_AS, &limit) == 0 &&
         limit.rlim_cur != RLIM_INFINITY;
}

// Opens each shared library that the namespace's typelib names, as the
// repository opens them at its first symbol lookup (the same call, with lazy
// binding), and keeps it open for the rest of the process, so that the
// repository's own opening finds it loaded. Otherwise a library that does not
// load would only make every symbol unresolvable. A typelib that names no
// library stands for the program itself and opens nothing.
void openSharedLibraries(const std::string& namespace_, const std::string& version) {
  const char* list = g_irepository_get_shared_library(nullptr, namespace_.c_str());
  if (!list || !*list) return;
  for (const std::string& library : util::splitOn(',', std::string_view(list))) {
    if (g_module_open(library.c_str(), G_MODULE_BIND_LAZY)) continue;  // never closed
    const char* error = g_module_error();
    const std::string reason = error ? error : "";
    if (isOutOfAddressSpace(reason)) throw std::bad_alloc();
    util::fatal("Could not load the shared library " + util::quoteString(library) + " of the typelib " +
                util::quoteString(namespace_ + "-" + version) + ": " + reason);
  }
}

}  // namespace

util::Show toShow(const Typelib& t) { return util::Show::atom(t.typelibNamespace + "-" + t.typelibVersion); }

void setupTypelibSearchPath(const std::vector<std::string>& directories) {
  std::vector<std::string> dirs = directories;
  if (dirs.empty()) {
    const char* value = std::getenv("CORVANE_TYPELIB_SEARCH_PATH");
    if (!value) return;
    // An empty entry is skipped, as for the GIR search path.
    for (auto& entry : util::splitOn(':', value))
      if (!entry.empty()) dirs.push_back(std::move(entry));
  }
  for (const auto& d : dirs) g_irepository_prepend_search_path(d.c_str());
}

Typelib girRequire(const std::string& namespace_, const std::string& version) {
  GError* error = nullptr;
  GITypelib* typelib =
      g_irepository_require(nullptr, namespace_.c_str(), version.c_str(), static_cast<GIRepositoryLoadFlags>(0), &error);
  if (error) {
    const std::string text = "Could not load typelib for " + util::quoteString(namespace_) + " version " +
                             util::quoteString(version) + ".\nError was: " + gerrorText(*error);
    g_error_free(error);
    util::fatal(text);
  }
  openSharedLibraries(namespace_, version);
  return Typelib{namespace_, version, typelib};
}

bool girIsSymbolResolvable(const Typelib& typelib, const std::string& symbol) {
  return lookupTypelibSymbol(typelib, symbol) != nullptr;
}

GType girLoadGType(const Typelib& typelib, const std::string& symbol) {
  void* address = lookupTypelibSymbol(typelib, symbol);
  if (!address) {
    util::fatal("Could not resolve symbol " + util::quoteString(symbol) + " in namespace " +
                util::quoteString(typelib.typelibNamespace + "-" + typelib.typelibVersion));
  }
  using GetType = ::GType (*)();
  const auto getType = reinterpret_cast<GetType>(address);
  return static_cast<GType>(getType());
}

FieldLayout girStructFieldInfo(const std::string& namespace_, const std::string& name) {
  const BaseInfo info = findBaseInfo(namespace_, name);
  expectKind(info.get(), {GI_INFO_TYPE_STRUCT, GI_INFO_TYPE_BOXED}, "a struct", namespace_, name);
  return readLayout(
      info, [](GIBaseInfo* i) { return g_struct_info_get_size(reinterpret_cast<GIStructInfo*>(i)); },
      [](GIBaseInfo* i) { return g_struct_info_get_n_fields(reinterpret_cast<GIStructInfo*>(i)); },
      [](GIBaseInfo* i, gint k) { return g_struct_info_get_field(reinterpret_cast<GIStructInfo*>(i), k); });
}

FieldLayout girUnionFieldInfo(const std::string& namespace_, const std::string& name) {
  const BaseInfo info = findBaseInfo(namespace_, name);
  expectKind(info.get(), {GI_INFO_TYPE_UNION}, "a union", namespace_, name);
  return readLayout(
      info, [](GIBaseInfo* i) { return g_union_info_get_size(reinterpret_cast<GIUnionInfo*>(i)); },
      [](GIBaseInfo* i) { return g_union_info_get_n_fields(reinterpret_cast<GIUnionInfo*>(i)); },
      [](GIBaseInfo* i, gint k) { return g_union_info_get_field(reinterpret_cast<GIUnionInfo*>(i), k); });
}

std::optional<BitFieldLayout> girStructBitFieldLayout(const std::string& namespace_, const std::string& name,
                                                      const BitFieldWidths& widths) {
  const BaseInfo info = findBaseInfo(namespace_, name);
  expectKind(info.get(), {GI_INFO_TYPE_STRUCT, GI_INFO_TYPE_BOXED}, "a struct", namespace_, name);
  return bitFieldLayout(info, widths);
}

std::optional<BitFieldLayout> girUnionBitFieldLayout(const std::string& namespace_, const std::string& name,
                                                     const BitFieldWidths& widths) {
  const BaseInfo info = findBaseInfo(namespace_, name);
  expectKind(info.get(), {GI_INFO_TYPE_UNION}, "a union", namespace_, name);
  return bitFieldLayout(info, widths);
}

bool gtypeIsA(GType type, GType parent) {
  return g_type_is_a(static_cast<::GType>(type), static_cast<::GType>(parent)) != 0;
}

std::vector<std::string> gtypeInterfacePrerequisiteNames(GType interfaceType) {
  guint count = 0;
  ::GType* prerequisites = g_type_interface_prerequisites(static_cast<::GType>(interfaceType), &count);
  std::vector<std::string> interfaces, others;
  for (guint i = 0; i < count; ++i) {
    const char* name = g_type_name(prerequisites[i]);  // owned by GObject
    (G_TYPE_IS_INTERFACE(prerequisites[i]) ? interfaces : others).emplace_back(name ? name : "");
  }
  g_free(prerequisites);
  std::sort(interfaces.begin(), interfaces.end());
  interfaces.insert(interfaces.end(), std::make_move_iterator(others.begin()), std::make_move_iterator(others.end()));
  return interfaces;
}

bool gtypeIsBoxed(GType type) { return gtypeIsA(type, G_TYPE_BOXED); }

}  // namespace corvane::load
