#include "load/typelib.h"

#include <girepository.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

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
