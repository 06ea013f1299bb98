/*
 * Feeds DEC private mode sequences to a terminal and checks the flags and their side effects, such
 * as cursor homing, margin resets, screen clearing and an immediate focus report. Plain on/off
 * flags share one table-driven test, while modes that do more have tests of their own. Each test
 * starts from a fresh terminal and therefore from the default modes.
 */
#include <gtest/gtest.h>

#include <string>

#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

TEST(DecPrivateModes, OriginModeHomesToRegionCornerAndBack) {
  auto t = testing::make_terminal(80, 24);
  // Region 5;10 covers rows 4 to 9 counted from zero, so setting origin mode must home to y 4;
  // resetting it homes to the screen's own corner, y 0.
  t.feed("\x1b[5;10r\x1b[8;8H\x1b[?6h");
  EXPECT_EQ(t->cursor_pos().y, 4);
  EXPECT_EQ(t->cursor_pos().x, 0u);
  t.feed("\x1b[8;8H\x1b[?6l");
  EXPECT_EQ(t->cursor_pos().y, 0);
}

class Select132 : public ::testing::TestWithParam<std::string> {};

TEST_P(Select132, ClearsResetsMarginsAndHomes) {
  auto t = testing::make_terminal(80, 24);
  // Everything the switch must undo is first moved off its default: text in row 0, both pairs of
  // margins and the cursor. Mode 69 has to come before CSI 3;20s, which sets left and right
  // margins only while that mode is on.
  t.feed("text\x1b[5;10r\x1b[?69h\x1b[3;20s\x1b[7;7H");
  t.feed(GetParam());
  EXPECT_EQ(t.row(0), "");
  // Ranges exclude their end, so 0 to 24 is the full height of 24 rows.
  EXPECT_EQ(t->top_and_bottom_margins, (VisibleRowRange{0, 24}));
  EXPECT_EQ(t->left_and_right_margins, (ColumnRange{0, 80}));
  EXPECT_EQ(t->cursor_pos().x, 0u);
  EXPECT_EQ(t->cursor_pos().y, 0);
}

// Setting and resetting mode 3 must have the same effects, and the width stays 80 either way.
INSTANTIATE_TEST_SUITE_P(SetAndReset, Select132, ::testing::Values("\x1b[?3h", "\x1b[?3l"));

TEST(DecPrivateModes, ResetLeftRightMarginModeRestoresFullWidth) {
  auto t = testing::make_terminal(80, 24);
  t.feed("\x1b[?69h\x1b[3;20s\x1b[?69l");
  EXPECT_FALSE(t->modes.left_and_right_margin_mode);
  EXPECT_EQ(t->left_and_right_margins, (ColumnRange{0, 80}));
}

TEST(DecPrivateModes, FocusTrackingReportsAtOnce) {
  auto t = testing::make_terminal();
  // Focus is lost before the mode is on, so the expected focus-out report, ESC [ O, can only come
  // from setting the mode.
  t->focus_changed(false);
  t.feed("\x1b[?1004h");
  EXPECT_EQ(t.answers->wait_for(3), "\x1b[O");
  EXPECT_TRUE(t->modes.focus_tracking);
}

struct FlagCase {
  const char* name;
  std::string set;
  std::string reset;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  bool (*flag)(const Modes&);
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class DecFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(DecFlags, SetAndResetTheFlag) {
  const FlagCase& c = GetParam();
  auto t = testing::make_terminal();
  t.feed(c.set);
  EXPECT_TRUE(c.flag(t->modes)) << c.name;
  // For flags that start on, such as auto wrap and the visible cursor, this half proves that the
  // sequence works; for the others it is the set before it.
  t.feed(c.reset);
  EXPECT_FALSE(c.flag(t->modes)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DecFlags,
    ::testing::Values(
        FlagCase{"application_cursor_keys", "\x1b[?1h", "\x1b[?1l",
                 [](const Modes& m) { return m.application_cursor_keys; }},
        FlagCase{"reverse_video", "\x1b[?5h", "\x1b[?5l",
                 [](const Modes& m) { return m.reverse_video_mode; }},
        FlagCase{"auto_wrap", "\x1b[?7h", "\x1b[?7l",
                 [](const Modes& m) { return m.dec_auto_wrap; }},
        FlagCase{"show_cursor", "\x1b[?25h", "\x1b[?25l",
                 [](const Modes& m) { return m.cursor_visible; }},
        FlagCase{"reverse_wraparound", "\x1b[?45h", "\x1b[?45l",
                 [](const Modes& m) { return m.reverse_wraparound_mode; }},
        FlagCase{"mouse_tracking", "\x1b[?1000h", "\x1b[?1000l",
                 [](const Modes& m) { return m.mouse.tracking; }},
        FlagCase{"any_event_mouse", "\x1b[?1003h", "\x1b[?1003l",
                 [](const Modes& m) { return m.mouse.any_event; }},
        FlagCase{"bracketed_paste", "\x1b[?2004h", "\x1b[?2004l",
                 [](const Modes& m) { return m.bracketed_paste; }},
        FlagCase{"sixel_scrolls_right", "\x1b[?8452h", "\x1b[?8452l",
                 [](const Modes& m) { return m.sixel_scrolls_right; }}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

// What DECTCEM sets is the cursor that panes read and draw, through the
// screen switch and the cursor save that keep it, until a full reset.
TEST(DecPrivateModes, AHiddenCursorIsTheCursorPanesRead) {
  using surface::CursorVisibility;
  auto t = testing::make_terminal();
  EXPECT_EQ(t->cursor_pos().visibility, CursorVisibility::Visible);
  t.feed("\x1b[?25l");
  EXPECT_EQ(t->cursor_pos().visibility, CursorVisibility::Hidden);
  // ESC 7 saves while the cursor is hidden and ESC 8 restores after it was shown again, so Visible
  // means that the restore took the position without the visibility.
  t.feed("\x1b[?1049h\x1b" "7\x1b[?25h\x1b" "8");
  EXPECT_EQ(t->cursor_pos().visibility, CursorVisibility::Visible) << "DECRC keeps the visibility";
  // The cursor is hidden on the alternate screen and must still be hidden on the primary one after
  // leaving.
  t.feed("\x1b[25l\x1b[?1049l");
  EXPECT_EQ(t->cursor_pos().visibility, CursorVisibility::Hidden) << "the ANSI form and the screen switch";
  t.feed("\x1b" "c");
  EXPECT_EQ(t->cursor_pos().visibility, CursorVisibility::Visible);
  EXPECT_TRUE(t->modes.cursor_visible);
}

TEST(DecPrivateModes, UnknownAndIgnoredModesChangeNothing) {
  auto t = testing::make_terminal();
  // Auto wrap starts on, so a restore that worked would turn it on again after the reset; the flag
  // staying off shows that the save and restore pair has no effect.
  t.feed("\x1b[?12345h\x1b[?1001h\x1b[?2026h\x1b[?7s\x1b[?7l\x1b[?7r");
  EXPECT_FALSE(t->modes.dec_auto_wrap);  // restore is not implemented
}

}  // namespace
}  // namespace term
