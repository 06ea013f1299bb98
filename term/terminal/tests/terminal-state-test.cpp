/*
 * Drives a Terminal through batches of bytes, resizes, focus changes and direct calls, then checks
 * the screen, cursor, margins, alerts and sequence number that result. Each test builds its own
 * terminal with make_terminal, so nothing carries over between tests. Output goes in through feed,
 * one batch per call, and is read back through row and cell_text, the shared alert list, or the
 * answers sink, which another thread fills and which therefore has to be waited on. Several
 * expectations count batches, so splitting or merging feed calls changes the numbers expected.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "surface/line/line-bits.h"
#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

using testing::make_terminal;

// Compares only the index of the alternative held, so alerts of one kind count alike whatever they
// carry.
std::size_t count_alerts(const std::vector<Alert>& alerts, std::size_t variant) {
  std::size_t n = 0;
  for (const Alert& a : alerts) n += a.value.index() == variant ? 1 : 0;
  return n;
}

// Position of the alternative within Alert's variant, as index() gives it. Adding or moving an
// alternative ahead of it would make the counts below follow another kind of alert.
constexpr std::size_t kOutputSinceFocusLost = 8;

// Feeds bytes back into its terminal on the first bell.
class FeedingAlerts : public AlertHandler {
 public:
  explicit FeedingAlerts(Terminal& terminal) : terminal_(terminal) {}
  void alert(const Alert& alert) override {
    if (!std::holds_alternative<Alert::Bell>(alert.value) || fed_) return;
    // Set before feeding, so that a bell raised from within the nested call would not feed again.
    fed_ = true;
    terminal_.advance_bytes("B\r\n");
  }

 private:
  // A plain reference is enough: the terminal is handed this handler in a unique_ptr and itself
  // stays at one heap address, even when the TestTerminal around it is moved.
  Terminal& terminal_;
  bool fed_ = false;
};

// The bell comes between A and C. Were the handler's bytes taken at once, row 0 would read AB and
// row 1 C; held back until the batch is done, they give AC and then B.
TEST(TerminalState, BytesFedFromAnAlertFollowTheBatchThatRaisedIt) {
  auto t = make_terminal(10, 3, false);
  t->set_alert_handler(std::make_unique<FeedingAlerts>(*t));
  // The literal is in two parts because a hex escape takes every hex digit after it, and C is one.
  t.feed("A\x07" "C\r\n");
  EXPECT_EQ(t.row(0), "AC");
  EXPECT_EQ(t.row(1), "B");
}

TEST(TerminalState, NewTerminalDefaults) {
  auto t = make_terminal(80, 24);
  EXPECT_EQ(t->get_title(), "tondrel-tty");
  EXPECT_EQ(t->cursor_pos().x, 0u);
  EXPECT_EQ(t->cursor_pos().y, 0);
  EXPECT_EQ(t->cursor_pos().visibility, surface::CursorVisibility::Visible);
  EXPECT_TRUE(t->modes.dec_auto_wrap);
  // The count starts at 1, which is why later tests expect 2 after a single batch or resize.
  EXPECT_EQ(t->current_seqno(), 1u);
  // Margins are half-open: the end is one past the last row or column, so 24 rows give 0 to 24.
  EXPECT_EQ(t->top_and_bottom_margins, (VisibleRowRange{0, 24}));
  EXPECT_EQ(t->left_and_right_margins, (ColumnRange{0, 80}));
  ASSERT_EQ(t->tabs.tabs.size(), 80u);
  for (std::size_t col = 0; col < 80; ++col) EXPECT_EQ(t->tabs.is_stop(col), col % 8 == 0) << col;
  EXPECT_FALSE(t->is_alt_screen_active());
  // The 14 is TestConfig's answer; the default configuration answers 9.
  EXPECT_EQ(t->unicode_version.version, 14);
}

TEST(TerminalState, EmptyBatchStillRaisesSeqno) {
  auto t = make_terminal();
  t->perform_actions({});
  EXPECT_EQ(t->current_seqno(), 2u);
  t->perform_actions({});
  EXPECT_EQ(t->current_seqno(), 3u);
}

TEST(TerminalState, OutputSinceFocusLostIsRaisedOncePerPeriodWithoutFocus) {
  auto t = make_terminal();
  t->focus_changed(false);
  t.feed("a");
  // Raises no alert of its own, but as output after the alert it lets the next loss of focus raise
  // a second one. In the last round nothing follows c, so d stays silent.
  t.feed("b");
  EXPECT_EQ(count_alerts(*t.alerts, kOutputSinceFocusLost), 1u);

  // Regained and lost again, then output: a second alert.
  t->focus_changed(true);
  t->focus_changed(false);
  t.feed("c");
  EXPECT_EQ(count_alerts(*t.alerts, kOutputSinceFocusLost), 2u);

  // No output between the alert and the next loss of focus: no new alert.
  t->focus_changed(true);
  t->focus_changed(false);
  t.feed("d");
  EXPECT_EQ(count_alerts(*t.alerts, kOutputSinceFocusLost), 2u);
}

// No focus_changed call is made, so this also pins down that a new terminal counts as focused.
TEST(TerminalState, FocusedTerminalRaisesNoFocusAlert) {
  auto t = make_terminal();
  t.feed("output");
  EXPECT_EQ(count_alerts(*t.alerts, kOutputSinceFocusLost), 0u);
}

TEST(TerminalState, FocusReportsWhenTrackingIsOn) {
  auto t = make_terminal();
  t->focus_changed(false);  // tracking off: nothing written
  t->focus_changed(true);
  t->modes.focus_tracking = true;
  t->focus_changed(false);
  t->focus_changed(false);  // no change: nothing
  t->focus_changed(true);
  // Each report is three bytes, so six bytes are one loss and one gain. Had the changes made with
  // tracking off been reported, their bytes would stand first and break the match.
  EXPECT_EQ(t.answers->wait_for(6), "\x1b[O\x1b[I");
  EXPECT_TRUE(t.answers->wait_for_flushed(6));
}

TEST(TerminalState, ResizeGrowsTabStopsAndNeverShrinksThem) {
  auto t = make_terminal(20, 5);
  // Column 3 is not a multiple of eight, so its stop survives only if the resize extends the table
  // rather than rebuilding it.
  t->tabs.set(3, true);
  // TerminalSize takes rows before columns, the reverse of make_terminal: 5 rows, 40 columns, 400
  // by 100 pixels, 96 dpi.
  t->resize(TerminalSize{5, 40, 400, 100, 96});
  ASSERT_EQ(t->tabs.tabs.size(), 40u);
  for (std::size_t col = 20; col < 40; ++col) EXPECT_EQ(t->tabs.is_stop(col), col % 8 == 0) << col;
  EXPECT_TRUE(t->tabs.is_stop(3));
  EXPECT_EQ(t->current_seqno(), 2u);
  EXPECT_EQ(t->pixel_width, 400u);
  EXPECT_EQ(t->dpi, 96u);

  // Margins follow the new width down to 10, while the tab table keeps its 40 entries.
  t->resize(TerminalSize{5, 10, 100, 100, 96});
  EXPECT_EQ(t->tabs.tabs.size(), 40u);
  EXPECT_EQ(t->left_and_right_margins, (ColumnRange{0, 10}));
}

TEST(TerminalState, RowsWrittenAfterAClearAreNotJoinedByAResize) {
  // Rows that wrapped after wide characters at the last column, then a
  // clear and short lines over them.
  const std::string wide = "\xe4\xb8\xad";
  const std::string emoji = "\xf0\x9f\x8e\x89";
  // In the first case 79 cells leave one column, too few for a two-cell character, so it wraps;
  // with 77 more cells the second row is at 79 again and the emoji wraps too. In the second case
  // 77 + 2 cells fill 79 columns, the repeat of the wide character wraps, and then a is written at
  // column 80 and b wraps after it.
  const std::pair<const char*, std::string> cases[] = {
      {"printed", std::string(79, 'x') + wide + std::string(77, 'y') + emoji},
      {"repeated", std::string(77, 'x') + wide + "\x1b[b\x1b[1;80Hab"},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    auto t = make_terminal(80, 24);
    t.feed(bytes);
    t.feed("\x1b[H\x1b[2J");
    for (int i = 0; i < 10; ++i) t.feed(fmt::format("row {}\r\n", i));
    // Rewrapping joins rows marked as wrapped. A mark left from the cleared text would make one
    // line of two short rows, and the way back to 80 columns would show them joined.
    t->resize(TerminalSize{24, 40, 0, 0, 0});
    t->resize(TerminalSize{24, 80, 0, 0, 0});
    for (int i = 0; i < 10; ++i) EXPECT_EQ(t.row(i), fmt::format("row {}", i));
    // Ten lines, each ended by a carriage return and line feed, leave the cursor at the start of
    // row 10.
    EXPECT_EQ(t->cursor_pos().y, 10);
    EXPECT_EQ(t->cursor_pos().x, 0u);
  }
}

TEST(TerminalState, WhatFollowsACarriageReturnAcrossANarrowingResizeGoesWhereItWasMeantTo) {
  // A line of 15 cells, its carriage return, then a resize to 10 columns
  // that wraps it onto two rows before the rest of the output arrives.
  struct Case {
    const char* name;
    const char* after_resize;
    // Expected rows from the top of the screen; an empty string asks for a blank row, and rows
    // past the list are not checked.
    std::vector<std::string> rows;
  };
  // After the resize the line fills rows 0 and 1 with the cursor at its start. A line feed or
  // index right away must go to row 2, past the whole line, while text overwrites from row 0.
  // Moving right and back left returns to the same cell but ends that treatment, so the line feed
  // goes to row 1 and next over abcde leaves nexte. The escape stands apart from D because D is a
  // hex digit.
  const Case cases[] = {
      {"a line feed goes on below the whole line", "\nnext", {"0123456789", "abcde", "next"}},
      {"a second carriage return changes nothing", "\r\nnext", {"0123456789", "abcde", "next"}},
      {"an index goes on below the whole line",
       "\x1b"
       "Dnext",
       {"0123456789", "abcde", "next"}},
      // A progress line that is redrawn in place.
      {"text overwrites the line from its start", "XY\n", {"XY23456789", "abcde", ""}},
      {"a line feed after a motion goes one row down",
       "\x1b[C\x1b[D\nnext",
       {"0123456789", "nexte", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = make_terminal(20, 5);
    t.feed("0123456789abcde\r");
    t->resize(TerminalSize{5, 10, 0, 0, 0});
    t.feed(c.after_resize);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(t.row(static_cast<VisibleRowIndex>(i)), c.rows[i]) << "row " << i;
    }
  }
}

TEST(TerminalState, ResizeKeepsCursorOnScreenAndStampsIt) {
  auto t = make_terminal(20, 10);
  t.feed("one\r\ntwo\r\nthree");
  t->resize(TerminalSize{4, 20, 0, 0, 0});
  EXPECT_LT(t->cursor_pos().y, 4);
  // A resize raises the sequence number, so a cursor that kept its earlier stamp would not match.
  EXPECT_EQ(t->cursor_pos().seqno, t->current_seqno());
  EXPECT_FALSE(t->wrap_next);
  EXPECT_EQ(t->top_and_bottom_margins, (VisibleRowRange{0, 4}));
}

TEST(TerminalState, EraseScrollbackAndViewportKeepsTheCursorLineAtTheTop) {
  auto t = make_terminal(10, 4);
  t.feed("a\r\nb\r\nc\r\nd\r\ne\r\nprompt");
  ASSERT_EQ(t->cursor_pos().y, 3);
  // Six lines on four rows put two in the scrollback, so the erase has something to remove there.
  ASSERT_GT(t->active_screen().line_count(), 4u);
  t->erase_scrollback_and_viewport();
  // A line count equal to the number of rows means that no scrollback is left.
  EXPECT_EQ(t->active_screen().line_count(), 4u);
  EXPECT_EQ(t.row(0), "prompt");
  EXPECT_EQ(t.row(1), "");
  EXPECT_EQ(t.row(3), "");
  EXPECT_EQ(t->cursor_pos().y, 0);
  EXPECT_EQ(t->cursor_pos().x, 6u);
}

TEST(TerminalState, EraseScrollbackAndViewportKeepsEverythingBelowTheCursor) {
  auto t = make_terminal(10, 4);
  t.feed("a\r\nb\r\nc\r\nd");
  // Sets the cursor directly, with no bytes fed. Only a lies above it and is dropped; b, c and d
  // move up one row and a blank row fills the bottom.
  t->cursor.y = 1;
  t->erase_scrollback_and_viewport();
  EXPECT_EQ(t.row(0), "b");
  EXPECT_EQ(t.row(1), "c");
  EXPECT_EQ(t.row(2), "d");
  EXPECT_EQ(t.row(3), "");
}

TEST(TerminalState, PaletteFollowsConfigurationUntilOverriddenAndDropsRedundantOverride) {
  auto t = make_terminal();
  EXPECT_EQ(t->palette(), t.config->colors);
  ColorPalette changed = t.config->colors;
  changed.colors[1] = color::SrgbaTuple{0.5f, 0.5f, 0.5f, 1.0f};
  t->palette_override = changed;
  EXPECT_EQ(t->palette(), changed);
  // The override still differs from the configured colours, so it must survive this call.
  t->drop_redundant_palette_override();
  EXPECT_TRUE(t->palette_override.has_value());

  t->palette_override = t.config->colors;  // set back to the configured colours
  t->drop_redundant_palette_override();
  EXPECT_FALSE(t->palette_override.has_value());
  // Edited with no batch or set_config in between, so palette() has to ask the configuration when
  // called.
  t.config->colors.foreground = color::SrgbaTuple{1, 0, 0, 1};
  EXPECT_EQ(t->palette().foreground, (color::SrgbaTuple{1, 0, 0, 1}));
}

TEST(TerminalState, ReportModePermanentlySet) {
  auto t = make_terminal();
  t->report_mode_permanently_set(2027, true);
  t->report_mode_permanently_set(4, false);
  // The flag chooses the question mark of a private mode. The first answer is 11 bytes and the
  // second 7, hence the 18 waited for.
  EXPECT_EQ(t.answers->wait_for(18), "\x1b[?2027;3$y\x1b[4;3$y");
}

TEST(TerminalState, ResetLeftAndRightMarginsOnlyInMarginMode) {
  auto t = make_terminal(80, 24);
  t->left_and_right_margins = {5, 20};
  // With the margin mode off the call leaves the margins as they were.
  t->reset_left_and_right_margins(81);
  EXPECT_EQ(t->left_and_right_margins, (ColumnRange{5, 20}));

  t->modes.left_and_right_margin_mode = true;
  t->cursor.x = 7;
  t->cursor.y = 3;
  // An argument of 81 gives a right edge of 80. The cursor was moved off the origin first, so that
  // its return there shows.
  t->reset_left_and_right_margins(81);
  EXPECT_EQ(t->left_and_right_margins, (ColumnRange{0, 80}));
  EXPECT_EQ(t->cursor_pos().x, 0u);
  EXPECT_EQ(t->cursor_pos().y, 0);

  t->left_and_right_margins = {5, 20};
  t->reset_left_and_right_margins(1);  // r would be 0
  EXPECT_EQ(t->left_and_right_margins, (ColumnRange{5, 20}));
}

TEST(TerminalState, SetCursorPosClampsAndHonoursOriginMode) {
  auto t = make_terminal(80, 24);
  t->set_cursor_pos(CursorMove::absolute(998), CursorMove::absolute(998));
  EXPECT_EQ(t->cursor_pos().x, 80u);  // one past the last column
  EXPECT_EQ(t->cursor_pos().y, 23);
  // A relative move stops at the last column, 79, although the absolute one before it could reach
  // 80.
  t->set_cursor_pos(CursorMove::relative(999), CursorMove::relative(-999));
  EXPECT_EQ(t->cursor_pos().x, 79u);
  EXPECT_EQ(t->cursor_pos().y, 0);

  t->modes.dec_origin_mode = true;
  t->top_and_bottom_margins = {5, 10};
  t->left_and_right_margins = {3, 20};
  // In origin mode positions count from the margins, so 0, 0 lands on column 3, row 5. Since the
  // ends are exclusive, 98 is held to 19 and 9.
  t->set_cursor_pos(CursorMove::absolute(0), CursorMove::absolute(0));
  EXPECT_EQ(t->cursor_pos().x, 3u);
  EXPECT_EQ(t->cursor_pos().y, 5);
  t->set_cursor_pos(CursorMove::absolute(98), CursorMove::absolute(98));
  EXPECT_EQ(t->cursor_pos().x, 19u);
  EXPECT_EQ(t->cursor_pos().y, 9);
}

TEST(TerminalState, RowChangeResetsSemanticTypeWhenAsked) {
  auto t = make_terminal();
  t->pen.set_semantic_type(cell::SemanticType::Input);
  t->clear_semantic_attribute_on_newline = true;
  t->set_cursor_pos(CursorMove::relative(3), CursorMove::relative(0));
  EXPECT_EQ(t->pen.semantic_type(), cell::SemanticType::Input);
  // Only a change of row resets the pen to Output, and it clears the flag too, so the reset
  // happens once per request.
  t->set_cursor_pos(CursorMove::relative(0), CursorMove::relative(1));
  EXPECT_EQ(t->pen.semantic_type(), cell::SemanticType::Output);
  EXPECT_FALSE(t->clear_semantic_attribute_on_newline);
}

TEST(TerminalState, ChangedLinesCarryTheBatchSeqno) {
  auto t = make_terminal(10, 4);
  t.feed("x");
  const std::uint64_t first = t->current_seqno();
  EXPECT_EQ(t->active_screen().visible_line(0).seqno(), first);
  t.feed("\r\ny");
  EXPECT_EQ(t->active_screen().visible_line(1).seqno(), first + 1);
  // Neither batch touched this row, so it keeps the stamp of 1 from the terminal's creation.
  EXPECT_EQ(t->active_screen().visible_line(2).seqno(), 1u);
}

TEST(TerminalState, PaletteChangeMarksEveryLineAndAlerts) {
  auto t = make_terminal(10, 3);
  t.feed("a\r\nb\r\nc\r\nd\r\ne");
  // Raises the sequence number past the stamps left by the feed; without it, freshly written lines
  // could match without having been marked.
  t->perform_actions({});
  t->make_all_lines_dirty_for_palette_change();
  const Screen& screen = t->active_screen();
  // Five lines on three rows, so the loop covers two lines of scrollback as well.
  for (std::size_t i = 0; i < screen.line_count(); ++i) {
    EXPECT_EQ(screen.line(i).seqno(), t->current_seqno()) << i;
  }
  ASSERT_EQ(t.alerts->size(), 1u);
  EXPECT_EQ(t.alerts->back(), Alert(Alert::PaletteChanged{}));
}

TEST(TerminalState, SemanticZonesFollowThePen) {
  auto t = make_terminal(10, 3);
  t->pen.set_semantic_type(cell::SemanticType::Prompt);
  t.feed("$ ");
  t->pen.set_semantic_type(cell::SemanticType::Input);
  t.feed("ls");
  const std::vector<SemanticZone> zones = t->get_semantic_zones();
  ASSERT_GE(zones.size(), 2u);
  EXPECT_EQ(zones[0].semantic_type, cell::SemanticType::Prompt);
  EXPECT_EQ(zones[1].semantic_type, cell::SemanticType::Input);
  // The prompt takes columns 0 and 1, so the input zone starts at 2.
  EXPECT_EQ(zones[1].start_x, 2u);
}

TEST(TerminalState, ConfigurationCanBeReplaced) {
  auto t = make_terminal();
  auto other = std::make_shared<testing::TestConfig>();
  other->answerback = "other";
  other->scrollback = 7;
  t->set_config(other);
  EXPECT_EQ(t->get_config().get(), other.get());
  EXPECT_EQ(t->screen.primary().scrollback_limit(), 7u);
  // The alternate screen keeps no scrollback, whatever the configuration answers.
  EXPECT_EQ(t->screen.alternate().scrollback_limit(), 0u);
}

TEST(TerminalState, AChangedScrollbackAnswerIsSeenByTheNextBatch) {
  auto t = make_terminal(10, 3);
  // The terminal was created with a limit of 100; of the six lines fed, the oldest is dropped
  // under the new limit.
  t.config->scrollback = 2;
  t.feed("1\r\n2\r\n3\r\n4\r\n5\r\n6");
  EXPECT_EQ(t->active_screen().line_count(), 5u);  // 3 rows and 2 of scrollback
}

TEST(TerminalState, ChangedBidiAndNfcAnswersAreSeenByTheNextBatch) {
  constexpr std::uint16_t kRightToLeft = surface::LineBits::BIDI_ENABLED | surface::LineBits::RTL;
  auto t = make_terminal(10, 3);
  t.feed("1\r\n2\r\n3");
  t.config->bidi = {true, bidi::ParagraphDirectionHint::RightToLeft};
  t.config->nfc = true;
  // The line feed scrolls 1 away, so visible row 1 is the 3 of the earlier batch and keeps its
  // bits; only the new row takes the new direction. The e and its combining accent become one code
  // point.
  t.feed("\r\ne\xcc\x81");
  EXPECT_EQ(t->active_screen().visible_line(1).bits().value, 0u);
  EXPECT_EQ(t->active_screen().visible_line(2).bits().value, kRightToLeft);
  EXPECT_EQ(t.cell_text(0, 2), "\xc3\xa9");

  // Between batches too: erasing takes the pair in force at that moment.
  t.config->bidi = {false, bidi::ParagraphDirectionHint::LeftToRight};
  // This batch takes up the left-to-right pair and puts the cursor on row 1. The erase then drops
  // the row above and adds a blank one at the bottom, whose bits show which pair was used.
  t.feed("\x1b[2;1H");
  t.config->bidi = {true, bidi::ParagraphDirectionHint::RightToLeft};
  t->erase_scrollback_and_viewport();
  EXPECT_EQ(t->active_screen().visible_line(2).bits().value, kRightToLeft);
}

}  // namespace
}  // namespace term
