/*
 * Prints text on small terminals and checks the cells, cursor, pending wrap and scrollback it
 * leaves. Filling the last column does not move the cursor to the next row: `wrap_next` is set,
 * and the next character does the wrap. Much of what is tested follows from that, so tests that
 * place the cursor by hand after a full line also clear the flag. Tables drive the cases of wide
 * characters at a margin, and two tests send the same text in different ways and expect equal
 * screens.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "term/terminal/tests/test-support.h"
#include "escape-parser/parser/action.h"

namespace term {
namespace {

using testing::make_terminal;

TEST(Printing, FullLineLeavesAPendingWrapThenWraps) {
  auto t = make_terminal(10, 3);
  t.feed("0123456789");
  EXPECT_EQ(t->cursor_pos().x, 9u);
  EXPECT_TRUE(t->wrap_next);
  // The row is marked as wrapped only once a character really continues below; a full line alone
  // may still end in a line break.
  EXPECT_FALSE(t->active_screen().visible_line(0).last_cell_was_wrapped());
  t.feed("a");
  EXPECT_EQ(t.row(0), "0123456789");
  EXPECT_EQ(t.row(1), "a");
  EXPECT_EQ(t->cursor_pos().x, 1u);
  EXPECT_EQ(t->cursor_pos().y, 1);
  EXPECT_TRUE(t->active_screen().visible_line(0).last_cell_was_wrapped());
  EXPECT_EQ(t->cursor_pos().seqno, t->current_seqno());
}

TEST(Printing, WithoutAutoWrapTheLastColumnIsOverwritten) {
  auto t = make_terminal(5, 3);
  t->modes.dec_auto_wrap = false;
  // "e", "f" and "g" all land on column 4, each replacing the one before.
  t.feed("abcdefg");
  EXPECT_EQ(t.row(0), "abcdg");
  EXPECT_EQ(t.row(1), "");
  EXPECT_EQ(t->cursor_pos().x, 4u);
  EXPECT_FALSE(t->wrap_next);
}

// Where a two-column character lands when the room left before the right
// margin is one column or none, and where the cursor is then.
struct WideAtMarginCase {
  const char* name;
  std::string_view setup;  // fed before the printing, on a 10 by 3 screen
  std::string_view text;
  std::size_t column;  // where the wide character is stored
  VisibleRowIndex row;
  // Two past the character's column, except when the character ends at the margin: then the cursor
  // stays on its first column with a wrap pending, as in the case with column 8.
  std::size_t cursor_x;
  bool wrap_next;
  bool first_row_wrapped;
};

// In the first case nine letters fill columns 0 to 8 and leave only column 9, so the character
// goes to row 1 and the cursor to 2. In the last one the margins 3;6 are columns 2 to 5; from
// column 5 there is room for one, so it goes to column 2 of row 1. Row 0 counts as wrapped even
// where nothing was written on it.
constexpr WideAtMarginCase kWideAtMarginCases[] = {
    {"one column left wraps first", "", "abcdefghi\xe4\xb8\xad", 0, 1, 2, false, true},
    {"an emoji wraps the same", "", "abcdefghi\xf0\x9f\x8e\x89", 0, 1, 2, false, true},
    {"after a wide character", "", "abcdefg\xe6\x97\xa5\xe4\xb8\xad", 0, 1, 2, false, true},
    {"a pending wrap wraps as before", "", "abcdefghij\xe4\xb8\xad", 0, 1, 2, false, true},
    {"exactly fitting stays on the row", "", "abcdefgh\xe4\xb8\xad", 8, 0, 8, true, false},
    {"cursor past the last column", "\x1b[1;99H", "\xe4\xb8\xad", 0, 1, 2, false, true},
    {"the right margin bounds the room", "\x1b[?69h\x1b[3;6s\x1b[1;6H", "\xe4\xb8\xad", 2, 1, 4,
     false, true},
};

TEST(Printing, WideCharacterThatDoesNotFitBeforeTheMargin) {
  for (const WideAtMarginCase& c : kWideAtMarginCases) {
    SCOPED_TRACE(c.name);
    auto t = make_terminal(10, 3);
    t.feed(c.setup);
    t.feed(c.text);
    const std::string wide = t.cell_text(c.column, c.row);
    // Either wide character will do, since the table uses both; a blank or half-written cell
    // fails.
    EXPECT_TRUE(wide == "\xe4\xb8\xad" || wide == "\xf0\x9f\x8e\x89") << wide;
    // Catches a second half stored beyond the screen's edge.
    EXPECT_LE(t->active_screen().visible_line(c.row).len(), 10u);
    EXPECT_EQ(t->cursor_pos().x, c.cursor_x);
    EXPECT_EQ(t->cursor_pos().y, c.row);
    EXPECT_EQ(t->wrap_next, c.wrap_next);
    EXPECT_EQ(t->active_screen().visible_line(0).last_cell_was_wrapped(), c.first_row_wrapped);
  }
}

// Without auto-wrap a two-column character that does not fit before the
// right margin (or the screen's edge, right of it) is not written: the
// characters before it stay, the cursor stays on its column with no wrap
// pending, and what comes next is written there.
struct WideWithoutAutoWrapCase {
  const char* name;
  std::size_t cols;
  std::string_view setup;  // fed after "\x1b[?7l"
  std::string text;        // ends with the wide character
  std::string row;         // row 0 after the text, then after "x"
  std::string row_after_x;
  // One value serves before and after "x": "x" fills the last column within reach, and without
  // auto-wrap the cursor stays on it.
  std::size_t cursor_x;
  bool insert;
};

// In "the last column written" the "j" stays when the wide character is dropped, and the "x" then
// replaces it. With margins 3;6 the letters take columns 2 to 4 and the cursor waits on 5. Right
// of the margin the screen's edge is the limit, so column 9 has room for one column only. The
// table is built at run time because of the 79-letter strings.
const WideWithoutAutoWrapCase kWideWithoutAutoWrapCases[] = {
    {"one column left on 80", 80, "", std::string(79, 'a') + "\xe4\xb8\x80", std::string(79, 'a'),
     std::string(79, 'a') + "x", 79, false},
    {"one column left on 10", 10, "", "abcdefghi\xe4\xb8\xad", "abcdefghi", "abcdefghix", 9, false},
    {"the last column written", 10, "", "abcdefghij\xe4\xb8\xad", "abcdefghij", "abcdefghix", 9,
     false},
    {"an emoji", 10, "", "abcdefghi\xf0\x9f\x8e\x89", "abcdefghi", "abcdefghix", 9, false},
    {"after a wide character", 10, "", "abcdefg\xe6\x97\xa5\xe4\xb8\xad", "abcdefg\xe6\x97\xa5",
     "abcdefg\xe6\x97\xa5x", 9, false},
    {"insert mode inserts nothing", 10, "\x1b[4h", "abcdefghi\xe4\xb8\xad", "abcdefghi",
     "abcdefghix", 9, true},
    {"the right margin", 10, "\x1b[?69h\x1b[3;6s\x1b[1;3H", "abc\xe4\xb8\xad", "  abc", "  abcx", 5,
     false},
    {"right of the right margin", 10, "\x1b[?69h\x1b[3;6s\x1b[1;10H", "\xe4\xb8\xad", "",
     "         x", 9, false},
};

TEST(Printing, WideCharacterThatDoesNotFitWithoutAutoWrapIsNotWritten) {
  for (const WideWithoutAutoWrapCase& c : kWideWithoutAutoWrapCases) {
    SCOPED_TRACE(c.name);
    auto t = make_terminal(c.cols, 3);
    t.feed("\x1b[?7l");
    t.feed(c.setup);
    t.feed(c.text);
    EXPECT_EQ(t.row(0), c.row);
    EXPECT_LE(t->active_screen().visible_line(0).len(), c.cols);
    EXPECT_EQ(t->cursor_pos().x, c.cursor_x);
    EXPECT_EQ(t->cursor_pos().y, 0);
    // "abcdefghij" had left a wrap pending; the character that was not written must clear it, or
    // later text could move down once auto-wrap is back on.
    EXPECT_FALSE(t->wrap_next);
    EXPECT_EQ(t.row(1), "");
    t.feed("x");
    EXPECT_EQ(t.row(0), c.row_after_x);
    EXPECT_EQ(t->cursor_pos().x, c.cursor_x);
  }
}

TEST(Printing, WideCharacterThatWrappedLeavesTheRowsCellsAsTheyWere) {
  auto t = make_terminal(10, 3);
  // After the wrap the wide character takes columns 0 and 1 of the next row and "x" column 2,
  // which puts the cursor on 3.
  t.feed("abcdefghi\xe4\xb8\xadx");
  EXPECT_EQ(t.row(0), "abcdefghi");
  EXPECT_EQ(t.row(1), "\xe4\xb8\xadx");
  EXPECT_EQ(t->cursor_pos().x, 3u);
}

TEST(Printing, WideCharactersTakeTwoColumns) {
  auto t = make_terminal(10, 3);
  // The columns add up as 2, 2, 1, 2 and 1, so the characters start on 0, 2, 4, 5 and 7.
  t.feed("日本x🎉y");
  EXPECT_EQ(t.cell_text(0, 0), "日");
  EXPECT_EQ(t.cell_text(2, 0), "本");
  EXPECT_EQ(t.cell_text(4, 0), "x");
  EXPECT_EQ(t.cell_text(5, 0), "🎉");
  EXPECT_EQ(t.cell_text(7, 0), "y");
  EXPECT_EQ(t->cursor_pos().x, 8u);
}

TEST(Printing, CombiningMarkJoinsItsBaseUnlessAnActionCameBetween) {
  auto t = make_terminal(10, 3);
  t.feed("e\xcc\x81x");
  EXPECT_EQ(t.cell_text(0, 0), "e\xcc\x81");
  EXPECT_EQ(t.cell_text(1, 0), "x");
  EXPECT_EQ(t->cursor_pos().x, 2u);

  // The "x" is already in its cell, so the cell is rewritten in place and the cursor does not
  // advance.
  t.feed("\xcc\x81");  // the accent in a later batch joins the x
  EXPECT_EQ(t.cell_text(1, 0), "x\xcc\x81");
  EXPECT_EQ(t->cursor_pos().x, 2u);

  t.feed("\x1b[m\xcc\x82");  // after a sequence it has no base and no width: dropped
  EXPECT_EQ(t->cursor_pos().x, 2u);
  EXPECT_EQ(t.cell_text(1, 0), "x\xcc\x81");
  EXPECT_EQ(t.cell_text(2, 0), " ");
}

TEST(Printing, CombiningMarkAfterAnAsciiRunBelongsToTheLastCharacter) {
  auto t = make_terminal(20, 3);
  // Eight code points take seven columns: the accent has to find the "e" even when "abcde" was
  // printed as one run. The literal is split because "f" is a hex digit and would extend \x81.
  t.feed("abcde\xcc\x81" "fg");
  EXPECT_EQ(t.row(0), "abcde\xcc\x81" "fg");
  EXPECT_EQ(t.cell_text(4, 0), "e\xcc\x81");
  EXPECT_EQ(t->cursor_pos().x, 7u);
}

TEST(Printing, CharacterSets) {
  struct Case {
    CharSet g0;
    CharSet g1;
    bool shift_out;
    std::string input;
    std::string expected;
  };
  // `shift_out` picks G1 over G0, so line drawing in G1 leaves "lqk#" alone while the shift is
  // off. Characters that a set does not map, such as "é" under line drawing or "a" under the UK
  // set, print as they are.
  const Case cases[] = {
      {CharSet::DecLineDrawing, CharSet::Ascii, false, "lqk", "┌─┐"},
      {CharSet::DecLineDrawing, CharSet::Ascii, false, "x_~`", "│_·◆"},
      {CharSet::Ascii, CharSet::Uk, true, "#a", "£a"},
      {CharSet::Uk, CharSet::Ascii, false, "#", "£"},
      {CharSet::Ascii, CharSet::DecLineDrawing, false, "lqk#", "lqk#"},
      {CharSet::DecLineDrawing, CharSet::Ascii, false, "qé", "─é"},
  };
  for (const Case& c : cases) {
    auto t = make_terminal(10, 2);
    t->charsets.g0 = c.g0;
    t->charsets.g1 = c.g1;
    t->charsets.shift_out = c.shift_out;
    t.feed(c.input);
    EXPECT_EQ(t.row(0), c.expected) << c.input;
  }
}

TEST(Printing, ShiftOutAndShiftInSelectTheCharacterSet) {
  auto t = make_terminal(10, 2);
  t->charsets.g1 = CharSet::DecLineDrawing;
  // G0 is still ASCII, so only the middle "q", between shift out and shift in, becomes a line.
  t.feed("q\x0eq\x0fq");
  EXPECT_EQ(t.row(0), "q─q");
}

TEST(Printing, ZeroWidthWhiteSpaceTakesOneCell) {
  auto t = make_terminal(10, 2);
  // The separator measures zero columns, but as white space it is given one instead of being
  // dropped as other zero-width clusters are: "a" is on 0, the separator on 1 and "b" on 2.
  t.feed("a\xe2\x80\xa8" "b");  // U+2028 LINE SEPARATOR
  EXPECT_EQ(t->cursor_pos().x, 3u);
  EXPECT_EQ(t.cell_text(2, 0), "b");
}

TEST(Printing, InsertModeShiftsTheRestOfTheLine) {
  auto t = make_terminal(8, 2);
  t.feed("abcdefgh");
  t->cursor.x = 2;
  // Moving the cursor by hand leaves the flag from the full line set; X would then wrap to row 1
  // instead of being inserted at column 2.
  t->wrap_next = false;
  t->modes.insert = true;
  t.feed("X");
  EXPECT_EQ(t.row(0), "abXcdefg");
  EXPECT_EQ(t->cursor_pos().x, 3u);
  // "h" was pushed off the end; the line must not grow to nine cells.
  EXPECT_EQ(t->active_screen().visible_line(0).len(), 8u);
}

TEST(Printing, InsertModeStopsAtTheRightMargin) {
  auto t = make_terminal(10, 2);
  t.feed("abcdefghij");
  // Columns 0 to 4 are inside the margins. Inserting at 1 moves "bcd" right and drops "e", while
  // "fghij" outside stays where it was.
  t->left_and_right_margins = {0, 5};
  t->cursor.x = 1;
  t->wrap_next = false;
  t->modes.insert = true;
  t.feed("X");
  EXPECT_EQ(t.row(0), "aXbcdfghij");
}

TEST(Printing, CursorOnePastTheLastColumnPrintsOnTheLastColumn) {
  auto t = make_terminal(80, 24);
  // The column is clamped to 80, one past the last, not to 79.
  t->set_cursor_pos(CursorMove::absolute(998), CursorMove::absolute(0));
  ASSERT_EQ(t->cursor_pos().x, 80u);
  // One-column text steps back to column 79 here and does not wrap, unlike a wide character from
  // the same place, which goes to the next row.
  t.feed("X");
  EXPECT_EQ(t.cell_text(79, 0), "X");
  EXPECT_EQ(t->cursor_pos().x, 79u);
  EXPECT_TRUE(t->wrap_next);
  t.feed("Y");
  EXPECT_EQ(t.cell_text(0, 1), "Y");
  EXPECT_EQ(t->cursor_pos().y, 1);
  // No cell may be stored at column 80, where the cursor stood.
  EXPECT_EQ(t->active_screen().visible_line(0).len(), 80u);
}

TEST(Printing, WrapInOriginModeContinuesBelowWithinTheRegion) {
  auto t = make_terminal(10, 12);
  t->modes.dec_origin_mode = true;
  t->top_and_bottom_margins = {5, 10};
  // Set as a screen row, although origin mode is on; the wrap then goes from 5 to 6 without
  // scrolling, as the region runs to row 9.
  t->cursor.y = 5;
  t.feed("0123456789ab");
  EXPECT_EQ(t.row(5), "0123456789");
  EXPECT_EQ(t.row(6), "ab");
  EXPECT_EQ(t->cursor_pos().y, 6);
}

TEST(Printing, WrapAtTheBottomScrollsIntoScrollback) {
  auto t = make_terminal(5, 2);
  // Thirteen characters need three lines of five on a screen of two rows, so the first line goes
  // to scrollback. `row` counts from the top of the screen, `line` from the oldest line kept.
  t.feed("aaaaabbbbbccc");
  EXPECT_EQ(t.row(0), "bbbbb");
  EXPECT_EQ(t.row(1), "ccc");
  EXPECT_EQ(t->active_screen().line_count(), 3u);
  EXPECT_EQ(t->active_screen().line(0).columns_as_str(0, 5), "aaaaa");
}

TEST(Printing, CellsTakeTheWholePen) {
  auto t = make_terminal(10, 2);
  // Set on the pen directly; the bold and red that follow must add to it and not replace it.
  t->pen.set_semantic_type(cell::SemanticType::Prompt);
  t.feed("\x1b[1;31mab");
  const cell::CellAttributes attrs = t.cell_attrs(1, 0);
  EXPECT_EQ(attrs.intensity(), cell::Intensity::Bold);
  EXPECT_EQ(attrs.foreground(), cell::ColorAttribute::palette(1));
  EXPECT_EQ(attrs.semantic_type(), cell::SemanticType::Prompt);
}

TEST(Printing, NfcNormalisationWhenConfigured) {
  auto config = std::make_shared<testing::TestConfig>();
  // Set before the terminal is built. The two code points "e" and U+0301 are then stored as the
  // single U+00E9; by default the cell keeps them as they came.
  config->nfc = true;
  auto t = make_terminal(10, 2, true, config);
  t.feed("e\xcc\x81");
  EXPECT_EQ(t.cell_text(0, 0), "\xc3\xa9");
}

TEST(Printing, TextArrivingCharacterByCharacterPrintsTheSame) {
  auto whole = make_terminal(12, 4);
  auto split = make_terminal(12, 4);
  // The text takes 43 columns and the screen holds 48, so nothing scrolls off and comparing the
  // four rows covers all of it.
  const std::string text = "héllo wörld 日本語 and more text that wraps";
  whole.feed(text);
  std::vector<escape_parser::Action> actions;
  escape_parser::Parser parser;
  parser.parse_into(text, actions);
  // Bypasses `feed`: the actions come from a separate parser and are handed over directly, yet
  // must leave the same rows and cursor.
  split->perform_actions(std::move(actions));
  for (VisibleRowIndex y = 0; y < 4; ++y) EXPECT_EQ(whole.row(y), split.row(y)) << y;
  EXPECT_EQ(whole->cursor_pos(), split->cursor_pos());
}

// Every line's cells as text, width and attributes, whatever its storage.
std::vector<std::string> cell_dump(testing::TestTerminal& t) {
  std::vector<std::string> out;
  const Screen& screen = t->active_screen();
  // Goes through every line held, scrollback included, so a difference that has scrolled off the
  // screen still shows.
  for (PhysRowIndex row = 0; row < screen.line_count(); ++row) {
    std::string text;
    const surface::Line& line = screen.line(row);
    for (const surface::CellRef& c : line.visible_cells()) {
      text += fmt::format("{}:{}:{}|", c.str(), c.width(), c.attrs().debug_string());
    }
    // Two lines with equal cells still differ if one was wrapped and the other ended by a line
    // break.
    text += line.last_cell_was_wrapped() ? "+" : "-";
    out.push_back(std::move(text));
  }
  return out;
}

TEST(Printing, AsciiRunsPrintAsTheyDoOneByteAtATime) {
  // Text between cursor moves, margins, wrap and insert modes, colours and
  // character sets; one batch against one call per byte, where every run
  // is a single character.
  const std::vector<std::string> steps = {
      "\x1b[?69h\x1b[3;9s", "\x1b[?69l", "\x1b[?7l", "\x1b[?7h", "\x1b[4h", "\x1b[4l",
      "\x1b[31m",  "\x1b[48;2;1;2;3m", "\x1b[m", "\x1b(0", "\x1b(B", "\r\n", "\r", "\n",
      "\x1b[2;5r", "\x1b[r", "\x1b[K", "\x1b[2@", "\x1b[3P", "日本", "ひらがな", "\x1b[6G"};
  // A fixed seed gives the same bytes on every run, so the round number in a failure is enough to
  // repeat it.
  std::mt19937 rng(99);
  for (int round = 0; round < 40; ++round) {
    std::string bytes;
    for (int i = 0; i < 150; ++i) {
      switch (rng() % 4) {
        case 0:
          bytes += steps[rng() % steps.size()];
          break;
        case 1:
          // The screen is 12 by 6, so columns 13 and 14 test that a move past the edge is clamped
          // alike on both sides.
          bytes += fmt::format("\x1b[{};{}H", 1 + rng() % 6, 1 + rng() % 14);
          break;
        default:
          // Zero to 29 characters, enough to cross the 12 columns more than once in a single run.
          for (std::size_t n = rng() % 30; n > 0; --n) {
            // Gives 0x20 to 0x7e, which is all of printable ASCII and no control byte.
            bytes += static_cast<char>(0x20 + rng() % 0x5f);
          }
      }
    }
    auto whole = make_terminal(12, 6);
    auto by_byte = make_terminal(12, 6);
    whole.feed(bytes);
    // Also cuts escape sequences and multi-byte characters apart, so the parser has to carry their
    // beginnings from one call to the next.
    for (char c : bytes) by_byte.feed(std::string_view(&c, 1));
    // Stops at the first round that differs; the cursor and the pending wrap are compared apart
    // because the dump holds only cells.
    ASSERT_EQ(cell_dump(whole), cell_dump(by_byte)) << "round " << round;
    EXPECT_EQ(whole->cursor_pos().x, by_byte->cursor_pos().x);
    EXPECT_EQ(whole->cursor_pos().y, by_byte->cursor_pos().y);
    EXPECT_EQ(whole->wrap_next, by_byte->wrap_next);
  }
}

TEST(Printing, MarksAfterIdeographsAndKanaJoinThem) {
  // Ideographs and kana are printed without segmentation only when the
  // next character cannot join them.
  auto t = make_terminal(20, 2);
  // Each mark shares the cell of the character before it and adds no column: the starts are 0, 2,
  // 4, 6 and 7, and the last character ends at 9. "本" is followed by a character that cannot join
  // it and stays alone.
  t.feed("日\xcc\x81本か\xe3\x82\x99x\xef\xb8\x8f中");
  EXPECT_EQ(t.cell_text(0, 0), "日\xcc\x81");
  EXPECT_EQ(t.cell_text(2, 0), "本");
  EXPECT_EQ(t.cell_text(4, 0), "か\xe3\x82\x99");
  EXPECT_EQ(t.cell_text(6, 0), "x\xef\xb8\x8f");
  EXPECT_EQ(t.cell_text(7, 0), "中");
  EXPECT_EQ(t->cursor_pos().x, 9u);
}

TEST(Printing, TmuxTitleTakesPrintedText) {
  auto t = make_terminal(10, 2);
  // An empty title that is present, not an absent one, is what diverts printed text from the
  // screen into the title.
  t->titles.tmux_title = std::string();
  t.feed("title");
  EXPECT_EQ(t.row(0), "");
  EXPECT_EQ(*t->titles.tmux_title, "title");
  t.feed("\r");  // any control ends the pending title
  EXPECT_FALSE(t->titles.tmux_title.has_value());
}

TEST(Printing, TmuxTitleIsBounded) {
  auto t = make_terminal(10, 2);
  t->titles.tmux_title = std::string();
  const std::string chunk(4000, 'x');
  // 160000 bytes in all, more than the bound. Being single bytes they fill it exactly, so the size
  // can be compared for equality.
  for (int i = 0; i < 40; ++i) t.feed(chunk);
  t.feed("\xc3\xa9");  // a two-byte character that no longer fits
  ASSERT_TRUE(t->titles.tmux_title.has_value());
  EXPECT_EQ(t->titles.tmux_title->size(), Titles::kMaxTmuxTitleBytes);
  EXPECT_TRUE(t->titles.tmux_title_truncated);
  t.feed("\r");
  EXPECT_FALSE(t->titles.tmux_title.has_value());
  // The truncation mark goes with the title, so that the next title does not start out as
  // truncated.
  EXPECT_FALSE(t->titles.tmux_title_truncated);
}

}  // namespace
}  // namespace term
