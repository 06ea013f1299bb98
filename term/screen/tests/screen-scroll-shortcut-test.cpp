// A line feed at the bottom of a full scrollback takes a shortcut; random
// scrolls through it must leave the screen as scroll_up, which never takes
// it, does.

#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "term/screen/screen.h"
#include "term/screen/tests/screen-test-support.h"

namespace term {
namespace {

using testing::kLtr;

// Runs two identically built screens through the same random operations and compares them after
// every step. A scroll across the full width goes to `shortcut` through scroll_up_within_margins
// and to `general` through scroll_up, which is where the two routes are set against each other.
// With narrower margins both screens take scroll_up_within_margins, which only varies the state
// that later scrolls start from. Random values are drawn once and then handed to both screens; a
// draw made per screen would make them diverge.
struct ScrolledScreens {
  Screen shortcut;
  Screen general;
};

ScrolledScreens make_scrolled_screens(std::size_t rows, std::size_t cols, std::size_t scrollback,
                                      bool allow_scrollback) {
  const ScreenOptions options = testing::scrollback_options(scrollback);
  const TerminalSize size = testing::size_of(rows, cols);
  return ScrolledScreens{Screen(size, options, allow_scrollback, 1, false, kLtr),
                         Screen(size, options, allow_scrollback, 1, false, kLtr)};
}

// The line counts asserted first keep index i valid in b. A failed ASSERT leaves only this
// function, so the caller has to look for a fatal failure itself.
void expect_same_screen(const Screen& a, const Screen& b, int step) {
  ASSERT_EQ(a.line_count(), b.line_count()) << step;
  ASSERT_EQ(a.stable_row_index_offset(), b.stable_row_index_offset()) << step;
  for (std::size_t i = 0; i < a.line_count(); ++i) {
    ASSERT_EQ(a.line(i), b.line(i)) << "step " << step << " line " << i;
    ASSERT_EQ(testing::text_of(a.line(i)), testing::text_of(b.line(i))) << step;
    ASSERT_EQ(a.line(i).get_appdata(), b.line(i).get_appdata()) << step;
  }
}

VisibleRowRange random_region(std::mt19937& rng, std::size_t rows) {
  const auto r = static_cast<VisibleRowIndex>(rows);
  if (rng() % 3 != 0) return {0, r};
  const VisibleRowIndex start = rng() % 2 == 0 ? 0 : static_cast<VisibleRowIndex>(rng() % rows);
  const VisibleRowIndex end =
      rng() % 2 == 0 ? r : start + 1 + static_cast<VisibleRowIndex>(rng() % (rows - start));
  return {start, end};
}

ColumnRange random_margins(std::mt19937& rng, std::size_t cols) {
  if (rng() % 4 != 0) return {0, cols};
  const std::size_t start = rng() % cols;
  // Can also give the full width, when start is 0 and the draw is cols - 1, so the caller tests
  // the values themselves.
  return {start, start + 1 + rng() % (cols - start)};
}

// Appends wide text in runs of colours, past the screen's width: rows grow
// their buffers beyond a new line's room, so recycled lines trade room.
void put_long_text(ScrolledScreens& pair, VisibleRowIndex row, std::mt19937& rng,
                   std::uint64_t seqno) {
  const std::size_t cells = rng() % 150;
  const std::size_t colours = 1 + rng() % 3;
  for (Screen* screen : {&pair.shortcut, &pair.general}) {
    surface::Line& line = screen->visible_line_mut(row);
    for (std::size_t i = 0; i < cells; ++i) {
      cell::CellAttributes attrs;
      attrs.set_foreground(cell::ColorAttribute::palette(static_cast<std::uint8_t>(i % colours)));
      line.write_grapheme(line.len(), i % 3 == 0 ? "a" : "中", i % 3 == 0 ? 1 : 2, attrs, seqno);
    }
    // Zero counts as even, so the wrap flag is also requested on a row this call wrote nothing to.
    if (cells % 2 == 0) line.set_last_cell_was_wrapped(true, seqno);
  }
}

TEST(ScreenScrollShortcut, MatchesTheGeneralScrollOnRandomScrolls) {
  std::mt19937 rng(2024);
  for (int round = 0; round < 60; ++round) {
    const std::size_t rows = 1 + rng() % 6;
    const std::size_t cols = 1 + rng() % 8;
    // A limit of 0 to 4 lines fills up within a few of the 120 steps; every fourth round runs
    // without scrollback.
    ScrolledScreens pair = make_scrolled_screens(rows, cols, rng() % 5, round % 4 != 0);
    std::uint64_t seqno = 2;
    for (int step = 0; step < 120; ++step) {
      ++seqno;
      const unsigned op = rng() % 10;
      if (op < 3 && rng() % 3 == 0) {
        put_long_text(pair, static_cast<VisibleRowIndex>(rng() % rows), rng, seqno);
      } else if (op < 3) {
        const auto row = static_cast<VisibleRowIndex>(rng() % rows);
        const std::string text(1 + rng() % cols, static_cast<char>('a' + rng() % 26));
        testing::put_text(pair.shortcut, row, 0, text, seqno);
        testing::put_text(pair.general, row, 0, text, seqno);
      } else if (op == 3) {
        const auto row = static_cast<VisibleRowIndex>(rng() % rows);
        const auto data = std::make_shared<int>(step);
        pair.shortcut.visible_line(row).set_appdata(data);
        pair.general.visible_line(row).set_appdata(data);
      } else if (op == 4) {
        // The new limit may be below the number of lines already kept, which leaves several to
        // drop at once.
        const ScreenOptions options = testing::scrollback_options(rng() % 5);
        pair.shortcut.set_options(options);
        pair.general.set_options(options);
      } else {
        const VisibleRowRange region = random_region(rng, rows);
        const ColumnRange margins = random_margins(rng, cols);
        const std::size_t n = rng() % 4 == 0 ? 1 + rng() % 3 : 1;
        cell::CellAttributes blank;
        if (rng() % 5 == 0) blank.set_background(cell::ColorAttribute::palette(2));
        const bool bidi = rng() % 4 == 0;
        const auto hint = rng() % 2 == 0 ? kLtr : bidi::ParagraphDirectionHint::RightToLeft;
        pair.shortcut.scroll_up_within_margins(region, margins, n, seqno, blank, bidi, hint);
        // scroll_up takes no margins, so it can stand in only when they span every column.
        if (margins.start == 0 && margins.end == cols) {
          pair.general.scroll_up(region, n, seqno, blank, bidi, hint);
        } else {
          pair.general.scroll_up_within_margins(region, margins, n, seqno, blank, bidi, hint);
        }
      }
      expect_same_screen(pair.shortcut, pair.general, step);
      // Stops at the first difference; later steps would only report its consequences.
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace term
