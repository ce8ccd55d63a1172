// The C layout rules, checked against what gcc gives for the same
// declarations on x86_64.
#include "load/c_layout.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace corvane::load;

namespace {

using Offsets = std::vector<std::optional<std::int64_t>>;

const CTypeLayout u8{1, 1}, u16{2, 2}, u32{4, 4}, u64{8, 8};

CMember plain(CTypeLayout t) { return CMember{t, std::nullopt}; }
CMember bits(CTypeLayout t, std::int64_t n) { return CMember{t, n}; }
const CMember unknown{std::nullopt, std::nullopt};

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
        // the tail of GdkEventKey: guint16 hardware_keycode; guint8 group; guint is_modifier:1; after a pointer
        LayoutCase{"BitFieldInTheByteAfterPlainFields", false,
                   {plain(u64), plain(u16), plain(u8), bits(u32, 1)}, {0, 8, 10, 11}, CTypeLayout{16, 8}},
        // struct { unsigned char a:3; unsigned int :0; unsigned char b; }
        LayoutCase{"ZeroWidthAlignsButLeavesTheAlignmentAlone", false, {bits(u8, 3), bits(u32, 0), plain(u8)},
                   {0, 4, 4}, CTypeLayout{5, 1}},
        LayoutCase{"UnknownMemberHidesTheRest", false, {plain(u32), bits(u32, 1), unknown, plain(u8)},
                   {0, 4, std::nullopt, std::nullopt}, std::nullopt},
        // union { guint8 a:3; guint64 b; } and union { guint32 a:17; }
        LayoutCase{"UnionOfABitFieldAndAWideMember", true, {bits(u8, 3), plain(u64)}, {0, 0}, CTypeLayout{8, 8}},
        LayoutCase{"UnionTakesItsBitFieldsTypeAlignment", true, {bits(u32, 17)}, {0}, CTypeLayout{4, 4}},
        LayoutCase{"UnionWithAnUnknownMember", true, {plain(u8), unknown}, {0, std::nullopt}, std::nullopt}));

}  // namespace
