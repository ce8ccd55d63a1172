#include "load/typelib.h"

#include <girepository.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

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

std::optional<CTypeLayout> typeCLayout(GITypeInfo* type, const BitFieldWidths& widths, int depth) {
  const bool pointer = g_type_info_is_pointer(type) == TRUE;
  const GITypeTag tag = g_type_info_get_tag(type);
  if (tag == GI_TYPE_TAG_INTERFACE) {
    const BaseInfo iface(g_type_info_get_interface(type));
    if (!iface) return std::nullopt;
    switch (g_base_info_get_type(iface.get())) {
      case GI_INFO_TYPE_CALLBACK:
        return kPointerLayout;
      case GI_INFO_TYPE_STRUCT:
      case GI_INFO_TYPE_BOXED:
      case GI_INFO_TYPE_UNION:
        if (pointer) return kPointerLayout;
        if (depth >= kMaxRecordDepth) return std::nullopt;
        return recordCLayout(iface.get(), widths, depth + 1).record;
      case GI_INFO_TYPE_ENUM:
      case GI_INFO_TYPE_FLAGS:
        if (pointer) return kPointerLayout;
        return scalarLayout(g_enum_info_get_storage_type(reinterpret_cast<GIEnumInfo*>(iface.get())));
      default:
        if (pointer) return kPointerLayout;
        return std::nullopt;
    }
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

// The members are the typelib's fields; an anonymous member of the GIR, which
// the typelib leaves out, is a member of unknown layout at its place.
CRecordLayout recordCLayout(GIBaseInfo* info, const BitFieldWidths& widths, int depth) {
  const RecordBitFields* own = recordBitFields(info, widths);
  // The member index of the anonymous member; -1 when there is none.
  const std::int64_t anonymousAt = own && own->anonymousMemberAt ? *own->anonymousMemberAt : -1;
  std::vector<CMember> members;
  const auto addAnonymous = [&] {
    if (static_cast<std::int64_t>(members.size()) == anonymousAt) members.push_back(CMember{});
  };
  for (const auto& field : recordFields(info)) {
    addAnonymous();
    const BaseInfo type(reinterpret_cast<GIBaseInfo*>(g_field_info_get_type(reinterpret_cast<GIFieldInfo*>(field.get()))));
    members.push_back(CMember{typeCLayout(reinterpret_cast<GITypeInfo*>(type.get()), widths, depth),
                              bitFieldWidth(field.get(), own)});
  }
  addAnonymous();
  CRecordLayout layout =
      g_base_info_get_type(info) == GI_INFO_TYPE_UNION ? cUnionLayout(members) : cStructLayout(members);
  // Back to one offset per typelib field.
  if (anonymousAt >= 0 && anonymousAt < static_cast<std::int64_t>(layout.offsets.size()))
    layout.offsets.erase(layout.offsets.begin() + anonymousAt);
  return layout;
}

std::optional<BitFieldLayout> bitFieldLayout(const BaseInfo& info, const BitFieldWidths& widths) {
  const RecordBitFields* own = recordBitFields(info.get(), widths);
  const std::vector<BaseInfo> fields = recordFields(info.get());
  const auto first = std::find_if(fields.begin(), fields.end(),
                                  [&](const BaseInfo& f) { return bitFieldWidth(f.get(), own).has_value(); });
  if (first == fields.end()) return std::nullopt;
  const CRecordLayout c = recordCLayout(info.get(), widths, 0);
  BitFieldLayout result;
  if (c.record) result.size = c.record->size;
  for (auto it = first; it != fields.end(); ++it) {
    const char* name = g_base_info_get_name(it->get());
    result.offsets[name ? name : ""] = c.offsets[static_cast<std::size_t>(it - fields.begin())];
  }
  return result;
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
