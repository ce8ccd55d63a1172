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
};

// The byte offset of each member (for a bit field, of the byte holding its
// first bit), absent from the first member whose type layout is unknown on;
// the record's layout, absent when any member's is unknown.
struct CRecordLayout {
  std::vector<std::optional<std::int64_t>> offsets;
  std::optional<CTypeLayout> record;
};

// A bit field goes at the current bit position unless it would cross a
// boundary of its type's alignment unit, in which case it starts the next
// unit; a zero-width one only aligns the position to its type. Every other
// member counts towards the record's alignment.
CRecordLayout cStructLayout(const std::vector<CMember>& members);
// Every member at offset 0; the size is the largest member's, rounded up to
// the alignment.
CRecordLayout cUnionLayout(const std::vector<CMember>& members);

}  // namespace corvane::load
