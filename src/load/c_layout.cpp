#include "load/c_layout.h"

#include <algorithm>

namespace corvane::load {
namespace {

std::int64_t roundUp(std::int64_t value, std::int64_t multiple) {
  return (value + multiple - 1) / multiple * multiple;
}

bool hasKnownLayout(const CMember& m) { return m.type && m.type->size > 0 && m.type->alignment > 0; }

// Gives each member, in order, the offset `place` returns for it; false, with
// the offsets from there on absent, at the first member of unknown layout.
template <class Place>
bool placeMembers(const std::vector<CMember>& members, CRecordLayout& layout, Place place) {
  for (const CMember& m : members) {
    if (!hasKnownLayout(m)) {
      layout.offsets.resize(members.size(), std::nullopt);
      return false;
    }
    layout.offsets.push_back(place(m));
  }
  return true;
}

}  // namespace

CRecordLayout cStructLayout(const std::vector<CMember>& members) {
  CRecordLayout layout;
  std::int64_t bit = 0;
  std::int64_t alignment = 1;
  const bool known = placeMembers(members, layout, [&](const CMember& m) {
    const std::int64_t unit = m.type->alignment * 8;
    // A zero-width bit field is unnamed in C and leaves the alignment alone.
    if (!m.bits || *m.bits > 0) alignment = std::max(alignment, m.type->alignment);
    if (!m.bits) {
      bit = roundUp(bit, unit);
      const std::int64_t offset = bit / 8;
      bit += m.type->size * 8;
      return offset;
    }
    if (*m.bits <= 0) {
      bit = roundUp(bit, unit);
      return bit / 8;
    }
    if (bit / unit != (bit + *m.bits - 1) / unit) bit = roundUp(bit, unit);
    const std::int64_t offset = bit / 8;
    bit += *m.bits;
    return offset;
  });
  if (known) layout.record = CTypeLayout{roundUp(roundUp(bit, 8) / 8, alignment), alignment};
  return layout;
}

CRecordLayout cUnionLayout(const std::vector<CMember>& members) {
  CRecordLayout layout;
  std::int64_t size = 0;
  std::int64_t alignment = 1;
  const bool known = placeMembers(members, layout, [&](const CMember& m) {
    alignment = std::max(alignment, m.type->alignment);
    size = std::max(size, m.bits ? roundUp(std::max<std::int64_t>(*m.bits, 0), 8) / 8 : m.type->size);
    return std::int64_t{0};
  });
  if (known) layout.record = CTypeLayout{roundUp(size, alignment), alignment};
  return layout;
}

}  // namespace corvane::load
