#include "load/c_layout.h"

#include <algorithm>

namespace corvane::load {
namespace {

using Checked = std::optional<std::int64_t>;

Checked add(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  if (__builtin_add_overflow(a, b, &r)) return std::nullopt;
  return r;
}

Checked mul(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  if (__builtin_mul_overflow(a, b, &r)) return std::nullopt;
  return r;
}

// `value` rounded up to a multiple of `multiple` (> 0).
Checked roundUp(std::int64_t value, std::int64_t multiple) {
  const std::int64_t rest = value % multiple;
  return rest == 0 ? Checked(value) : add(value, multiple - rest);
}

bool hasKnownLayout(const CMember& m) { return m.type && m.type->size > 0 && m.type->alignment > 0; }

// Whether C lays the bit field out: a width it accepts on a type that holds
// bit fields.
bool isValidBitField(const CMember& m) {
  return *m.bits >= 0 && *m.bits <= m.maxBits && (*m.bits > 0 || !m.named);
}

// Gives each member, in order, the offset `place` returns for it; false, with
// the offsets from there on absent, at the first member of unknown layout or
// that `place` cannot place.
template <class Place>
bool placeMembers(const std::vector<CMember>& members, CRecordLayout& layout, Place place) {
  for (const CMember& m : members) {
    const Checked offset = hasKnownLayout(m) && (!m.bits || isValidBitField(m)) ? place(m) : std::nullopt;
    if (!offset) {
      layout.offsets.resize(members.size(), std::nullopt);
      return false;
    }
    layout.offsets.push_back(offset);
  }
  return true;
}

// The record's layout from its end in bytes and its alignment.
std::optional<CTypeLayout> recordLayout(std::int64_t end, std::int64_t alignment) {
  const Checked size = roundUp(end, alignment);
  if (!size) return std::nullopt;
  return CTypeLayout{*size, alignment};
}

}  // namespace

CRecordLayout cStructLayout(const std::vector<CMember>& members) {
  CRecordLayout layout;
  // Bit positions; every step is checked, so that a position past 2^63 bits
  // makes the layout unknown instead of wrapping.
  std::int64_t bit = 0;
  std::int64_t alignment = 1;
  const bool known = placeMembers(members, layout, [&](const CMember& m) -> Checked {
    const Checked unit = mul(m.type->alignment, 8);
    if (!unit) return std::nullopt;
    // A zero-width bit field is unnamed in C and leaves the alignment alone.
    if (!m.bits || *m.bits > 0) alignment = std::max(alignment, m.type->alignment);
    if (!m.bits || *m.bits == 0) {
      const Checked start = roundUp(bit, *unit);
      const Checked width = m.bits ? Checked(0) : mul(m.type->size, 8);
      const Checked end = start && width ? add(*start, *width) : std::nullopt;
      if (!end) return std::nullopt;
      bit = *end;
      return *start / 8;
    }
    const Checked last = add(bit, *m.bits - 1);
    if (!last) return std::nullopt;
    if (bit / *unit != *last / *unit) {
      const Checked start = roundUp(bit, *unit);
      if (!start) return std::nullopt;
      bit = *start;
    }
    const Checked end = add(bit, *m.bits);
    if (!end) return std::nullopt;
    const std::int64_t offset = bit / 8;
    bit = *end;
    return offset;
  });
  if (!known) return layout;
  const Checked bytes = roundUp(bit, 8);
  if (bytes) layout.record = recordLayout(*bytes / 8, alignment);
  return layout;
}

CRecordLayout cUnionLayout(const std::vector<CMember>& members) {
  CRecordLayout layout;
  std::int64_t size = 0;
  std::int64_t alignment = 1;
  const bool known = placeMembers(members, layout, [&](const CMember& m) -> Checked {
    alignment = std::max(alignment, m.type->alignment);
    size = std::max(size, m.bits ? (*m.bits + 7) / 8 : m.type->size);
    return 0;
  });
  if (known) layout.record = recordLayout(size, alignment);
  return layout;
}

std::optional<CTypeLayout> cArrayLayout(const CTypeLayout& element, std::int64_t count) {
  const Checked size = mul(element.size, count);
  if (!size) return std::nullopt;
  return CTypeLayout{*size, element.alignment};
}

}  // namespace corvane::load
