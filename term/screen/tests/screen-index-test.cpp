// Construction, row numberings, line access and the whole-screen passes.

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "term/screen/screen-pair.h"
#include "term/screen/screen.h"
#include "term/screen/tests/screen-test-support.h"

namespace term {
namespace {

using testing::kLtr;
using testing::make_screen;
using testing::put_text;
using testing::size_of;
using testing::visible_text;

constexpr cell::CellAttributes kDefault{};

// Scrolls the whole screen up n times, as line feeds at the bottom do.
void scroll_lines(Screen& screen, std::size_t n, std::uint64_t seqno) {
  // The region spans all rows, so each step takes the top visible line out of view and adds an
  // empty one at the bottom. Scrolling one line at a time applies the scrollback limit after each
  // step.
  const auto rows = static_cast<VisibleRowIndex>(screen.physical_rows());
  for (std::size_t i = 0; i < n; ++i) screen.scroll_up({0, rows}, 1, seqno, {}, false, kLtr);
}

// Until a line is dropped the offset is 0, so physical, visible and stable row numbers all agree.
TEST(ScreenNew, HasOneEmptyLinePerRow) {
  Screen screen = make_screen(24, 80, 3500);
  EXPECT_EQ(screen.line_count(), 24u);
  EXPECT_EQ(screen.stable_row_index_offset(), 0u);
  for (std::size_t i = 0; i < 24; ++i) {
    EXPECT_EQ(screen.phys_to_stable_row_index(i), static_cast<StableRowIndex>(i));
    EXPECT_EQ(screen.line(i).len(), 0u);
    EXPECT_EQ(screen.line(i).seqno(), 1u);
  }
  EXPECT_EQ(screen.visible_row_to_stable_row(23), 23);
  EXPECT_TRUE(screen.keyboard_stack().empty());
  EXPECT_FALSE(screen.saved_cursor().has_value());
}

TEST(ScreenNew, ZeroRowsOrColumnsCountAsOne) {
  struct Case {
    std::size_t rows, cols, want_rows, want_cols;
  };
  // Zero rows, zero columns and both at once: each zero is raised to one on its own, and the other
  // dimension stays as given.
  for (const Case& c : {Case{0, 80, 1, 80}, Case{24, 0, 24, 1}, Case{0, 0, 1, 1}}) {
    Screen screen(size_of(c.rows, c.cols, 96), testing::scrollback_options(10), true, 1, false,
                  kLtr);
    EXPECT_EQ(screen.physical_rows(), c.want_rows);
    EXPECT_EQ(screen.physical_cols(), c.want_cols);
    EXPECT_EQ(screen.line_count(), c.want_rows);
    EXPECT_EQ(screen.dpi(), 96u);
  }
}

TEST(ScreenNew, NewLinesCarryTheBidiSettings) {
  using surface::LineBits;
  struct Case {
    bool enabled;
    bidi::ParagraphDirectionHint hint;
    std::uint16_t bits;
  };
  // The automatic hints set the detection bit as well as their fallback direction, so
  // AutoRightToLeft carries RTL too. Left to right has no bit of its own, which is why the first
  // case is 0.
  const Case cases[] = {
      {false, bidi::ParagraphDirectionHint::LeftToRight, 0},
      {true, bidi::ParagraphDirectionHint::LeftToRight, LineBits::BIDI_ENABLED},
      {true, bidi::ParagraphDirectionHint::RightToLeft, LineBits::BIDI_ENABLED | LineBits::RTL},
      {false, bidi::ParagraphDirectionHint::AutoLeftToRight, LineBits::AUTO_DETECT_DIRECTION},
      {true, bidi::ParagraphDirectionHint::AutoRightToLeft,
       LineBits::BIDI_ENABLED | LineBits::AUTO_DETECT_DIRECTION | LineBits::RTL},
  };
  for (const Case& c : cases) {
    Screen screen(size_of(3, 10), testing::scrollback_options(10), true, 1, c.enabled, c.hint);
    EXPECT_EQ(screen.line(0).bits().value, c.bits);
    // Lines made by scrolling get the pair given to the scroll.
    screen.scroll_up({0, 3}, 1, 2, kDefault, c.enabled, c.hint);
    // Scrolling three rows up by one puts the new line at visible row 2.
    EXPECT_EQ(screen.visible_line(2).bits().value, c.bits);
  }
}

// 5 rows, scrollback 3, 10 lines fed: 8 lines kept, 2 dropped.
class ScrolledScreen : public ::testing::Test {
 protected:
  // The screen starts with 5 lines and each of the ten scrolls adds one, so stable rows 0 to 14
  // have existed. With 5 + 3 lines kept, physical row 0 is stable row 7. Round i writes its digit
  // at stable row i + 4, so "9" sits at stable 13, physical 6, and the bottom row is empty.
  Screen screen = make_screen(5, 10, 3);
  void SetUp() override {
    for (int i = 0; i < 10; ++i) {
      put_text(screen, 4, 0, std::to_string(i), 2);
      scroll_lines(screen, 1, 2);
    }
  }
};

TEST_F(ScrolledScreen, ConversionsBetweenTheThreeNumberings) {
  ASSERT_EQ(screen.line_count(), 8u);
  ASSERT_EQ(screen.stable_row_index_offset(), 7u);
  // 8 lines less the 5 visible ones.
  EXPECT_EQ(screen.first_visible_phys_row(), 3u);

  struct VisibleCase {
    VisibleRowIndex row;
    PhysRowIndex phys;
    StableRowIndex stable;
  };
  // The stable number is the row plus 3 scrollback lines plus the offset of 7, so row -2 gives 8
  // and row 99 gives 109. The physical row is held between the first visible row, 3, and the line
  // count, 8.
  const VisibleCase visible_cases[] = {
      {0, 3, 10},   {4, 7, 14}, {-2, 3, 8},  // phys clamps, stable does not
      {5, 8, 15},                            // one past the bottom: the end of the lines
      {99, 8, 109},
  };
  for (const VisibleCase& c : visible_cases) {
    EXPECT_EQ(screen.phys_row(c.row), c.phys) << c.row;
    EXPECT_EQ(screen.visible_row_to_stable_row(c.row), c.stable) << c.row;
  }

  struct StableCase {
    StableRowIndex stable;
    std::optional<PhysRowIndex> phys;
  };
  // The physical row is the stable row less 7. Row 6 has been dropped and row 15 does not exist
  // yet, so both give no value instead of a clamped one.
  const StableCase stable_cases[] = {
      {6, std::nullopt}, {7, 0}, {14, 7}, {15, std::nullopt}, {-1, std::nullopt}};
  for (const StableCase& c : stable_cases) {
    EXPECT_EQ(screen.stable_row_to_phys(c.stable), c.phys) << c.stable;
  }
  EXPECT_EQ(screen.phys_to_stable_row_index(0), 7);
  EXPECT_EQ(screen.phys_range({1, 3}), (PhysRowRange{4, 6}));
  // Both ends are clamped like single rows: -4 becomes the first visible row, 3, and 50 the end of
  // the lines, 8.
  EXPECT_EQ(screen.phys_range({-4, 50}), (PhysRowRange{3, 8}));
}

TEST_F(ScrolledScreen, StableRangesToPhysicalRanges) {
  struct Case {
    StableRowRange stable;
    PhysRowRange phys;
  };
  // Ranges inside the lines just lose the offset: {8, 11} less 7 is {1, 4}. A range past the
  // newest line has its start moved back too, and is not merely clipped: {12, 20} would clip to
  // {5, 8} but gives {0, 8}. The last case spans more than a signed 64-bit difference can hold and
  // must still give all the lines.
  const Case cases[] = {
      {{8, 11}, {1, 4}},   // inside
      {{0, 3}, {0, 3}},    // starts before the oldest line: counted from the first kept
      {{0, 50}, {0, 8}},   // and no longer than the lines
      {{12, 20}, {0, 8}},  // runs past the newest line: ends at the last line
      {{14, 16}, {5, 8}},
      {{9, 9}, {2, 2}},   // empty
      {{12, 3}, {5, 5}},  // reversed: empty
      {{std::numeric_limits<StableRowIndex>::min(), std::numeric_limits<StableRowIndex>::max()},
       {0, 8}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screen.stable_range(c.stable), c.phys) << c.stable.start << ".." << c.stable.end;
  }
}

TEST_F(ScrolledScreen, ChangedRowsBeforeTheOldestLineCountFromTheFirstKept) {
  // Visible row 0 is physical row 3. The other kept lines still have sequence number 2 from the
  // set-up, so only these two are newer than 4.
  screen.visible_line_mut(0).update_seqno(5);  // stable 10
  screen.line_mut(0).update_seqno(5);          // stable 7
  // Rows 0 to 3 are all gone, so the four rows are taken from the first kept line, stable 7 to 10,
  // which just reaches the second changed line.
  EXPECT_EQ(screen.get_changed_stable_rows({0, 4}, 4), (std::vector<StableRowIndex>{7, 10}));
  EXPECT_EQ(screen.get_changed_stable_rows({7, 15}, 4), (std::vector<StableRowIndex>{7, 10}));
  // Only strictly newer lines count: a line at 5 is not a change since 5.
  EXPECT_EQ(screen.get_changed_stable_rows({7, 15}, 5), std::vector<StableRowIndex>{});
  EXPECT_EQ(screen.get_changed_stable_rows({7, 15}, 1).size(), 8u);
}

TEST_F(ScrolledScreen, LinesInPhysRangeAreCopiesClampedToTheLines) {
  // {6, 20} is cut to {6, 8}, the "9" and the empty bottom row.
  const std::vector<surface::Line> copies = screen.lines_in_phys_range({6, 20});
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(testing::text_of(copies[0]), "9");
  EXPECT_EQ(copies[1].len(), 0u);
  EXPECT_TRUE(screen.lines_in_phys_range({9, 12}).empty());
}

TEST_F(ScrolledScreen, EraseScrollbackKeepsTheVisibleRows) {
  const StableRowIndex top = screen.visible_row_to_stable_row(0);
  screen.erase_scrollback();
  EXPECT_EQ(screen.line_count(), 5u);
  // The three erased lines are added to the offset, 7 + 3, which is what keeps the stable numbers
  // of the visible rows unchanged.
  EXPECT_EQ(screen.stable_row_index_offset(), 10u);
  EXPECT_EQ(screen.visible_row_to_stable_row(0), top);
  EXPECT_EQ(visible_text(screen, 3), "9");
  screen.erase_scrollback();  // nothing left to erase
  EXPECT_EQ(screen.stable_row_index_offset(), 10u);
}

TEST(ScreenErase, AlternateScreenKeepsItsOffset) {
  Screen alt = make_screen(3, 10, 100, /*allow_scrollback=*/false);
  // The cursor is on the last row, so no line below it can be trimmed, and the alternate screen
  // holds one line more than it shows.
  alt.resize(size_of(2, 10), CursorPosition{.x = 0, .y = 2}, 2);  // keeps 3 lines, 2 visible
  ASSERT_EQ(alt.line_count(), 3u);
  alt.erase_scrollback();
  EXPECT_EQ(alt.line_count(), 2u);
  // The primary screen would count the erased line here; the alternate screen stays at 0.
  EXPECT_EQ(alt.stable_row_index_offset(), 0u);
}

using ScreenDeathTest = ::testing::Test;

// Row 3 is one past the last of rows 0 to 2. Each EXPECT_DEATH runs its statement in a child
// process, so the screen is still usable for the second check.
TEST_F(ScreenDeathTest, AccessOutsideTheLinesStopsTheProgram) {
  Screen screen = make_screen(3, 10, 10);
  EXPECT_DEATH(screen.line_mut(3), "out of bounds access");
  EXPECT_DEATH(screen.visible_line_mut(3), "out of bounds access");
}

TEST(ScreenPasses, SemanticZonesMergeAcrossLines) {
  Screen screen = make_screen(3, 10, 10);
  cell::CellAttributes prompt;
  prompt.set_semantic_type(cell::SemanticType::Prompt);
  cell::CellAttributes input;
  input.set_semantic_type(cell::SemanticType::Input);
  put_text(screen, 0, 0, "$ ", 2, prompt);
  // The input continues on row 1 although row 0 is not marked wrapped: zones join when the type
  // stays the same from one line to the next. "out" uses default attributes, whose type is Output.
  put_text(screen, 0, 2, "ls", 2, input);
  put_text(screen, 1, 0, "-l", 2, input);
  put_text(screen, 2, 0, "out", 2);
  const std::vector<SemanticZone> zones = screen.semantic_zones();
  // The columns are inclusive, so "$ " ends at 1. The cells never written after each text belong
  // to no zone.
  const std::vector<SemanticZone> want = {
      {0, 0, 0, 1, cell::SemanticType::Prompt},
      {0, 2, 1, 1, cell::SemanticType::Input},
      {2, 0, 2, 2, cell::SemanticType::Output},
  };
  EXPECT_EQ(zones, want);
}

TEST(ScreenPasses, MarkAllLinesDirtyReachesTheScrollback) {
  Screen screen = make_screen(3, 10, 10);
  // All 7 lines fit within the limit of 10, so four of them are in the scrollback when the mark is
  // made.
  scroll_lines(screen, 4, 2);
  screen.mark_all_lines_dirty(9);
  for (std::size_t i = 0; i < screen.line_count(); ++i) EXPECT_EQ(screen.line(i).seqno(), 9u);
}

TEST(ScreenPair, SwitchingMarksThePrimaryScreensFirstRows) {
  ScreenPair pair(size_of(3, 10), testing::scrollback_options(10), 1, false, kLtr);
  EXPECT_FALSE(pair.alt_screen_active());
  EXPECT_EQ(&pair.active(), &pair.primary());
  EXPECT_TRUE(pair.primary().allow_scrollback());
  EXPECT_FALSE(pair.alternate().allow_scrollback());
  // Scrolling with sequence number 1 leaves all five lines at 1, so a later 7 or 8 can only come
  // from a switch.
  scroll_lines(pair.primary(), 2, 1);  // 5 lines

  pair.activate_alt_screen(7);
  EXPECT_TRUE(pair.alt_screen_active());
  EXPECT_EQ(&pair.active(), &pair.alternate());
  EXPECT_EQ(&pair.inactive(), &pair.primary());
  std::vector<std::uint64_t> seqnos;
  for (std::size_t i = 0; i < pair.primary().line_count(); ++i) {
    seqnos.push_back(pair.primary().line(i).seqno());
  }
  // The marked rows are counted from the oldest line: physical 0 to 2, of which the first two are
  // scrollback and only row 2 is visible.
  EXPECT_EQ(seqnos, (std::vector<std::uint64_t>{7, 7, 7, 1, 1}));

  pair.activate_primary_screen(8);
  EXPECT_FALSE(pair.alt_screen_active());
  // Switching back marks the same three physical rows, so row 3 keeps its old number.
  EXPECT_EQ(pair.primary().line(2).seqno(), 8u);
  EXPECT_EQ(pair.primary().line(3).seqno(), 1u);
}

TEST(ScreenPair, ANewConfigurationReachesBothScreens) {
  ScreenPair pair(size_of(3, 10), testing::scrollback_options(10), 1, false, kLtr);
  pair.set_options(testing::scrollback_options(2));
  EXPECT_EQ(pair.primary().scrollback_limit(), 2u);
  // The alternate screen keeps no scrollback, so its limit stays 0 whatever the options ask for.
  EXPECT_EQ(pair.alternate().scrollback_limit(), 0u);
}

}  // namespace
}  // namespace term
