// Resizing: trimming below the cursor, re-wrap of the primary screen, the
// alternate screen's cut, and where the cursor ends up.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "term/screen/rewrap-rows.h"
#include "term/screen/screen.h"
#include "term/screen/tests/screen-test-support.h"

namespace term {
namespace {

using testing::make_screen;
using testing::put_text;
using testing::size_of;
using testing::text_of;
using testing::visible_text;

std::string digits(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<char>('0' + i % 10));
  return out;
}

CursorPosition at(std::size_t x, VisibleRowIndex y) { return CursorPosition{.x = x, .y = y}; }

TEST(ScreenResize, NarrowingSplitsALineAndWideningJoinsIt) {
  Screen screen = make_screen(5, 80, 100);
  put_text(screen, 0, 0, digits(70), 2);

  CursorPosition cursor = screen.resize(size_of(5, 40), at(70, 0), 3);
  EXPECT_EQ(screen.physical_cols(), 40u);
  EXPECT_EQ(screen.line_count(), 5u);
  EXPECT_EQ(visible_text(screen, 0), digits(40));
  EXPECT_TRUE(screen.visible_line(0).last_cell_was_wrapped());
  EXPECT_EQ(visible_text(screen, 1), digits(70).substr(40));
  EXPECT_FALSE(screen.visible_line(1).last_cell_was_wrapped());
  EXPECT_EQ(cursor, (CursorPosition{.x = 30, .y = 1, .seqno = 3}));

  cursor = screen.resize(size_of(5, 80), cursor, 4);
  EXPECT_EQ(visible_text(screen, 0), digits(70));
  EXPECT_FALSE(screen.visible_line(0).last_cell_was_wrapped());
  EXPECT_EQ(visible_text(screen, 1), "");
  EXPECT_EQ(cursor, (CursorPosition{.x = 70, .y = 0, .seqno = 4}));
}

TEST(ScreenResize, CursorStaysAtTheEndOfAWrappedRow) {
  struct Case {
    const char* name;
    std::size_t text_len, old_cols, new_cols;
    CursorPosition cursor, want;
  };
  const Case cases[] = {
      // Column 40 of an 80-column line re-wrapped to 40: one past the end of
      // the first row, not the start of the second.
      {"narrower", 80, 80, 40, at(40, 0), at(40, 0)},
      // The cursor on the second row of a wrapped line: the end of the row
      // that holds the cells before it, whatever its old column was.
      {"narrower from a continuation row", 160, 80, 50, at(20, 1), at(50, 1)},
      // At the start of a row the line wrapped onto, as a carriage return
      // leaves it: at the start of the row that holds its cell.
      {"wider", 160, 40, 60, at(0, 3), at(0, 2)},
      {"wider, the cell in the middle of a row", 160, 40, 60, at(0, 2), at(0, 1)},
      // A cursor at the start of a logical line stays there.
      {"start of the next line", 80, 80, 40, at(0, 1), at(0, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen = make_screen(6, c.old_cols, 100);
    testing::Printer printer{screen};
    printer.print(digits(c.text_len));
    if (c.cursor.y > printer.y) {
      printer.carriage_return();
      printer.line_feed();
    }
    CursorPosition got = screen.resize(size_of(6, c.new_cols), c.cursor, 3);
    got.seqno = 0;
    EXPECT_EQ(got, c.want);
  }
}

TEST(ScreenResize, WrappedLineIntoBlanksBelowTheCursorKeepsItsText) {
  Screen screen = make_screen(5, 10, 100);
  put_text(screen, 1, 0, "abcdefghij", 2);
  screen.visible_line_mut(1).set_last_cell_was_wrapped(true, 2);
  put_text(screen, 2, 0, "   ", 2);

  const CursorPosition cursor = screen.resize(size_of(5, 5), at(0, 0), 3);
  EXPECT_EQ(cursor.y, 0);
  EXPECT_EQ(visible_text(screen, 1), "abcde");
  EXPECT_TRUE(screen.visible_line(1).last_cell_was_wrapped());
  EXPECT_EQ(visible_text(screen, 2), "fghij");
  EXPECT_FALSE(screen.visible_line(2).last_cell_was_wrapped());
  EXPECT_EQ(screen.line_count(), 5u);
}

// With the scrollback full, narrowing makes more rows than it may keep; the
// blank row the cursor is on is kept all the same, below the text.
TEST(ScreenResize, BlankCursorRowOfAFullScrollbackStaysThroughNarrowing) {
  Screen screen = make_screen(3, 10, 2);
  testing::Printer printer{screen};
  for (const char* text : {"aaaaaaa", "bbbbbbb", "ccccccc", "ddddddd"}) {
    printer.print(text);
    printer.carriage_return();
    printer.line_feed();
  }
  ASSERT_EQ(screen.line_count(), 5u);

  const CursorPosition cursor = screen.resize(size_of(3, 5), at(0, 2), 3);
  EXPECT_EQ(cursor.y, 2);
  EXPECT_EQ(visible_text(screen, 2), "");
  EXPECT_EQ(visible_text(screen, 1), "dd");
  EXPECT_FALSE(screen.visible_line(1).last_cell_was_wrapped());
  EXPECT_EQ(visible_text(screen, 0), "ddddd");
  EXPECT_TRUE(screen.visible_line(0).last_cell_was_wrapped());
}

TEST(ScreenResize, TallerPadsAndShorterKeepsTheCursorLineVisible) {
  Screen alt = make_screen(3, 10, 0, /*allow_scrollback=*/false);
  for (VisibleRowIndex row = 0; row < 3; ++row) put_text(alt, row, 0, "x", 2);
  CursorPosition cursor = alt.resize(size_of(5, 10), at(1, 2), 3);
  EXPECT_EQ(alt.line_count(), 5u);
  EXPECT_EQ(visible_text(alt, 2), "x");
  EXPECT_EQ(visible_text(alt, 3), "");
  EXPECT_EQ(alt.visible_line(4).seqno(), 3u);
  EXPECT_EQ(cursor.y, 2);

  Screen screen = make_screen(24, 80, 100);
  for (VisibleRowIndex row = 0; row <= 5; ++row) put_text(screen, row, 0, "line", 2);
  cursor = screen.resize(size_of(10, 80), at(4, 5), 3);
  EXPECT_EQ(screen.line_count(), 10u);
  EXPECT_EQ(cursor.y, 5);
  EXPECT_EQ(screen.stable_row_index_offset(), 0u);
}

TEST(ScreenResize, ShorterWithTextBelowPushesTopLinesIntoTheScrollback) {
  Screen screen = make_screen(6, 10, 100);
  for (VisibleRowIndex row = 0; row < 6; ++row) put_text(screen, row, 0, std::to_string(row), 2);
  const CursorPosition cursor = screen.resize(size_of(3, 10), at(0, 1), 3);
  EXPECT_EQ(screen.line_count(), 6u);
  EXPECT_EQ(visible_text(screen, 0), "3");
  EXPECT_EQ(cursor.y, -2);  // above the visible rows; the terminal clamps it
}

TEST(ScreenResize, SameSizeOtherDpiOnlyDropsAndRefillsBlankRows) {
  Screen screen = make_screen(5, 10, 100);
  put_text(screen, 0, 0, "top", 2);
  put_text(screen, 1, 0, "cursor", 2);

  const CursorPosition cursor = screen.resize(size_of(5, 10, 96), at(6, 1), 3);
  EXPECT_EQ(screen.dpi(), 96u);
  EXPECT_EQ(cursor, (CursorPosition{.x = 6, .y = 1, .seqno = 3}));
  EXPECT_EQ(screen.line_count(), 5u);
  EXPECT_EQ(screen.visible_line(0).seqno(), 2u);  // nothing re-wrapped
  EXPECT_EQ(screen.visible_line(4).seqno(), 3u);  // a new empty line

  // The same size and dpi changes nothing, not even the cursor's seqno.
  const CursorPosition again = screen.resize(size_of(5, 10, 96), at(6, 1), 9);
  EXPECT_EQ(again, at(6, 1));
  EXPECT_EQ(screen.visible_line(4).seqno(), 3u);
}

TEST(ScreenResize, ZeroRowsOrColumnsCountAsOne) {
  Screen screen = make_screen(5, 10, 100);
  put_text(screen, 0, 0, "ab", 2);
  const CursorPosition cursor = screen.resize(size_of(0, 0), at(2, 0), 3);
  EXPECT_EQ(screen.physical_rows(), 1u);
  EXPECT_EQ(screen.physical_cols(), 1u);
  EXPECT_EQ(visible_text(screen, 0), "b");
  EXPECT_EQ(text_of(screen.line(0)), "a");
  EXPECT_EQ(cursor, (CursorPosition{.x = 1, .y = 0, .seqno = 3}));
}

TEST(ScreenResize, AlternateScreenCutsWhenNarrowerAndKeepsWhenWider) {
  Screen alt = make_screen(2, 10, 100, /*allow_scrollback=*/false);
  put_text(alt, 0, 0, "abcdefghij", 2);
  put_text(alt, 1, 0, "x", 2);
  CursorPosition cursor = alt.resize(size_of(2, 4), at(9, 1), 3);
  EXPECT_EQ(visible_text(alt, 0), "abcd");
  EXPECT_EQ(alt.visible_line(1).len(), 4u);
  EXPECT_EQ(cursor, (CursorPosition{.x = 9, .y = 1, .seqno = 3}));

  cursor = alt.resize(size_of(2, 20), cursor, 4);
  EXPECT_EQ(visible_text(alt, 0), "abcd");
  EXPECT_EQ(alt.visible_line(0).seqno(), 4u);
  EXPECT_FALSE(alt.visible_line(0).last_cell_was_wrapped());
}

// 100,000 rows at 200 columns, in logical lines of 300 characters (each one
// row of 200 marked wrapped and a row of 100), re-wrapped to 80 columns and
// back: every character comes back in its place.
TEST(ScreenResize, ManyWrappedLinesSurviveARoundTrip) {
  constexpr std::size_t kRows = 100000;
  constexpr std::size_t kRowsPerLogical = 2;
  Screen screen = make_screen(24, 200, kRows * 3);
  std::string alphabet;
  for (int i = 0; i < 26 * 13; ++i) alphabet.push_back(static_cast<char>('a' + i % 26));
  std::vector<std::string> logical;
  for (std::size_t i = 0; i < kRows / kRowsPerLogical; ++i) {
    std::string text = std::to_string(i) + ":";
    text += std::string_view(alphabet).substr(i % 26, 300 - text.size());
    logical.push_back(std::move(text));
  }
  // Rows are stored the way printing leaves them; the bottom row is then
  // scrolled into the scrollback.
  const cell::CellAttributes plain;
  for (const std::string& text : logical) {
    for (std::size_t part = 0; part < kRowsPerLogical; ++part) {
      const std::string_view row_text = std::string_view(text).substr(part * 200, 200);
      surface::Line& row = screen.visible_line_mut(23);
      row = surface::Line::from_parts(
          surface::ClusteredLine::from_parts(
              std::string(row_text), nullptr,
              {surface::Cluster{static_cast<std::uint16_t>(row_text.size()), plain}},
              static_cast<std::uint32_t>(row_text.size()), 1),
          {}, 2, {});
      if (part + 1 < kRowsPerLogical) row.set_last_cell_was_wrapped(true, 2);
      screen.scroll_up({0, 24}, 1, 2, plain, false, testing::kLtr);
    }
  }
  ASSERT_EQ(screen.line_count(), kRows + 24);

  const CursorPosition cursor = screen.resize(size_of(24, 80), at(0, 23), 3);
  EXPECT_EQ(screen.line_count(), kRows / kRowsPerLogical * 4 + 1 + 23);
  EXPECT_EQ(cursor.y, 23);
  const CursorPosition back = screen.resize(size_of(24, 200), cursor, 4);
  EXPECT_EQ(back.y, 23);
  EXPECT_EQ(screen.line_count(), kRows + 24);

  // Below the 23 empty rows that scrolled off first. (The wrapped marks are
  // read from the runs: reading them cell by cell would dominate the test.)
  const auto ends_wrapped = [&](std::size_t index) {
    const surface::Line& line = screen.line(index);
    return screen_detail::row_ends_wrapped(line, screen_detail::is_plain_ascii_row(line));
  };
  std::size_t row = 23;
  for (const std::string& text : logical) {
    ASSERT_EQ(text_of(screen.line(row)), text.substr(0, 200)) << row;
    ASSERT_TRUE(ends_wrapped(row)) << row;
    ASSERT_EQ(text_of(screen.line(row + 1)), text.substr(200)) << row;
    ASSERT_FALSE(ends_wrapped(row + 1)) << row;
    row += 2;
  }
}

struct Read {
  std::string text;
  cell::CellAttributes attrs;
  friend bool operator==(const Read&, const Read&) = default;
};

// Scrollback rows of repeated true colours stay packed through a re-wrap
// both ways, and read back cell for cell as before.
TEST(ScreenResize, ColouredScrollbackKeepsItsCompactFormThroughARewrap) {
  Screen screen = make_screen(5, 80, 50);
  std::vector<cell::CellAttributes> theme(3);
  for (std::size_t i = 0; i < theme.size(); ++i) {
    theme[i].set_foreground(cell::ColorAttribute::true_color_with_default_fallback(
        {0.25f * static_cast<float>(i), 0.5f, 1.0f, 1.0f}));
  }
  const cell::CellAttributes plain;
  // The first four rows that scroll off are the screen's blank ones.
  constexpr std::size_t kBlank = 4;
  constexpr std::size_t kWritten = 40;
  for (std::size_t n = 0; n < kWritten + kBlank; ++n) {
    surface::Line& row = screen.visible_line_mut(4);
    for (std::size_t x = 0; x < 60; ++x) {
      row.write_ascii_char(x, static_cast<char>('a' + (n + x) % 26), theme[(x / 5 + n) % 3], 2);
    }
    screen.scroll_up({0, 5}, 1, 2, plain, false, testing::kLtr);
  }
  const auto read = [&](std::size_t index) {
    std::vector<Read> out;
    for (const surface::CellRef& c : screen.line(index).visible_cells()) {
      out.push_back({std::string(c.str()), c.attrs()});
    }
    return out;
  };
  const auto packed = [&](std::size_t index) {
    const auto* row = std::get_if<surface::ClusteredLine>(&screen.line(index).storage());
    return row != nullptr && row->is_packed();
  };
  std::vector<std::vector<Read>> before;
  for (std::size_t i = kBlank; i < kBlank + kWritten; ++i) {
    ASSERT_TRUE(packed(i)) << i;
    before.push_back(read(i));
  }

  CursorPosition cursor = screen.resize(size_of(5, 40), at(0, 4), 3);
  const std::size_t scrollback = screen.line_count() - 5;
  ASSERT_GE(scrollback, 2 * kWritten);
  for (std::size_t i = 0; i < scrollback; ++i) {
    if (!text_of(screen.line(i)).empty()) {
      EXPECT_TRUE(packed(i)) << "narrow row " << i;
    }
  }

  screen.resize(size_of(5, 80), cursor, 4);
  std::vector<std::size_t> written;
  for (std::size_t i = 0; i < screen.line_count(); ++i) {
    if (!text_of(screen.line(i)).empty()) written.push_back(i);
  }
  ASSERT_GE(written.size(), kWritten);
  for (std::size_t k = 0; k < kWritten; ++k) {
    if (written[k] < screen.line_count() - 5) {
      EXPECT_TRUE(packed(written[k])) << k;
    }
    EXPECT_EQ(read(written[k]), before[k]) << k;
  }
}

}  // namespace
}  // namespace term
