/*
 * Pins down the list modals' cursor movement, visible row count and filter editing by calling them
 * directly, with no window or desktop. The cursor is a selected row plus the first visible row,
 * and the tests check both after moves that run past either end.
 */
#include "gui/command-palette/list-modal.h"

#include <gtest/gtest.h>

namespace gui::command_palette {
namespace {

TEST(RowCursor, PaletteMovesStopAtTheEnds) {
  RowCursor c;
  c.up();
  EXPECT_EQ(c.selected, 0u);
  c.down(0, 5);
  EXPECT_EQ(c.selected, 0u) << "no matches keeps row 0";
  // Nine steps over 7 rows stop at row 6; with 3 rows visible the top becomes 6 - 3 + 1 = 4.
  for (int i = 0; i < 9; ++i) c.down(7, 3);
  EXPECT_EQ(c.selected, 6u);
  EXPECT_EQ(c.top, 4u) << "the last visible row follows";
  for (int i = 0; i < 6; ++i) c.up();
  EXPECT_EQ(c.selected, 0u);
  EXPECT_EQ(c.top, 0u);
}

TEST(RowCursor, SelectorPagesStopOnTheLastRowAndStayCentred) {
  RowCursor c;
  // The selection sits half a page down: row 10 with 10 rows visible puts the top at 10 - 5 = 5.
  c.move_centred(10, 25, 10);
  EXPECT_EQ(c.selected, 10u);
  EXPECT_EQ(c.top, 5u);
  c.move_centred(10, 25, 10);
  c.move_centred(10, 25, 10);
  EXPECT_EQ(c.selected, 24u) << "PageDown past the end stops on the last row";
  c.reset();
  c.move_centred(3, 25, 10);
  c.move_centred(-10, 25, 10);
  EXPECT_EQ(c.selected, 0u);
  EXPECT_EQ(c.top, 0u);
}

TEST(RowsThatFit, ShortWindowsAndZeroRowsStillGiveOneRow) {
  EXPECT_EQ(rows_that_fit(1000, 20), 38u);
  EXPECT_EQ(rows_that_fit(30, 20), 1u);
  EXPECT_EQ(rows_that_fit(1000, 0), 798u);
}

TEST(EditFilterText, TypingDeletingAndClearingGoBackToTheFirstRow) {
  using input_types::KeyCode;
  using input_types::Modifiers;
  std::string text;
  RowCursor cursor{4, 2};
  struct Step {
    KeyCode key;
    Modifiers mods;
    bool handled;
    std::string text;
  };
  // Steps build on each other: `text` is the whole filter after the key, and Backspace removes the
  // two-byte é at once.
  const Step steps[] = {
      {KeyCode::Char(U's'), Modifiers::NONE, true, "s"},
      {KeyCode::Char(U'P'), Modifiers::SHIFT, true, "sP"},
      {KeyCode::Char(U'é'), Modifiers::NONE, true, "sPé"},
      {KeyCode::Char(KeyCode::kBackspace), Modifiers::NONE, true, "sP"},
      {KeyCode::Char(U'x'), Modifiers::ALT, false, "sP"},
      {KeyCode::Char(U'x'), Modifiers::SUPER, false, "sP"},
      {KeyCode::Char(U'u'), Modifiers::CTRL, true, ""},
      {KeyCode::Char(KeyCode::kBackspace), Modifiers::NONE, true, ""},
      {KeyCode::Char(KeyCode::kEscape), Modifiers::NONE, false, ""},
  };
  for (const Step& s : steps) {
    // Moved off the first row before each key, so every handled key has to bring it back itself,
    // even Backspace on an empty filter.
    cursor = {4, 2};
    EXPECT_EQ(edit_filter_text(text, cursor, s.key, s.mods), s.handled) << s.text;
    EXPECT_EQ(text, s.text);
    if (s.handled) {
      EXPECT_EQ(cursor.selected + cursor.top, 0u) << s.text;
    }
  }
}

}  // namespace
}  // namespace gui::command_palette
