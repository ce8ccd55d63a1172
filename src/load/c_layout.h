// The C layout of structs and unions on x86_64 (System V ABI), bit fields
// included, as the C compiler lays them out.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace corvane::load {

// The size and alignment in bytes of a C type.
struct CTypeLayout {
  std::int64_t size;
  std::int64_t alignment;

  bool operator==(const CTypeLayout&) const = default;
};

// One member in declaration order: its type's layout (absent when unknown)
// and, for a bit field, its width in bits.
struct CMember {
  std::optional<CTypeLayout> type;
  std::optional<std::int64_t> bits;
  // The widest bit field C accepts of the member's type: its width in bits
  // for an integer or enumeration type, 1 for C99's bool, 0 for any other.
  std::int64_t maxBits = 0;
  // C accepts a zero-width bit field only without a name.
  bool named = true;
};

// The byte offset of each member (for a bit field, of the byte holding its
// first bit), absent from the first member whose layout is unknown on; the
// record's layout, absent when any member's is unknown.
struct CRecordLayout {
  std::vector<std::optional<std::int64_t>> offsets;
  std::optional<CTypeLayout> record;
};

// A bit field goes at the current bit position unless it would cross a
// boundary of its type's alignment unit, in which case it starts the next
// unit; a zero-width one only aligns the position to its type. Every other
// member counts towards the record's alignment. A member's layout is unknown
// when its type's is, when it is a bit field that C refuses (a negative
// width, one wider than its type, a zero-width named one, one on a type that
// holds no bit field), or when its offset or the record's size does not fit
// in 64 bits.
CRecordLayout cStructLayout(const std::vector<CMember>& members);
// Every member at offset 0; the size is the largest member's, rounded up to
// the alignment.
CRecordLayout cUnionLayout(const std::vector<CMember>& members);

// The layout of a fixed-size array of the element; absent when its size does
// not fit.
std::optional<CTypeLayout> cArrayLayout(const CTypeLayout& element, std::int64_t count);

}  // namespace corvane::load
