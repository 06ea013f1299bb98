/*
 * Puts small terminals into a non-default state with escape sequences, sends a reset, and reads
 * the terminal's fields to see what was reset and what survived. The reset is the soft one, CSI !
 * p, except in the last test, which sends the full reset ESC c. Where an ASSERT stands before the
 * reset, it proves that the setup took effect, so that the checks afterwards cannot pass on a
 * terminal that was never changed. State is compared in zero-based coordinates, while the
 * sequences count from one.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "term/reports/tests/answers-test-support.h"

namespace term {
namespace {

using testing::make_terminal;

TEST(SoftReset, ResetsModesMarginsPenAndCharacterSets) {
  auto t = make_terminal(20, 10);
  // The settings are moved away from the values expected after the reset. Auto wrap, for one, is
  // switched off here because the reset must turn it on.
  t.feed("\x1b[1;31m\x1b[4h\x1b[?7l\x1b[?1h\x1b=\x1b[>4;2m\x1b[?45h\x1b[?5h\x1b[8l");
  // Mode 69 has to come before the column margins: while it is off, CSI s means save cursor rather
  // than set left and right margins.
  t.feed("\x1b[3;8r\x1b[?69h\x1b[2;10s\x1b[?6h\x1b(0\x1b)A\x1b[1 q");
  ASSERT_TRUE(t->modes.insert);
  ASSERT_TRUE(t->modes.dec_origin_mode);
  ASSERT_TRUE(t->modes.application_keypad);
  // Ranges are zero-based with an exclusive end, so columns 2 to 10 read as {1, 10} and the full
  // width of 20 as {0, 20}.
  ASSERT_EQ(t->left_and_right_margins, (ColumnRange{1, 10}));
  t.feed("\x1b[!p");
  EXPECT_EQ(t->pen, cell::CellAttributes());
  EXPECT_FALSE(t->modes.insert);
  EXPECT_TRUE(t->modes.dec_auto_wrap);
  EXPECT_FALSE(t->modes.dec_origin_mode);
  EXPECT_FALSE(t->modes.application_cursor_keys);
  EXPECT_FALSE(t->modes.application_keypad);
  EXPECT_FALSE(t->keyboard.modify_other_keys.has_value());
  EXPECT_EQ(t->top_and_bottom_margins, (VisibleRowRange{0, 10}));
  EXPECT_EQ(t->left_and_right_margins, (ColumnRange{0, 20}));
  EXPECT_FALSE(t->modes.left_and_right_margin_mode);
  EXPECT_FALSE(t->modes.reverse_wraparound_mode);
  EXPECT_FALSE(t->modes.reverse_video_mode);
  EXPECT_FALSE(t->bidi_enabled.has_value());
  EXPECT_EQ(t->charsets.g0, CharSet::Ascii);
  EXPECT_EQ(t->charsets.g1, CharSet::Ascii);
}

TEST(SoftReset, KeepsCursorTabsMouseAndPasteModesAndTitle) {
  auto t = make_terminal(20, 10);
  // CSI 3 g clears the tab stops, so a reset that put the default stops back would no longer match
  // the copy taken below.
  t.feed("\x1b]2;kept\x07\x1b[?25l\x1b[?1000h\x1b[?2004h\x0e\x1b[3g\x1b[4;6H\x1b[3 q");
  const CursorPosition before = t->cursor_pos();
  const TabStop tabs = t->tabs;
  t.feed("\x1b[!p");
  EXPECT_EQ(t->cursor_pos().x, before.x);
  EXPECT_EQ(t->cursor_pos().y, before.y);
  EXPECT_EQ(t->cursor_pos().shape, before.shape);
  EXPECT_FALSE(t->modes.cursor_visible);
  EXPECT_TRUE(t->modes.mouse.tracking);
  EXPECT_TRUE(t->modes.bracketed_paste);
  // The shift to G1 survives even though the reset returns G0 and G1 themselves to ASCII, as the
  // test above checks.
  EXPECT_TRUE(t->charsets.shift_out);
  EXPECT_EQ(t->tabs, tabs);
}

TEST(SoftReset, OnTheAlternateScreenReturnsToThePrimaryWithoutClearing) {
  auto t = make_terminal(20, 5);
  t.feed("primary");
  // Mode 47 switches screens without saving the cursor. Writing "alt" from row 2, column 3 leaves
  // the cursor at x 5, y 1, and the reset must carry that position over to the primary screen.
  t.feed("\x1b[?47h\x1b[2;3Halt");
  ASSERT_TRUE(t->is_alt_screen_active());
  const CursorPosition before = t->cursor_pos();
  t.feed("\x1b[!p");
  EXPECT_FALSE(t->is_alt_screen_active());
  EXPECT_EQ(t.row(0), "primary");
  EXPECT_EQ(t->cursor_pos().x, before.x);
  EXPECT_EQ(t->cursor_pos().y, before.y);
  // The alternate screen's text must still be there after the switch back: two blank columns, then
  // "alt".
  EXPECT_EQ(t->screen.alternate().visible_line(1).columns_as_str(0, 20).substr(0, 5), "  alt");
}

TEST(SoftReset, DropsTheSavedCursorOfBothScreens) {
  auto t = make_terminal(20, 5);
  // The literals are split before the 7 because a hex escape takes in all hex digits that follow
  // it. ESC 7 is sent once on the primary and once on the alternate screen, which hold separate
  // saved cursors.
  t.feed(
      "\x1b[3;3H\x1b"
      "7\x1b[?47h\x1b[4;4H\x1b"
      "7");
  ASSERT_TRUE(t->screen.primary().saved_cursor().has_value());
  ASSERT_TRUE(t->screen.alternate().saved_cursor().has_value());
  t.feed("\x1b[!p");
  EXPECT_FALSE(t->screen.primary().saved_cursor().has_value());
  EXPECT_FALSE(t->screen.alternate().saved_cursor().has_value());
  // Restoring now goes home.
  t.feed(
      "\x1b"
      "8");
  // The cursor stood at x 3, y 3 before the restore, so reaching 0, 0 shows that the restore
  // really moved it.
  EXPECT_EQ(t->cursor_pos().x, 0u);
  EXPECT_EQ(t->cursor_pos().y, 0);
}

// A 1x1 RGB image, transmitted and placed at the cursor.
constexpr std::string_view kKittyImage = "\x1b_Ga=T,f=24,s=1,v=1,i=7;AAAA\x1b\\";

TEST(SoftReset, RemovesKittyPlacementsAndTheirImages) {
  auto t = make_terminal(20, 5);
  t.feed(kKittyImage);
  ASSERT_FALSE(t->kitty.state().placements.empty());
  ASSERT_FALSE(t->kitty.state().id_to_data.empty());
  t.feed("\x1b[!p");
  EXPECT_TRUE(t->kitty.state().placements.empty());
  // Removing the placements is not enough, since the stored image data has to go with them.
  EXPECT_TRUE(t->kitty.state().id_to_data.empty());
}

TEST(FullReset, EmptiesTheKittyImageState) {
  auto t = make_terminal(20, 5);
  t.feed(kKittyImage);
  ASSERT_FALSE(t->kitty.state().id_to_data.empty());
  t.feed(
      "\x1b"
      "c");
  EXPECT_TRUE(t->kitty.state().placements.empty());
  EXPECT_TRUE(t->kitty.state().id_to_data.empty());
  // The memory count must drop to zero together with the images, or it would go on counting data
  // that no longer exists.
  EXPECT_EQ(t->kitty.state().used_memory, 0u);
}

}  // namespace
}  // namespace term
