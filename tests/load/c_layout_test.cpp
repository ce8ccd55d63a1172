// The C layout rules, checked against what gcc gives for the same
// declarations on x86_64.
#include "load/c_layout.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

using namespace corvane::load;

namespace {

using Offsets = std::vector<std::optional<std::int64_t>>;

const CTypeLayout u8{1, 1}, u16{2, 2}, u32{4, 4}, u64{8, 8};

CMember plain(CTypeLayout t) { return CMember{t, std::nullopt}; }
// A bit field of an integer type.
CMember bits(CTypeLayout t, std::int64_t n) { return CMember{t, n, t.size * 8}; }
CMember unnamedBits(CTypeLayout t, std::int64_t n) { return CMember{t, n, t.size * 8, false}; }
const CMember unknown{std::nullopt, std::nullopt};
const std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

struct LayoutCase {
  const char* name;
  bool isUnion;
  std::vector<CMember> members;
  Offsets offsets;
  std::optional<CTypeLayout> record;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class CLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(CLayout, MatchesTheCompiler) {
  const LayoutCase& c = GetParam();
  const CRecordLayout layout = c.isUnion ? cUnionLayout(c.members) : cStructLayout(c.members);
  EXPECT_EQ(layout.offsets, c.offsets);
  EXPECT_EQ(layout.record, c.record);
}

INSTANTIATE_TEST_SUITE_P(
    Layout, CLayout,
    ::testing::Values(
        // struct { guint julian_days:32, julian:1, dmy:1, day:6, month:4, year:16; } (GDate)
        LayoutCase{"BitFieldsShareTheirUnit", false,
                   {bits(u32, 32), bits(u32, 1), bits(u32, 1), bits(u32, 6), bits(u32, 4), bits(u32, 16)},
                   {0, 4, 4, 4, 5, 5}, CTypeLayout{8, 4}},
        // struct { guint8 a; guint32 b:30; guint32 c:4; }
        LayoutCase{"ABitFieldThatWouldStraddleStartsTheNextUnit", false,
                   {plain(u8), bits(u32, 30), bits(u32, 4)}, {0, 4, 8}, CTypeLayout{12, 4}},
        // struct { guint16 a; guint64 b:60; guint8 c; }
        LayoutCase{"WideBitFieldThenAPlainField", false, {plain(u16), bits(u64, 60), plain(u8)}, {0, 8, 16},
                   CTypeLayout{24, 8}},
        // struct { guint64 lo:3; guint64 hi:40; gint after; }, struct {
        // gulong flag:1; gpointer p; } and struct { guint32 a:20; guint64
        // b:50; guint8 c; }: a 64-bit bit field shares the 8-byte unit it
        // fits in, and starts the next one where it would cross it.
        LayoutCase{"BitFieldsOfA64BitTypeShareTheirUnit", false, {bits(u64, 3), bits(u64, 40), plain(u32)},
                   {0, 0, 8}, CTypeLayout{16, 8}},
        LayoutCase{"A64BitFlagThenAPointer", false, {bits(u64, 1), plain(u64)}, {0, 8}, CTypeLayout{16, 8}},
        LayoutCase{"A64BitBitFieldThatWouldStraddleStartsTheNextUnit", false,
                   {bits(u32, 20), bits(u64, 50), plain(u8)}, {0, 8, 15}, CTypeLayout{16, 8}},
        // the tail of GdkEventKey: guint16 hardware_keycode; guint8 group; guint is_modifier:1; after a pointer
        LayoutCase{"BitFieldInTheByteAfterPlainFields", false,
                   {plain(u64), plain(u16), plain(u8), bits(u32, 1)}, {0, 8, 10, 11}, CTypeLayout{16, 8}},
        // struct { unsigned char a:3; unsigned int :0; unsigned char b; }
        LayoutCase{"ZeroWidthAlignsButLeavesTheAlignmentAlone", false,
                   {bits(u8, 3), unnamedBits(u32, 0), plain(u8)}, {0, 4, 4}, CTypeLayout{5, 1}},
        // Bit fields gcc refuses: a named one of width 0, a negative width,
        // one wider than its type, one on a double or a pointer.
        LayoutCase{"NamedZeroWidthIsRefused", false, {plain(u32), bits(u32, 0), plain(u8)},
                   {0, std::nullopt, std::nullopt}, std::nullopt},
        LayoutCase{"NegativeWidthIsRefused", false, {plain(u32), bits(u32, -3), plain(u8)},
                   {0, std::nullopt, std::nullopt}, std::nullopt},
        LayoutCase{"WidthBeyondItsTypeIsRefused", false, {plain(u32), bits(u32, 33), plain(u8)},
                   {0, std::nullopt, std::nullopt}, std::nullopt},
        LayoutCase{"HugeWidthIsRefused", false, {bits(u64, kMax), plain(u8)}, {std::nullopt, std::nullopt},
                   std::nullopt},
        LayoutCase{"BitFieldOnANonIntegerTypeIsRefused", false, {CMember{u64, 3, 0}, plain(u8)},
                   {std::nullopt, std::nullopt}, std::nullopt},
        LayoutCase{"UnionBitFieldWiderThanItsTypeIsRefused", true, {plain(u8), bits(u8, 9)}, {0, std::nullopt},
                   std::nullopt},
        // struct { guint8 big[2^60 - 1]; guint8 after; guint8 last; }: the
        // end of `after` is bit 2^63; a member of 2^61 bytes ends past it.
        LayoutCase{"OffsetPastTheRangeIsUnknown", false,
                   {plain(CTypeLayout{(std::int64_t{1} << 60) - 1, 1}), plain(u8), plain(u8)},
                   {0, std::nullopt, std::nullopt}, std::nullopt},
        LayoutCase{"SizePastTheRangeIsUnknown", true, {plain(u8), plain(CTypeLayout{std::int64_t{1} << 61, 1})},
                   {0, 0}, CTypeLayout{std::int64_t{1} << 61, 1}},
        LayoutCase{"UnknownMemberHidesTheRest", false, {plain(u32), bits(u32, 1), unknown, plain(u8)},
                   {0, 4, std::nullopt, std::nullopt}, std::nullopt},
        // union { guint8 a:3; guint64 b; }, union { guint32 a:17; } and
        // union { guint a:3; guint b:5; }
        LayoutCase{"UnionOfABitFieldAndAWideMember", true, {bits(u8, 3), plain(u64)}, {0, 0}, CTypeLayout{8, 8}},
        LayoutCase{"UnionTakesItsBitFieldsTypeAlignment", true, {bits(u32, 17)}, {0}, CTypeLayout{4, 4}},
        LayoutCase{"UnionOfNarrowBitFields", true, {bits(u32, 3), bits(u32, 5)}, {0, 0}, CTypeLayout{4, 4}},
        LayoutCase{"UnionWithAnUnknownMember", true, {plain(u8), unknown}, {0, std::nullopt}, std::nullopt}));

TEST(CArrayLayout, SizesThatDoNotFitAreUnknown) {
  EXPECT_EQ(cArrayLayout(CTypeLayout{16, 8}, 3), (CTypeLayout{48, 8}));
  EXPECT_EQ(cArrayLayout(CTypeLayout{65535, 8}, std::int64_t{1} << 49), std::nullopt);
}

}  // namespace
