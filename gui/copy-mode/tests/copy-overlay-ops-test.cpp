// Copy mode's cursor moves, word moves, jumps and selection modes over a
// terminal with known text; positions worked out by hand from the text.

#include <gtest/gtest.h>

#include <variant>

#include "escape-parser/parser/action.h"
#include "gui/copy-mode/copy-overlay-pane.h"
#include "gui/overlay-host/tests/overlay-fixture.h"

namespace gui::copy_mode {
namespace {

using config::CopyModeAssignment;
using Op = CopyModeAssignment::Kind;
using overlay_host::testing::RecordingHost;
using overlay_host::testing::SearchablePane;

// An operation, or a typed character (for a pending jump).
using Step = std::variant<CopyModeAssignment, char32_t>;

// Runs copy mode without a window: a 40-column pane with three known rows, and a host that records
// the effects meant for the window. open builds the pane and its overlay, run feeds operations and
// typed characters through the same entry points the window uses, and the tests then compare the
// cursor, the selected text or what the host and pane recorded. The table tests open a new pane
// and overlay for each case, while the host stays the same for the whole test.
class CopyOverlayOpsTest : public ::testing::Test {
 protected:
  void open(std::size_t rows = 10) {
    pane_ = SearchablePane::create(rows, 40);
    // The last sequence puts the terminal cursor in the top left corner, so that copy mode starts
    // at (0, 0).
    pane_->feed("hello world foo\r\n  indented text\r\nabc,def ghi\r\n\x1b[1;1H");
    auto made = CopyOverlayPane::create(pane_, 1, std::nullopt, host_, {});
    ASSERT_TRUE(made.has_value()) << made.error().to_string();
    overlay_ = *made;
  }
  void run(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      if (const auto* op = std::get_if<CopyModeAssignment>(&step)) {
        EXPECT_EQ(overlay_->perform_assignment({config::KeyAssignment::Kind::CopyMode, *op}),
                  mux::PerformAssignmentResult::Handled);
      } else {
        ASSERT_TRUE(overlay_->key_down(input_types::KeyCode::Char(std::get<char32_t>(step)),
                                       input_types::Modifiers::NONE));
      }
    }
    // Selections and other effects may be posted to the host rather than applied at once; they are
    // run here, before the checks that follow.
    host_->run_posted();
  }
  // Column and stable row. With nothing scrolled off, as in the 10-row pane, the stable row equals
  // the screen row.
  std::pair<std::size_t, mux::StableRowIndex> cursor() const {
    const auto c = overlay_->mode_state().cursor;
    return {c.x, c.y};
  }

  std::shared_ptr<RecordingHost> host_ = std::make_shared<RecordingHost>();
  std::shared_ptr<SearchablePane> pane_;
  std::shared_ptr<CopyOverlayPane> overlay_;
};

// The operation just waits for its target, so a step with the character has to follow. With
// prev_char the cursor stops one cell short: in "hello world" the o's are at 4 and 7, so it stops
// at 3, and a repeat must look past the o right in front of it to reach 6.
CopyModeAssignment jump(Op op, bool prev_char) { return CopyModeAssignment::jump(op, {prev_char}); }
using Pos = std::pair<std::size_t, mux::StableRowIndex>;

// The value must not be NaN, as the result of make is dereferenced unchecked.
CopyModeAssignment page(double pages) {
  return CopyModeAssignment::move_by_page(*dynamic_value::NotNan::make(pages));
}
CopyModeAssignment mode(config::SelectionMode m) { return CopyModeAssignment::set_selection_mode(m); }

// A reloaded configuration given to the overlay reaches the pane it covers.
TEST_F(CopyOverlayOpsTest, TheConfigurationGoesToTheCoveredPane) {
  open();
  const term::SharedTerminalConfiguration reloaded = std::make_shared<term::TerminalConfiguration>();
  // The checks below compare shared pointers, so a copy with equal settings would not pass.
  overlay_->set_config(reloaded);
  EXPECT_EQ(pane_->get_config(), reloaded);
  EXPECT_EQ(overlay_->get_config(), reloaded);
}

// Columns used below: in row 0 "hello" is 0 to 4, "world" 6 to 10 and "foo" 12 to 14; in row 1
// "indented" is 2 to 9 and "text" 11 to 14; in row 2 the comma is at 3. So a backward word from
// (0, 2) ends on "text" at (11, 1).
TEST_F(CopyOverlayOpsTest, MovesTheCursor) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::size_t x;
    mux::StableRowIndex y;
  };
  // Rows: "hello world foo", "  indented text", "abc,def ghi"; from (0, 0).
  const std::vector<Case> cases = {
      {"right three", {Op::MoveRight, Op::MoveRight, Op::MoveRight}, 3, 0},
      {"left stays at 0", {Op::MoveLeft}, 0, 0},
      {"up stays on the first row", {Op::MoveUp}, 0, 0},
      {"down past the last row stays on it",
       std::vector<Step>(20, CopyModeAssignment(Op::MoveDown)), 0, 9},
      {"end of line content", {Op::MoveToEndOfLineContent}, 14, 0},
      {"start of line content", {Op::MoveDown, Op::MoveToStartOfLineContent}, 2, 1},
      {"start of next line", {Op::MoveRight, Op::MoveToStartOfNextLine}, 0, 1},
      {"forward word passes the blank after it", {Op::MoveForwardWord}, 6, 0},
      {"forward word twice", {Op::MoveForwardWord, Op::MoveForwardWord}, 12, 0},
      {"forward word end", {Op::MoveForwardWordEnd}, 4, 0},
      {"forward word end from a word end", {Op::MoveForwardWordEnd, Op::MoveForwardWordEnd}, 10, 0},
      {"punctuation is a word of its own",
       {Op::MoveDown, Op::MoveDown, Op::MoveForwardWord}, 3, 2},
      {"backward word inside a word goes to its start",
       {Op::MoveForwardWord, Op::MoveRight, Op::MoveRight, Op::MoveBackwardWord}, 6, 0},
      {"backward word from a word start goes to the word before",
       {Op::MoveForwardWord, Op::MoveBackwardWord}, 0, 0},
      {"backward word at column 0 continues on the previous row",
       {Op::MoveDown, Op::MoveDown, Op::MoveBackwardWord}, 11, 1},
      {"backward word on row 0 stays on it", {Op::MoveBackwardWord}, 0, 0},
      {"f jumps onto the character", {jump(Op::JumpForward, false), U'o'}, 4, 0},
      {"; repeats the jump", {jump(Op::JumpForward, false), U'o', Op::JumpAgain}, 7, 0},
      {", reverses it",
       {jump(Op::JumpForward, false), U'o', Op::JumpAgain, Op::JumpReverse}, 4, 0},
      {"t stops before the character", {jump(Op::JumpForward, true), U'o'}, 3, 0},
      {"; after t stops before the next one",
       {jump(Op::JumpForward, true), U'o', Op::JumpAgain}, 6, 0},
      {"F jumps backwards",
       {Op::MoveToEndOfLineContent, jump(Op::JumpBackward, false), U'l'}, 9, 0},
      {"a jump to a character not there stays", {jump(Op::JumpForward, false), U'z'}, 0, 0},
      {"viewport middle", {Op::MoveToViewportMiddle}, 0, 5},
      {"scrollback bottom", {Op::MoveToScrollbackBottom}, 0, 9},
  };
  for (const Case& c : cases) {
    // A new overlay for each case, so that no cursor, pending jump or last jump carries over.
    open();
    run(c.steps);
    EXPECT_EQ(cursor(), std::pair(c.x, c.y)) << c.name;
  }
}

TEST_F(CopyOverlayOpsTest, HalfAPageIsTwelveRowsOfTwentyFive) {
  open(25);
  run({page(0.5)});
  // Half of 25 rows is 12.5, and the fraction is cut off.
  EXPECT_EQ(cursor(), Pos(0, 12));
  // A whole page up would be 25 rows, but there is nothing above row 0, so the cursor stops there.
  run({Op::PageUp});
  EXPECT_EQ(cursor(), Pos(0, 0));
}

// The cell under the cursor belongs to the selection, so anchor 0 and cursor 2 give "hel". Line
// mode takes whole rows in screen order, whichever end is the anchor, without the blanks up to
// column 40. In the other-end case anchor 1 and cursor 2 are swapped; the step left then moves the
// cursor to 0 and the anchor stays at 2, which again selects "hel".
TEST_F(CopyOverlayOpsTest, SelectsTextByMode) {
  using config::SelectionMode;
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"cell selection over a word", {mode(SelectionMode::Cell), Op::MoveForwardWordEnd}, "hello"},
      {"line selection with the cursor above the anchor",
       {Op::MoveDown, mode(SelectionMode::Line), Op::MoveUp}, "hello world foo\n  indented text"},
      {"line mode twice clears", {mode(SelectionMode::Line), mode(SelectionMode::Line)}, ""},
      {"v after V switches to cells",
       {mode(SelectionMode::Line), Op::MoveRight, Op::MoveRight, mode(SelectionMode::Cell)}, "hel"},
      {"block takes the same columns of each row",
       {mode(SelectionMode::Block), Op::MoveDown, Op::MoveRight, Op::MoveRight}, "hel\n  i"},
      {"other end swaps anchor and cursor",
       {Op::MoveRight, mode(SelectionMode::Cell), Op::MoveRight, Op::MoveToSelectionOtherEnd,
        Op::MoveLeft},
       "hel"},
      {"clearing the mode drops the selection",
       {mode(SelectionMode::Cell), Op::MoveRight, Op::ClearSelectionMode}, ""},
  };
  for (const Case& c : cases) {
    open();
    run(c.steps);
    EXPECT_EQ(overlay_->selection_text(), c.text) << c.name;
  }
}

TEST_F(CopyOverlayOpsTest, OtherEndWithoutSelectionLeavesTheCursor) {
  open();
  // Without an anchor there is nothing to swap with, and the operation must not create a selection
  // either.
  run({Op::MoveRight, Op::MoveToSelectionOtherEnd});
  EXPECT_EQ(cursor(), Pos(1, 0));
  EXPECT_FALSE(overlay_->overlay_selection().has_value());
}

TEST_F(CopyOverlayOpsTest, PendingJumpBlocksAssignmentsAndAnotherKeyRingsTheBell) {
  open();
  // Ends without a target character on purpose, so the jump is still pending for the checks below.
  run({jump(Op::JumpForward, false)});
  EXPECT_EQ(overlay_->perform_assignment({config::KeyAssignment::Kind::CopyMode,
                                          CopyModeAssignment(Op::MoveRight)}),
            mux::PerformAssignmentResult::BlockAssignment);
  // An arrow key is not a character and cannot be a target: it ends the jump without moving the
  // cursor.
  ASSERT_TRUE(overlay_->key_down(input_types::KeyCode(input_types::KeyCode::Kind::RightArrow),
                                 input_types::Modifiers::NONE));
  // Exactly one action, so the key gave the covered pane a bell and nothing more.
  ASSERT_EQ(pane_->performed.size(), 1u);
  EXPECT_EQ(pane_->performed[0],
            escape_parser::Action(escape_parser::Action::Control{escape_parser::ControlCode::Bell}));
  EXPECT_EQ(cursor(), Pos(0, 0));
  // The jump is over: the next assignment is performed.
  EXPECT_EQ(overlay_->perform_assignment({config::KeyAssignment::Kind::CopyMode,
                                          CopyModeAssignment(Op::MoveRight)}),
            mux::PerformAssignmentResult::Handled);
}

TEST_F(CopyOverlayOpsTest, OtherAssignmentsAreLeftToTheWindow) {
  open();
  // Unhandled hands the assignment back to the caller instead of swallowing it.
  EXPECT_EQ(overlay_->perform_assignment(config::KeyAssignment::Kind::ScrollToBottom),
            mux::PerformAssignmentResult::Unhandled);
}

TEST_F(CopyOverlayOpsTest, CloseAsksTheWindowToRemoveThisOverlay) {
  open();
  run({Op::Close});
  // The overlay has more than one base class, so the cast picks its mux::Pane address, the one to
  // compare with what the host recorded.
  EXPECT_EQ(host_->closed, static_cast<const mux::Pane*>(overlay_.get()));
}

TEST_F(CopyOverlayOpsTest, EditAndAcceptSwitchTheKeyTable) {
  open();
  run({Op::EditPattern, Op::AcceptPattern});
  // One entry for each switch, in order: true when editing begins, false when the pattern is
  // accepted.
  EXPECT_EQ(host_->key_tables, (std::vector<bool>{true, false}));
}

TEST_F(CopyOverlayOpsTest, CursorNearTheViewportTopScrollsBack) {
  open();
  // 30 more rows scroll the screen down far enough for a gap of 5 rows.
  for (int i = 0; i < 30; ++i) pane_->feed("more\r\n");
  // Opened again because the first overlay took its cursor before the pane scrolled.
  auto made = CopyOverlayPane::create(pane_, 1, std::nullopt, host_, {});
  ASSERT_TRUE(made.has_value());
  overlay_ = *made;
  const auto top = pane_->get_dimensions().physical_top;
  // Makes sure that there are rows above the screen to scroll back to.
  ASSERT_GE(top, 6);
  run({Op::MoveToViewportTop});
  // From row 0, 30 line feeds on 10 rows leave the screen at 21 to 30, so top is 21. The cursor
  // goes to 26, which keeps the 5-row gap, and the view need not move.
  EXPECT_EQ(cursor().second, top + 5);
  EXPECT_TRUE(host_->viewports.empty());
  run({Op::MoveUp});
  ASSERT_FALSE(host_->viewports.empty());
  // One row up is 25, just 4 below the top, so the view moves to 25 - 5 = 20 to restore the gap.
  EXPECT_EQ(host_->viewports.back(), top + 4 - 5);
}

}  // namespace
}  // namespace gui::copy_mode
