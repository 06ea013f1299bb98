/*
 * Feeds cursor-movement sequences to a terminal and checks where the cursor ends up. A table
 * drives the position checks: each entry runs on its own 80x24 terminal, so margins and origin
 * mode set by one entry cannot reach the next. Two separate tests cover what a position cannot
 * show, namely the pending-wrap flag and the cursor shape.
 */
#include <gtest/gtest.h>

#include <string>

#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

// The bytes count rows and columns from one, x and y from zero: "\x1b[3;5f" is expected at x 4, y
// 2.
struct MotionCase {
  const char* name;
  std::string bytes;
  std::size_t x;
  VisibleRowIndex y;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const MotionCase& c, std::ostream* os) { *os << c.name; }

// 80x24; margins, where set, are rows 5..10 and columns 3..20 (zero-based).
constexpr const char* kMargins = "\x1b[?69h\x1b[6;10r\x1b[4;20s";

class CursorMotion : public ::testing::TestWithParam<MotionCase> {};

// The position is compared after all bytes are processed, so sequences that set up margins or a
// start position belong in the same string.
TEST_P(CursorMotion, LandsWhereExpected) {
  const MotionCase& c = GetParam();
  auto t = testing::make_terminal(80, 24);
  t.feed(c.bytes);
  EXPECT_EQ(t->cursor_pos().x, c.x) << c.name;
  EXPECT_EQ(t->cursor_pos().y, c.y) << c.name;
}

// Absolute and relative moves end differently at the right edge: on 80 columns a far CUP gives x
// 80, while a far CUF stops at 79. With kMargins the ends are exclusive, so the far corner in
// origin mode is x 19, y 9. The names become test names and must stay unique, with only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, CursorMotion,
    ::testing::Values(
        MotionCase{"cup_far_is_one_past_last_column", "\x1b[999;999H", 80, 23},
        MotionCase{"cuf_far_stops_at_last_column", "\x1b[999C", 79, 0},
        MotionCase{"cuu_above_top_margin_goes_to_row_0", "\x1b[5;10r\x1b[4;1H\x1b[9A", 0, 0},
        MotionCase{"cuu_inside_region_stops_at_top", "\x1b[5;10r\x1b[8;1H\x1b[9A", 0, 4},
        MotionCase{"cud_inside_region_stops_at_bottom", "\x1b[5;10r\x1b[6;1H\x1b[99B", 0, 9},
        MotionCase{"cud_below_region_goes_to_last_row", "\x1b[5;10r\x1b[12;1H\x1b[99B", 0, 23},
        MotionCase{"cuf_inside_lr_margins_stops_at_right", std::string(kMargins) + "\x1b[1;5H\x1b[99C", 19, 0},
        MotionCase{"cub", "\x1b[1;10H\x1b[3D", 6, 0},
        MotionCase{"cub_stops_at_column_0", "\x1b[1;3H\x1b[9D", 0, 0},
        MotionCase{"cnl", "\x1b[1;10H\x1b[2E", 0, 2},
        MotionCase{"cpl", "\x1b[5;10H\x1b[2F", 0, 2},
        MotionCase{"cnl_goes_to_left_margin", std::string(kMargins) + "\x1b[7;9H\x1b[E", 3, 7},
        MotionCase{"cha", "\x1b[3;5H\x1b[20G", 19, 2},
        MotionCase{"hvp", "\x1b[3;5f", 4, 2},
        MotionCase{"vpa", "\x1b[3;5H\x1b[7d", 4, 6},
        MotionCase{"vpa_clamps_to_last_row", "\x1b[99d", 0, 23},
        MotionCase{"hpa_not_bound_by_right_margin", std::string(kMargins) + "\x1b[99`", 79, 0},
        MotionCase{"hpr_vpr", "\x1b[3a\x1b[2e", 3, 2},
        MotionCase{"hpb_vpb", "\x1b[5;9H\x1b[3j\x1b[2k", 5, 2},
        MotionCase{"origin_cup_home_is_margin_corner", std::string(kMargins) + "\x1b[?6h\x1b[1;1H", 3, 5},
        MotionCase{"origin_cup_far_clamps_to_region", std::string(kMargins) + "\x1b[?6h\x1b[99;99H", 19, 9},
        MotionCase{"origin_hpa_adds_left_margin", std::string(kMargins) + "\x1b[?6h\x1b[2`", 4, 5},
        MotionCase{"origin_vpa_adds_top_margin", std::string(kMargins) + "\x1b[?6h\x1b[3d", 3, 7},
        MotionCase{"origin_cuf_stops_at_right_margin", std::string(kMargins) + "\x1b[?6h\x1b[99C", 19, 5}),
    [](const ::testing::TestParamInfo<MotionCase>& info) { return std::string(info.param.name); });

// Ten characters fill the ten columns and leave the wrap pending. The cursor is already on row 0,
// so the upward move changes no row but must still drop the flag.
TEST(CursorMotion, MotionClearsPendingWrap) {
  auto t = testing::make_terminal(10, 3);
  t.feed("0123456789");
  EXPECT_TRUE(t->wrap_next);
  t.feed("\x1b[A");
  EXPECT_FALSE(t->wrap_next);
}

TEST(CursorMotion, CursorStyleSetsShape) {
  auto t = testing::make_terminal();
  t.feed("\x1b[6 q");
  EXPECT_EQ(t->cursor_pos().shape, surface::CursorShape::SteadyBar);
}

}  // namespace
}  // namespace term
