// The C0 and C1 control codes.

#include <algorithm>
#include <string>
#include <tuple>

#include "logging/log.h"
#include "term/log-targets.h"
#include "term/performer/performer.h"

namespace term {

// Pending text is printed before the code acts, so that a line feed or backspace starts from where
// the text left the cursor. An open tmux title is dropped first, since a control code ends it
// without its terminator.
void Performer::control(escape_parser::ControlCode code) {
  using escape_parser::ControlCode;
  end_pending_tmux_title();
  flush_print();
  // Line ends come with every line of text: they go straight to their
  // handlers, so that this step stays small; the rest go one call further.
  if (code == ControlCode::LineFeed) {
    line_feed();
  } else if (code == ControlCode::CarriageReturn) {
    carriage_return();
  } else {
    other_control(code);
  }
}

void Performer::other_control(escape_parser::ControlCode code) {
  using escape_parser::ControlCode;
  switch (code) {
    case ControlCode::Null:
      break;
    // An empty answerback means that no reply is sent at all.
    case ControlCode::Enquiry: {
      const std::string answerback = state_.config->enq_answerback();
      if (!answerback.empty()) {
        (void)state_.write_answer(answerback);
        (void)state_.flush_answers();
      }
      break;
    }
    case ControlCode::Bell:
      if (state_.alert_handler) {
        state_.raise_alert(Alert::Bell{});
      } else {
        logging::info(kPerformerLogTarget, "Ding! (this is the bell)");
      }
      break;
    case ControlCode::Backspace:
      backspace();
      break;
    case ControlCode::HorizontalTab:
      horizontal_tab();
      break;
    // Vertical tab and form feed move down just as a line feed does; control() has already taken
    // LineFeed itself before calling here.
    case ControlCode::LineFeed:
    case ControlCode::VerticalTab:
    case ControlCode::FormFeed:
      line_feed();
      break;
    case ControlCode::CarriageReturn:
      carriage_return();
      break;
    case ControlCode::ShiftOut:
      // The print shortcuts depend on the character set in force, so they are worked out again
      // after each shift.
      state_.charsets.shift_out = true;
      refresh_print_shortcuts();
      break;
    case ControlCode::ShiftIn:
      state_.charsets.shift_out = false;
      refresh_print_shortcuts();
      break;
    case ControlCode::IND:
      state_.index();
      break;
    case ControlCode::NEL:
      state_.next_line();
      break;
    case ControlCode::HTS:
      state_.set_tab_stop_at_cursor();
      break;
    case ControlCode::RI:
      state_.reverse_index();
      break;
    default:
      if (state_.config->log_unknown_escape_sequences()) {
        logging::warn(kPerformerLogTarget, "unhandled ControlCode {}",
                      escape_parser::control_code_name(code));
      }
      break;
  }
}

// With both reverse wraparound and auto wrap on, a backspace at the left margin goes on at the
// right margin of the row above. Otherwise it stops at the margin.
void Performer::backspace() {
  TerminalState& s = state_;
  const std::size_t left = s.left_and_right_margins.start;
  const auto right = static_cast<std::int64_t>(s.left_and_right_margins.end);
  if (s.modes.reverse_wraparound_mode && s.modes.dec_auto_wrap) {
    // The top left corner of the margins wraps to the bottom right one: with margins covering 80
    // by 24, column 0 of row 0 leads to column 79 of row 23.
    if (s.cursor.x == left && s.cursor.y == s.top_and_bottom_margins.start) {
      s.set_cursor_pos(CursorMove::absolute(right - 1),
                       CursorMove::absolute(s.top_and_bottom_margins.end - 1));
      return;
    }
    if (s.cursor.x <= left) {
      s.set_cursor_pos(CursorMove::absolute(right - 1), CursorMove::relative(-1));
      return;
    }
    // With a wrap pending, the cursor still stands on the last column it printed to, so this step
    // only cancels the wrap and does not move.
    if (static_cast<std::int64_t>(s.cursor.x) == right - 1 && s.wrap_next) {
      s.wrap_next = false;
      return;
    }
  }
  if (s.cursor.x == left) return;
  s.set_cursor_pos(CursorMove::relative(-1), CursorMove::relative(0));
}

// The count comes from the program's cursor-left sequence and may be far larger than the screen,
// so the number of steps taken is bounded by the number of states, not by the count.
void Performer::backspaces(std::uint64_t count) {
  TerminalState& s = state_;
  // Backspacing is a walk over a finite set of (column, row, pending wrap)
  // states; once the count is past their number the walk is on a cycle,
  // whose length tells how many further steps change the end position.
  const std::uint64_t states = 2 * (s.active_screen().physical_cols() + 1) *
                               static_cast<std::uint64_t>(s.active_screen().physical_rows());
  // On a screen of 80 by 24 there are 2 * 81 * 24 = 3888 states, and counts up to that are simply
  // walked.
  if (count <= states) {
    for (std::uint64_t i = 0; i < count; ++i) backspace();
    return;
  }
  for (std::uint64_t i = 0; i < states; ++i) backspace();
  // The position is on the cycle by now, so walking until it comes back measures the cycle. A
  // cursor resting on the left margin comes back after one step.
  const auto mark = std::make_tuple(s.cursor.x, s.cursor.y, s.wrap_next);
  std::uint64_t period = 0;
  do {
    backspace();
    ++period;
  } while (std::make_tuple(s.cursor.x, s.cursor.y, s.wrap_next) != mark && period <= states);
  const std::uint64_t remaining = (count - states - period) % period;
  for (std::uint64_t i = 0; i < remaining; ++i) backspace();
}

void Performer::horizontal_tab() {
  TerminalState& s = state_;
  const std::size_t last = s.left_and_right_margins.end > 0 ? s.left_and_right_margins.end - 1 : 0;
  const std::optional<std::size_t> stop = s.tabs.next_stop_after(s.cursor.x);
  // A stop beyond the right margin, or no stop at all, puts the cursor on the last column inside
  // the margin: column 79 when the margin ends at 80.
  s.cursor.x = stop ? std::min(*stop, last) : last;
  s.cursor.seqno = s.seqno;
}

void Performer::line_feed() {
  TerminalState& s = state_;
  s.before_line_feed();
  Screen& screen = s.active_screen();
  const auto last_row = static_cast<VisibleRowIndex>(screen.physical_rows()) - 1;
  const VisibleRowIndex bottom_row = s.top_and_bottom_margins.end - 1;
  const VisibleRowIndex old_row = s.cursor.y;
  // Outside the left and right margins a line feed never scrolls: the cursor moves down one row
  // and stays put on the bottom margin or the last row of the screen.
  if (!s.cursor_within_horizontal_margins()) {
    const VisibleRowIndex new_row = old_row == bottom_row ? old_row : std::min(old_row + 1, last_row);
    screen.visible_line_mut(old_row).update_seqno(s.seqno);
    screen.visible_line_mut(new_row).update_seqno(s.seqno);
    s.note_row_change(old_row, new_row);
    s.cursor.y = new_row;
  } else {
    // On the bottom margin the region scrolls and the cursor keeps its row; elsewhere the cursor
    // moves down.
    VisibleRowIndex new_row = old_row;
    if (old_row == bottom_row) {
      s.scroll_up_with_pen(1);
    } else {
      new_row = old_row + 1;
    }
    // A cursor below the scrolling region can already be on the last row: with 24 rows and a
    // region ending at 20, row 23 would become 24 and is held at 23.
    new_row = std::min(new_row, last_row);
    s.note_row_change(old_row, new_row);
    s.cursor.y = new_row;
    s.cursor.seqno = s.seqno;
  }
  s.wrap_next = false;
  if (s.modes.newline_mode) {
    s.cursor.x = 0;
    s.clear_semantic_attribute_if_requested();
  }
}

void Performer::carriage_return() {
  TerminalState& s = state_;
  const std::size_t left = s.left_and_right_margins.start;
  // A cursor left of the margin returns to column 0, others to the margin: with a left margin of
  // 5, column 3 goes to 0 and column 12 to 5.
  s.cursor.x = s.cursor.x < left ? 0 : left;
  s.wrap_next = false;
  s.clear_semantic_attribute_if_requested();
  surface::Line& row = s.active_screen().visible_line_mut(s.cursor.y);
  // Asked before the row is stamped, because rewrapped_line_below holds a row's seqno and the
  // stamp changes it; the new seqno is then stored there.
  const bool before_rewrapped_line =
      s.rewrapped_line_below && s.cursor_stands_before(*s.rewrapped_line_below);
  row.update_seqno(s.seqno);
  // A line may end in two carriage returns, its own and the one the pty
  // adds before the line feed.
  if (before_rewrapped_line) s.rewrapped_line_below->row_seqno = row.seqno();
}

}  // namespace term
