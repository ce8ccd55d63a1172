#include "load/typelib.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <girepository.h>
#include <gmodule.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "gir/c_type.h"
#include "load/c_layout.h"
#include "util/errors.h"
#include "util/fd.h"
#include "util/files.h"
#include "util/paths.h"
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

std::string fieldName(GIBaseInfo* field) {
  const char* name = g_base_info_get_name(field);
  return name ? name : "";
}

BaseInfo fieldType(GIBaseInfo* field) {
  return BaseInfo(reinterpret_cast<GIBaseInfo*>(g_field_info_get_type(reinterpret_cast<GIFieldInfo*>(field))));
}

GITypeInfo* asTypeInfo(const BaseInfo& type) { return reinterpret_cast<GITypeInfo*>(type.get()); }

template <class GetSize, class GetNFields, class GetField>
FieldLayout readLayout(const BaseInfo& info, GetSize getSize, GetNFields getNFields, GetField getField) {
  const std::int64_t size = static_cast<std::int64_t>(getSize(info.get()));
  const gint n = getNFields(info.get());
  std::map<std::string, FieldInfo> fields;
  for (gint i = 0; i < n; ++i) {
    const BaseInfo field(reinterpret_cast<GIBaseInfo*>(getField(info.get(), i)));
    const std::int64_t offset = g_field_info_get_offset(reinterpret_cast<GIFieldInfo*>(field.get()));
    const bool pointer = g_type_info_is_pointer(asTypeInfo(fieldType(field.get()))) == TRUE;
    // A later field of the same name replaces an earlier one.
    fields[fieldName(field.get())] = FieldInfo{offset, pointer};
  }
  return {size, std::move(fields)};
}

// The fields of a struct (or boxed type), union or object instance, in
// declaration order.
std::vector<BaseInfo> recordFields(GIBaseInfo* info) {
  const GIInfoType type = g_base_info_get_type(info);
  const auto count = [&]() -> gint {
    if (type == GI_INFO_TYPE_UNION) return g_union_info_get_n_fields(reinterpret_cast<GIUnionInfo*>(info));
    if (type == GI_INFO_TYPE_OBJECT) return g_object_info_get_n_fields(reinterpret_cast<GIObjectInfo*>(info));
    return g_struct_info_get_n_fields(reinterpret_cast<GIStructInfo*>(info));
  };
  const auto field = [&](gint i) -> GIFieldInfo* {
    if (type == GI_INFO_TYPE_UNION) return g_union_info_get_field(reinterpret_cast<GIUnionInfo*>(info), i);
    if (type == GI_INFO_TYPE_OBJECT) return g_object_info_get_field(reinterpret_cast<GIObjectInfo*>(info), i);
    return g_struct_info_get_field(reinterpret_cast<GIStructInfo*>(info), i);
  };
  const gint n = count();
  std::vector<BaseInfo> fields;
  for (gint i = 0; i < n; ++i) fields.emplace_back(reinterpret_cast<GIBaseInfo*>(field(i)));
  return fields;
}

RecordKey recordKey(GIBaseInfo* info) {
  const char* namespace_ = g_base_info_get_namespace(info);
  const char* name = g_base_info_get_name(info);
  return {namespace_ ? namespace_ : "", name ? name : ""};
}

// The record's shape, if the GIR gives it one.
const RecordCShape* recordCShape(GIBaseInfo* info, const RecordCShapes& shapes) {
  const auto it = shapes.find(recordKey(info));
  return it == shapes.end() ? nullptr : &it->second;
}

// The shape of a typelib field: the GIR's, or the plain one.
FieldCShape typelibFieldShape(GIBaseInfo* field, const RecordCShape* record) {
  if (!record) return {};
  const auto it = record->fields.find(fieldName(field));
  return it == record->fields.end() ? FieldCShape{} : it->second;
}

constexpr CTypeLayout kPointerLayout{8, 8};
constexpr CTypeLayout kCBoolLayout{1, 1};

CMember pointerMember() { return CMember{kPointerLayout, std::nullopt, 0}; }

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

// Whether the tag is an integer type of C (gboolean, gunichar and GType
// included), told by the tag alone: an 8-byte integer has a pointer's layout.
bool isIntegerTag(GITypeTag tag) {
  switch (tag) {
    case GI_TYPE_TAG_BOOLEAN:
    case GI_TYPE_TAG_INT8:
    case GI_TYPE_TAG_UINT8:
    case GI_TYPE_TAG_INT16:
    case GI_TYPE_TAG_UINT16:
    case GI_TYPE_TAG_INT32:
    case GI_TYPE_TAG_UINT32:
    case GI_TYPE_TAG_INT64:
    case GI_TYPE_TAG_UINT64:
    case GI_TYPE_TAG_UNICHAR:
    case GI_TYPE_TAG_GTYPE:
      return true;
    default:
      return false;
  }
}

// A scalar of the tag as a member; only integer types hold bit fields.
CMember scalarMember(GITypeTag tag) {
  const std::optional<CTypeLayout> layout = scalarLayout(tag);
  return CMember{layout, std::nullopt, layout && isIntegerTag(tag) ? layout->size * 8 : 0};
}

// Records nest by value only finitely, and not deeply, in C; a walk deeper
// than this comes from malformed introspection data.
constexpr std::size_t kMaxRecordDepth = 256;

std::string recordText(const RecordKey& key) { return key.first + "." + key.second; }

// Marks a record as being walked through for its lifetime. Ends the run when
// the record is already being walked (records that hold one another by
// value, which C cannot lay out) or the walk nests too deep.
class RecordWalk {
 public:
  RecordWalk(std::vector<RecordKey>& walking, RecordKey key) : walking_(walking) {
    const auto it = std::find(walking.begin(), walking.end(), key);
    if (it != walking.end()) {
      std::string cycle;
      for (auto r = it; r != walking.end(); ++r) cycle += recordText(*r) + " \u2192 ";
      util::fatal("Records hold one another by value, which C cannot lay out: " + cycle + recordText(key));
    }
    if (walking.size() >= kMaxRecordDepth) {
      util::fatal("Records hold one another by value more than " + std::to_string(kMaxRecordDepth) +
                  " deep, from " + recordText(walking.front()) + " to " + recordText(key));
    }
    walking.push_back(std::move(key));
  }
  ~RecordWalk() { walking_.pop_back(); }
  RecordWalk(const RecordWalk&) = delete;
  RecordWalk& operator=(const RecordWalk&) = delete;

 private:
  std::vector<RecordKey>& walking_;
};

const CRecordLayout& recordCLayout(GIBaseInfo* info, RecordCLayouts& layouts);

// The width C gives an enumeration or flags type: the GIR's, where its
// values need more than the typelib's four bytes.
CMember enumMember(GIBaseInfo* iface, const RecordCLayouts& layouts) {
  if (const auto it = layouts.enumBytes.find(recordKey(iface)); it != layouts.enumBytes.end())
    return CMember{CTypeLayout{it->second, it->second}, std::nullopt, it->second * 8};
  return scalarMember(g_enum_info_get_storage_type(reinterpret_cast<GIEnumInfo*>(iface)));
}

// A value of the interface type as a member: a struct or union, or an
// object's instance structure, by value, an enum by its width in C; a
// pointer for a pointer or a callback.
CMember interfaceMember(GIBaseInfo* iface, bool pointer, RecordCLayouts& layouts) {
  if (!iface) return CMember{};
  switch (g_base_info_get_type(iface)) {
    case GI_INFO_TYPE_CALLBACK:
      return pointerMember();
    case GI_INFO_TYPE_STRUCT:
    case GI_INFO_TYPE_BOXED:
    case GI_INFO_TYPE_UNION:
    case GI_INFO_TYPE_OBJECT:
      if (pointer) return pointerMember();
      return CMember{recordCLayout(iface, layouts).record, std::nullopt, 0};
    case GI_INFO_TYPE_ENUM:
    case GI_INFO_TYPE_FLAGS:
      if (pointer) return pointerMember();
      return enumMember(iface, layouts);
    default:
      if (pointer) return pointerMember();
      return CMember{};
  }
}

CMember basicMember(gir::BasicType t);

// A scalar (or each element of a fixed-size array) as the field's c:type
// declares it where the type has another: an integer of another width
// (only ever found where the type is an integer), or a C99 bool where the
// type has another scalar.
CMember cScalarMember(const CMember& typed, const FieldCShape& shape) {
  if (shape.cInteger) return basicMember(*shape.cInteger);
  if (shape.cBool && typed.maxBits > 0) return CMember{kCBoolLayout, std::nullopt, 1};
  return typed;
}

CMember basicMember(gir::BasicType t) {
  using B = gir::BasicType;
  switch (t) {
    case B::TCBool:
      return CMember{kCBoolLayout, std::nullopt, 1};
    case B::TFloat:
      return CMember{CTypeLayout{4, 4}, std::nullopt, 0};
    case B::TDouble:
      return CMember{CTypeLayout{8, 8}, std::nullopt, 0};
    case B::TUTF8:
    case B::TFileName:
    case B::TPtr:
      return pointerMember();
    default:
      break;
  }
  const std::int64_t width = gir::integerWidth(t);
  if (width == 0) return CMember{};
  return CMember{CTypeLayout{width, width}, std::nullopt, width * 8};
}

// A value of a GIR type as a member: a basic type, a fixed-size C array (of
// pointers when elementIsPointer), a named struct, union, enum or callback
// looked up in the typelibs, or any pointer; its scalars as `shape` says.
CMember girTypeMember(const gir::Type& type, bool pointer, bool elementIsPointer, const FieldCShape& shape,
                      RecordCLayouts& layouts) {
  if (const auto* a = type.as<gir::TCArray>()) {
    if (a->fixedSize <= 0) return pointer ? pointerMember() : CMember{};
    const CMember e = elementIsPointer ? pointerMember() : girTypeMember(*a->elementType, false, false, shape, layouts);
    if (!e.type) return CMember{};
    return CMember{cArrayLayout(*e.type, a->fixedSize), std::nullopt, 0};
  }
  if (pointer) return pointerMember();
  CMember m;
  if (const auto* b = type.as<gir::TBasicType>()) m = basicMember(b->type);
  if (const auto* i = type.as<gir::TInterface>()) {
    const BaseInfo iface(g_irepository_find_by_name(nullptr, i->name.namespace_.c_str(), i->name.name.c_str()));
    m = interfaceMember(iface.get(), false, layouts);
  }
  return cScalarMember(m, shape);
}

// A nested member as a member of its record, laid out from its GIR fields
// and its own nested members; of unknown layout when a field could not be
// read.
CMember nestedCMember(const gir::NestedMember& m, RecordCLayouts& layouts);

// The fields with the nested members at their places; `isField`, when given,
// tells which of the result are fields.
std::vector<CMember> withNested(const std::vector<CMember>& fields, const std::vector<gir::NestedMember>& nested,
                                RecordCLayouts& layouts, std::vector<bool>* isField = nullptr) {
  std::vector<CMember> members;
  const auto add = [&](CMember m, bool field) {
    members.push_back(std::move(m));
    if (isField) isField->push_back(field);
  };
  std::size_t next = 0;
  for (std::size_t i = 0; i <= fields.size(); ++i) {
    for (; next < nested.size() && (nested[next].at <= static_cast<std::int64_t>(i) || i == fields.size()); ++next)
      add(nestedCMember(nested[next], layouts), false);
    if (i < fields.size()) add(fields[i], true);
  }
  return members;
}

CMember nestedCMember(const gir::NestedMember& m, RecordCLayouts& layouts) {
  if (!m.complete) return CMember{};
  std::vector<CMember> members;
  for (std::size_t i = 0; i < m.fields.size(); ++i) {
    const gir::Field& f = m.fields[i];
    const FieldCShape shape = fieldCShape(f);
    CMember member = shape.cPointer       ? pointerMember()
                     : shape.unknownValue ? CMember{}
                                          : girTypeMember(f.fieldType, f.fieldIsPointer.value_or(false),
                                                          m.elementIsPointer[i], shape, layouts);
    member.bits = f.fieldBits;
    member.named = !f.fieldName.empty();
    members.push_back(member);
  }
  const std::vector<CMember> all = withNested(members, m.nested, layouts);
  return CMember{(m.isUnion ? cUnionLayout(all) : cStructLayout(all)).record, std::nullopt, 0};
}

// A value of the typelib type as a member, its scalars (or the array's
// elements) as `shape` says C declares them.
CMember typeMember(GITypeInfo* type, const FieldCShape& shape, RecordCLayouts& layouts) {
  const bool pointer = g_type_info_is_pointer(type) == TRUE;
  const GITypeTag tag = g_type_info_get_tag(type);
  if (tag == GI_TYPE_TAG_INTERFACE) {
    const BaseInfo iface(g_type_info_get_interface(type));
    return cScalarMember(interfaceMember(iface.get(), pointer, layouts), shape);
  }
  if (pointer) return pointerMember();
  if (tag == GI_TYPE_TAG_ARRAY) {
    const gint count = g_type_info_get_array_fixed_size(type);
    if (g_type_info_get_array_type(type) != GI_ARRAY_TYPE_C || count <= 0) return CMember{};
    const BaseInfo element(reinterpret_cast<GIBaseInfo*>(g_type_info_get_param_type(type, 0)));
    if (!element) return CMember{};
    const CMember e = typeMember(reinterpret_cast<GITypeInfo*>(element.get()), shape, layouts);
    if (!e.type) return CMember{};
    return CMember{cArrayLayout(*e.type, count), std::nullopt, 0};
  }
  return cScalarMember(scalarMember(tag), shape);
}

// Whether the typelib lays a value of the type out at a pointer's size and
// alignment, whatever its c:type says (an 8-byte scalar counts: its layout
// is the same).
bool typelibLaysOutPointer(GITypeInfo* type) {
  if (g_type_info_is_pointer(type) == TRUE) return true;
  const GITypeTag tag = g_type_info_get_tag(type);
  if (tag == GI_TYPE_TAG_INTERFACE) {
    const BaseInfo iface(g_type_info_get_interface(type));
    return iface && g_base_info_get_type(iface.get()) == GI_INFO_TYPE_CALLBACK;
  }
  return scalarLayout(tag) == kPointerLayout;
}

// Whether the typelib holds the value C holds by value: that very type, not
// through a pointer.
bool typelibHoldsByValue(GITypeInfo* t, const RecordKey& held) {
  if (g_type_info_is_pointer(t) == TRUE || g_type_info_get_tag(t) != GI_TYPE_TAG_INTERFACE) return false;
  const BaseInfo iface(g_type_info_get_interface(t));
  return iface && recordKey(iface.get()) == held;
}

// The type C holds by value, as a member.
CMember heldValueMember(const RecordKey& held, RecordCLayouts& layouts) {
  const BaseInfo iface(g_irepository_find_by_name(nullptr, held.first.c_str(), held.second.c_str()));
  return interfaceMember(iface.get(), false, layouts);
}

// The members are the typelib's fields, with the GIR's nested members, which
// the typelib leaves out, at their places; one offset per typelib field.
const CRecordLayout& recordCLayout(GIBaseInfo* info, RecordCLayouts& layouts) {
  RecordKey key = recordKey(info);
  if (const auto it = layouts.layouts.find(key); it != layouts.layouts.end()) return it->second;
  const RecordWalk walk(layouts.walking, key);
  const RecordCShape* own = recordCShape(info, layouts.shapes);
  std::vector<CMember> members;
  for (const auto& field : recordFields(info)) {
    const FieldCShape shape = typelibFieldShape(field.get(), own);
    const BaseInfo type = fieldType(field.get());
    CMember member = shape.cPointer       ? pointerMember()
                     : shape.cValue       ? heldValueMember(*shape.cValue, layouts)
                     : shape.unknownValue ? CMember{}
                                          : typeMember(asTypeInfo(type), shape, layouts);
    // An object's fields have no GIR shape here; their bit widths are the
    // typelib's (0 for a field that is no bit field).
    const gint typelibBits = g_field_info_get_size(reinterpret_cast<GIFieldInfo*>(field.get()));
    member.bits = shape.bits ? shape.bits : typelibBits > 0 ? std::optional<std::int64_t>(typelibBits) : std::nullopt;
    member.named = !fieldName(field.get()).empty();
    members.push_back(member);
  }
  std::vector<bool> isField;
  const std::vector<CMember> all =
      withNested(members, own ? own->nested : std::vector<gir::NestedMember>{}, layouts, &isField);
  CRecordLayout c = g_base_info_get_type(info) == GI_INFO_TYPE_UNION ? cUnionLayout(all) : cStructLayout(all);
  c.offsets.resize(all.size(), std::nullopt);
  CRecordLayout layout{{}, c.record};
  for (std::size_t i = 0; i < all.size(); ++i)
    if (isField[i]) layout.offsets.push_back(c.offsets[i]);
  return layouts.layouts.emplace(std::move(key), std::move(layout)).first->second;
}

// The typelib keeps field offsets in 16 bits.
constexpr std::int64_t kMaxTypelibOffset = 0xFFFF;

std::int64_t typelibSize(GIBaseInfo* info) {
  if (g_base_info_get_type(info) == GI_INFO_TYPE_UNION)
    return static_cast<std::int64_t>(g_union_info_get_size(reinterpret_cast<GIUnionInfo*>(info)));
  return static_cast<std::int64_t>(g_struct_info_get_size(reinterpret_cast<GIStructInfo*>(info)));
}

bool needsCLayout(GIBaseInfo* info, RecordCLayouts& layouts);

// Whether a value of the type holds, itself or in a fixed-size C array,
// what the typelib lays out otherwise than C: a record that needs its C
// layout, a record whose GIR gives it no fields (the typelib makes it 0
// bytes; C's size is unknown), or an enumeration wider than the typelib's
// four bytes.
bool holdsCLayoutValue(GITypeInfo* t, RecordCLayouts& layouts) {
  if (g_type_info_is_pointer(t) == TRUE) return false;
  const GITypeTag tag = g_type_info_get_tag(t);
  if (tag == GI_TYPE_TAG_ARRAY) {
    if (g_type_info_get_array_type(t) != GI_ARRAY_TYPE_C || g_type_info_get_array_fixed_size(t) <= 0) return false;
    const BaseInfo element(reinterpret_cast<GIBaseInfo*>(g_type_info_get_param_type(t, 0)));
    return element && holdsCLayoutValue(asTypeInfo(element), layouts);
  }
  if (tag != GI_TYPE_TAG_INTERFACE) return false;
  const BaseInfo iface(g_type_info_get_interface(t));
  if (!iface) return false;
  switch (g_base_info_get_type(iface.get())) {
    case GI_INFO_TYPE_STRUCT:
    case GI_INFO_TYPE_BOXED:
    case GI_INFO_TYPE_UNION:
      return recordFields(iface.get()).empty() || needsCLayout(iface.get(), layouts);
    case GI_INFO_TYPE_ENUM:
    case GI_INFO_TYPE_FLAGS:
      return layouts.enumBytes.contains(recordKey(iface.get()));
    default:
      return false;
  }
}


// Whether the record's C layout may differ from the typelib's (see
// girStructBitFieldLayout).
bool needsCLayout(GIBaseInfo* info, RecordCLayouts& layouts) {
  RecordKey key = recordKey(info);
  if (const auto it = layouts.needsCLayout.find(key); it != layouts.needsCLayout.end()) return it->second;
  const RecordWalk walk(layouts.walking, key);
  const RecordCShape* own = recordCShape(info, layouts.shapes);
  bool needs = typelibSize(info) > kMaxTypelibOffset || (own && !own->nested.empty());
  for (const auto& field : recordFields(info)) {
    if (needs) break;
    const FieldCShape shape = typelibFieldShape(field.get(), own);
    const BaseInfo type = fieldType(field.get());
    needs = shape.bits || shape.cBool || (shape.cPointer && !typelibLaysOutPointer(asTypeInfo(type))) ||
            (shape.cValue && !typelibHoldsByValue(asTypeInfo(type), *shape.cValue)) ||
            shape.unknownValue || shape.cInteger ||
            holdsCLayoutValue(asTypeInfo(type), layouts);
  }
  layouts.needsCLayout.emplace(std::move(key), needs);
  return needs;
}

std::optional<BitFieldLayout> bitFieldLayout(const BaseInfo& info, RecordCLayouts& layouts) {
  if (!needsCLayout(info.get(), layouts)) return std::nullopt;
  const std::vector<BaseInfo> fields = recordFields(info.get());
  const CRecordLayout& c = recordCLayout(info.get(), layouts);
  BitFieldLayout result;
  if (c.record) result.size = c.record->size;
  for (std::size_t i = 0; i < fields.size(); ++i) result.offsets[fieldName(fields[i].get())] = c.offsets[i];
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

// The path that is not a regular file among the candidates for a file that
// loading is about to open, if the first candidate there is one: opening a
// FIFO waits for a writer, for ever, and a directory or device is no typelib
// or library. Candidates not there are passed over, as the opener does.
std::optional<std::string> notRegularFirst(const std::vector<std::string>& candidates) {
  for (const std::string& path : candidates) {
    switch (util::fileKind(path)) {
      case util::FileKind::Missing:
        continue;
      case util::FileKind::Regular:
        return std::nullopt;
      case util::FileKind::Other:
        return path;
    }
  }
  return std::nullopt;
}

std::string notRegularText(const std::string& path) { return util::quoteString(path) + " is not a regular file."; }

// The name that GModule (g_module_open) gives the loader for a library name:
// the name when it is a regular file, else the name with ".so" when that is
// one; otherwise the name, with ".so" added when its last component has no
// dot.
std::string gmoduleFileName(const std::string& library) {
  if (util::fileKind(library) == util::FileKind::Regular) return library;
  const std::string withSuffix = library + ".so";
  if (!library.ends_with(".so") && util::fileKind(withSuffix) == util::FileKind::Regular) return withSuffix;
  const std::string_view last = std::string_view(library).substr(library.rfind('/') + 1);
  return last.find('.') == std::string_view::npos ? withSuffix : library;
}

// The directories in which the loader looks for a library name without "/"
// that GModule opens, in the loader's order as it reports them for GModule's
// own library, the caller: its RPATH, LD_LIBRARY_PATH, its RUNPATH, the
// system directories. (The loader's cache, consulted before the system
// directories, and their CPU-specific subdirectories are left out.)
std::vector<std::string> librarySearchPath() {
  Dl_info caller{};
  if (dladdr(reinterpret_cast<void*>(&g_module_open), &caller) == 0 || !caller.dli_fname) return {};
  // Loaded under this very name: the loader opens no file for it.
  void* handle = dlopen(caller.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) return {};
  std::vector<std::string> directories;
  Dl_serinfo size{};
  if (dlinfo(handle, RTLD_DI_SERINFOSIZE, &size) == 0) {
    std::vector<std::max_align_t> buffer(size.dls_size / sizeof(std::max_align_t) + 1);
    auto* info = reinterpret_cast<Dl_serinfo*>(buffer.data());
    *info = size;
    if (dlinfo(handle, RTLD_DI_SERINFO, info) == 0)
      for (unsigned i = 0; i < info->dls_cnt; ++i) directories.emplace_back(info->dls_serpath[i].dls_name);
  }
  dlclose(handle);
  return directories;
}

// The files that opening the library through GModule may open, in order.
std::vector<std::string> libraryCandidates(const std::string& library) {
  const std::string name = gmoduleFileName(library);
  if (name.find('/') != std::string::npos) return {name};
  std::vector<std::string> candidates;
  for (const std::string& directory : librarySearchPath()) candidates.push_back(util::joinPath(directory, name));
  return candidates;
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
    const auto fail = [&](const std::string& reason) {
      util::fatal("Could not load the shared library " + util::quoteString(library) + " of the typelib " +
                  util::quoteString(namespace_ + "-" + version) + ": " + reason);
    };
    if (const auto path = notRegularFirst(libraryCandidates(library))) fail(notRegularText(*path));
    if (g_module_open(library.c_str(), G_MODULE_BIND_LAZY)) continue;  // never closed
    const char* error = g_module_error();
    const std::string reason = error ? error : "";
    if (isOutOfAddressSpace(reason)) throw std::bad_alloc();
    fail(reason);
  }
}

// The files that requiring the namespace may map, in the repository's order
// of search.
std::vector<std::string> typelibCandidates(const std::string& namespace_, const std::string& version) {
  const std::string name = namespace_ + "-" + version + ".typelib";
  std::vector<std::string> candidates;
  for (const GSList* d = g_irepository_get_search_path(); d; d = d->next)
    candidates.push_back(util::joinPath(static_cast<const char*>(d->data), name));
  return candidates;
}

// A typelib file that is there among the candidates: the first regular
// file that opens, or failing that the first that does not, with the
// reason (errno); none when no candidate is a regular file.
struct PresentTypelib {
  std::string path;
  int openError = 0;
};

std::optional<PresentTypelib> presentTypelib(const std::vector<std::string>& candidates) {
  std::optional<PresentTypelib> unopened;
  for (const std::string& path : candidates) {
    if (util::fileKind(path) != util::FileKind::Regular) continue;
    const util::Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.valid()) return PresentTypelib{path, 0};
    if (!unopened) unopened = PresentTypelib{path, errno};
  }
  return unopened;
}

// The namespace, among those given, that the repository's "not found"
// message names: the requested one or one whose typelib it maps along with
// it.
std::optional<std::pair<std::string, std::string>> namespaceNotFound(
    const std::string& message, const std::vector<std::pair<std::string, std::string>>& namespaces) {
  for (const auto& [n, v] : namespaces) {
    if (message == "Typelib file for namespace '" + n + "', version '" + v + "' not found") return std::pair{n, v};
  }
  return std::nullopt;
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

void girCheckTypelibFile(const std::string& namespace_, const std::string& version) {
  // A registered namespace is not looked up again.
  if (g_irepository_is_registered(nullptr, namespace_.c_str(), nullptr)) return;
  if (const auto path = notRegularFirst(typelibCandidates(namespace_, version))) {
    util::fatal("Could not load typelib for " + util::quoteString(namespace_) + " version " +
                util::quoteString(version) + ": " + notRegularText(*path));
  }
}

Typelib girRequire(const std::string& namespace_, const std::string& version,
                   const std::vector<std::pair<std::string, std::string>>& dependencies) {
  girCheckTypelibFile(namespace_, version);
  GError* error = nullptr;
  GITypelib* typelib =
      g_irepository_require(nullptr, namespace_.c_str(), version.c_str(), static_cast<GIRepositoryLoadFlags>(0), &error);
  if (error) {
    // The repository reports a typelib file that it cannot open or map as
    // not found, and goes on to the next directory. The one it names, this
    // namespace's or a dependency's mapped along with it, is decided from
    // whether its file is there: one that opens could not be mapped, which
    // under a limit on the address space is for want of room (mapping it
    // again here might fit where the repository's did not).
    if (error->domain == G_IREPOSITORY_ERROR && error->code == G_IREPOSITORY_ERROR_TYPELIB_NOT_FOUND) {
      std::vector<std::pair<std::string, std::string>> namespaces = {{namespace_, version}};
      namespaces.insert(namespaces.end(), dependencies.begin(), dependencies.end());
      const auto named = namespaceNotFound(error->message ? error->message : "", namespaces);
      const auto present = named ? presentTypelib(typelibCandidates(named->first, named->second)) : std::nullopt;
      if (present) {
        g_error_free(error);
        if (present->openError == 0) throw std::bad_alloc();
        util::fatal("Could not load typelib for " + util::quoteString(named->first) + " version " +
                    util::quoteString(named->second) + ": " + util::quoteString(present->path) +
                    " cannot be opened: " + std::strerror(present->openError));
      }
    }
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

FieldCShape fieldCShape(const gir::Field& field) {
  FieldCShape shape;
  shape.bits = field.fieldBits;
  // The scalar C holds by value and its c:type: the field's, or the
  // elements' of a fixed-size array (an array held through a pointer is a
  // pointer, whatever its elements).
  const gir::Type* scalar = &field.fieldType;
  std::optional<gir::CTypeText> scalarCType;
  if (const auto* a = field.fieldType.as<gir::TCArray>()) {
    scalar = &*a->elementType;
    if (a->fixedSize > 0) scalarCType = gir::arrayFieldElementCType(field);
  } else if (field.fieldCType) {
    scalarCType = gir::splitCType(*field.fieldCType);
  }
  if (const auto& c = scalarCType) {
    shape.cBool = gir::isBoolName(c->base) && c->stars == 0;
    const auto* b = scalar->as<gir::TBasicType>();
    const auto cInteger = gir::cIntegerType(c->base);
    if (b && cInteger && c->stars == 0 && c->arrays == 0 && gir::integerWidth(b->type) != 0 &&
        gir::integerWidth(*cInteger) != gir::integerWidth(b->type))
      shape.cInteger = cInteger;
  }
  // The c:type of a fixed-size array field names its elements.
  shape.cPointer = field.fieldIsPointer.value_or(false) && !field.fieldType.is<gir::TCArray>();
  // An array without a c:type of its own is a C array declarator; without a
  // fixed size, the scanner could not read its size.
  if (const auto* a = field.fieldType.as<gir::TCArray>()) shape.unknownValue = a->fixedSize <= 0 && !field.fieldCType;
  // A gpointer whose c:type names a loaded type by value has taken that type
  // (see load/c_type_values.h); one that still names a type without a star
  // names one that no GIR declares.
  if (field.fieldType == gir::basic(gir::BasicType::TPtr) && field.fieldCType) {
    const gir::CTypeText c = gir::splitCType(*field.fieldCType);
    shape.unknownValue = c.stars == 0 && c.arrays == 0 && c.base != "gpointer" && c.base != "gconstpointer";
  }
  return shape;
}

std::optional<BitFieldLayout> girStructBitFieldLayout(const std::string& namespace_, const std::string& name,
                                                      RecordCLayouts& layouts) {
  const BaseInfo info = findBaseInfo(namespace_, name);
  expectKind(info.get(), {GI_INFO_TYPE_STRUCT, GI_INFO_TYPE_BOXED}, "a struct", namespace_, name);
  return bitFieldLayout(info, layouts);
}

std::optional<BitFieldLayout> girUnionBitFieldLayout(const std::string& namespace_, const std::string& name,
                                                     RecordCLayouts& layouts) {
  const BaseInfo info = findBaseInfo(namespace_, name);
  expectKind(info.get(), {GI_INFO_TYPE_UNION}, "a union", namespace_, name);
  return bitFieldLayout(info, layouts);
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
