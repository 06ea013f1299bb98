/*
 * Checks the erase sequences from three sides: the text left behind, the wrap mark on a row's last
 * cell and the colours of the new blanks. Each case fills a small terminal with known text, feeds
 * the sequence and reads the cells back. Expected rows are written without the blanks at their
 * end, so a fully erased row is an empty string.
 */
#include <gtest/gtest.h>

#include <string>

#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

// Both rows are stated for every case, so an erase that spills onto the neighbouring row fails
// too.
struct EraseCase {
  const char* name;
  std::string bytes;  // fed after row 0 holds "abcdefghij" and row 1 "klmnopqrst"
  std::string row0;
  std::string row1;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const EraseCase& c, std::ostream* os) { *os << c.name; }

class Erase : public ::testing::TestWithParam<EraseCase> {};

// The setup leaves the cursor on the last column of row 1 with a wrap pending, which the case
// without a cursor move relies on.
TEST_P(Erase, ErasesTheExpectedCells) {
  const EraseCase& c = GetParam();
  auto t = testing::make_terminal(10, 3);
  t.feed("abcdefghij\r\nklmnopqrst");
  t.feed(c.bytes);
  EXPECT_EQ(t.row(0), c.row0) << c.name;
  EXPECT_EQ(t.row(1), c.row1) << c.name;
}

// EL 1 and ED 1 include the cursor's own cell: from "\x1b[1;4H" columns 0 to 3 go blank and
// "efghij" stays. ECH counts from the cursor: three cells from column 2 blank c, d and e. With a
// right margin of 4, five cells from column 2 still blank columns 2 to 6. In the ED 2 case the x
// that is printed afterwards shows where the cursor stayed.
INSTANTIATE_TEST_SUITE_P(
    Table, Erase,
    ::testing::Values(
        EraseCase{"el0", "\x1b[1;4H\x1b[K", "abc", "klmnopqrst"},
        EraseCase{"el1", "\x1b[1;4H\x1b[1K", "    efghij", "klmnopqrst"},
        EraseCase{"el2", "\x1b[1;4H\x1b[2K", "", "klmnopqrst"},
        EraseCase{"el0_with_pending_wrap_keeps_last_character", "\x1b[K", "abcdefghij", "klmnopqrst"},
        EraseCase{"ed0", "\x1b[1;4H\x1b[J", "abc", ""},
        EraseCase{"ed1", "\x1b[2;4H\x1b[1J", "", "    opqrst"},
        EraseCase{"ed2_leaves_cursor", "\x1b[2;4H\x1b[2Jx", "", "   x"},
        EraseCase{"ed3_keeps_visible_rows", "\x1b[3J", "abcdefghij", "klmnopqrst"},
        EraseCase{"ech", "\x1b[1;3H\x1b[3X", "ab   fghij", "klmnopqrst"},
        EraseCase{"ech_stops_at_line_end", "\x1b[1;9H\x1b[5X", "abcdefgh", "klmnopqrst"},
        EraseCase{"ech_ignores_margins", "\x1b[?69h\x1b[1;4s\x1b[1;3H\x1b[5X", "ab     hij",
                  "klmnopqrst"}),
    [](const ::testing::TestParamInfo<EraseCase>& info) { return std::string(info.param.name); });

// Thirteen characters on ten columns wrap after the j, which marks the last cell of row 0. The
// mark goes only when an erase covers that cell, column 9.
TEST(Erase, ErasingTheLastColumnEndsTheRowsWrap) {
  struct Case {
    const char* name;
    std::string_view bytes;  // fed after row 0 wrapped onto row 1
    bool still_wrapped;
  };
  const Case cases[] = {
      {"el0", "\x1b[1;4H\x1b[K", false},
      {"el1 keeps the last column", "\x1b[1;4H\x1b[1K", true},
      {"el2", "\x1b[1;4H\x1b[2K", false},
      {"ed0", "\x1b[1;4H\x1b[J", false},
      {"ed1 from the row below", "\x1b[2;4H\x1b[1J", false},
      {"ed2", "\x1b[2J", false},
      {"ech short of the last column", "\x1b[1;4H\x1b[X", true},
      {"el0 on another row", "\x1b[2;4H\x1b[K", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = testing::make_terminal(10, 3);
    t.feed("abcdefghijklm");
    // Without this check the cases that expect no mark would pass even if the text had never
    // wrapped.
    ASSERT_TRUE(t->active_screen().visible_line(0).last_cell_was_wrapped());
    t.feed(c.bytes);
    EXPECT_EQ(t->active_screen().visible_line(0).last_cell_was_wrapped(), c.still_wrapped);
  }
}

// Column 79 in the sequence is index 78, so of the five cells asked for only 78 and 79 exist. The
// rest must not run onto the next row.
TEST(Erase, EchAtColumn78BlanksOnlyTheLastTwo) {
  auto t = testing::make_terminal(80, 3);
  t.feed(std::string(80, 'x'));
  t.feed("\x1b[1;79H\x1b[5X");
  EXPECT_EQ(t.row(0), std::string(78, 'x'));
}

// The column is zero-based and on row 0; pen_background tells whether that cell should have a
// background other than the default.
struct BceCase {
  const char* name;
  std::string bytes;  // fed after "abcdef" with a blue background pen
  std::size_t column;
  bool pen_background;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const BceCase& c, std::ostream* os) { *os << c.name; }

class BackgroundColorErase : public ::testing::TestWithParam<BceCase> {};

TEST_P(BackgroundColorErase, BlanksCarryThePenColoursExceptIch) {
  const BceCase& c = GetParam();
  auto t = testing::make_terminal(10, 3);
  // The letters are printed before the pen turns blue, so a coloured cell can only come from the
  // edit. The cursor then stands on column 1, the b.
  t.feed("abcdef\x1b[44m\x1b[1;2H");
  t.feed(c.bytes);
  EXPECT_EQ(!t.cell_attrs(c.column, 0).background().is_default(), c.pen_background) << c.name;
}

// DCH adds a blank at the end only when the line reaches that far. One case therefore prints a z
// on column 9 with the default background, turns the pen blue again and deletes: the blank moving
// in at column 9 is coloured. With only six letters nothing moves in, and column 9 stays default.
INSTANTIATE_TEST_SUITE_P(
    Table, BackgroundColorErase,
    ::testing::Values(BceCase{"ech", "\x1b[X", 1, true}, BceCase{"el", "\x1b[K", 5, true},
                      BceCase{"ed", "\x1b[J", 5, true}, BceCase{"dch_on_a_full_line", "\x1b[49m\x1b[1;10Hz\x1b[44m\x1b[1;2H\x1b[P", 9, true},
                      BceCase{"dch_short_line_gets_no_blank", "\x1b[P", 9, false},
                      BceCase{"ich_uses_default_attributes", "\x1b[@", 1, false}),
    [](const ::testing::TestParamInfo<BceCase>& info) { return std::string(info.param.name); });

// Seven edits run in a row on one terminal, so a cursor shift by one of them shows at the end
// unless a later one undoes it.
TEST(Erase, EditsDoNotMoveTheCursor) {
  auto t = testing::make_terminal(10, 3);
  t.feed("abcdef\x1b[1;3H\x1b[K\x1b[J\x1b[X\x1b[P\x1b[@\x1b[L\x1b[M");
  EXPECT_EQ(t->cursor_pos().x, 2u);
  EXPECT_EQ(t->cursor_pos().y, 0);
}

}  // namespace
}  // namespace term
