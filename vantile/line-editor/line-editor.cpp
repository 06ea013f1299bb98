/*
 * Runs an interactive read: put the terminal in raw mode, draw, then wait for an event, turn it
 * into an action, apply it and draw again until the state says accepted or cancelled. Drawing
 * rebuilds the prompt, line and extras each time, and leaves behind two cursor moves relative to
 * where the cursor ended up: one to the start for the next drawing, one below the editor for the
 * end of the read. During a history search the edit buffer holds the pattern and the found line is
 * kept apart, so actions that need the line must end the search first.
 */
#include "vantile/line-editor/line-editor.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "cell/unicode-width.h"
#include "surface/change/change-buffer.h"

namespace vantile {
namespace {

using Kind = EditAction::Kind;

surface::Change clear_to_end_of_screen() {
  return surface::Change::ClearToEndOfScreen{cell::ColorAttribute::default_color()};
}
surface::Change default_attributes() {
  return surface::Change::AllAttributes{cell::CellAttributes()};
}

struct CursorCell {
  std::size_t column = 0;
  std::int64_t row = 0;
};

// Where the cursor stands once `line` is drawn from where `after_prompt`
// ends: laid out as the terminal lays it out, a wide character that does
// not fit in what is left of a row being drawn on the next one. On a
// character, the cursor stands where that character is drawn; at the end
// of a row that is full, at the start of the next one.
CursorCell cursor_cell(const surface::ChangeBuffer& after_prompt, const HighlightedLine& line) {
  // A scratch buffer of the same size, started at the prompt's end, measures wrapping without
  // adding anything to the real output.
  surface::ChangeBuffer layout(after_prompt.screen_rows, after_prompt.screen_cols);
  layout.cursor_x = after_prompt.cursor_x;
  layout.cursor_y = after_prompt.cursor_y;
  std::size_t column = 0;
  std::optional<CursorCell> on_character;
  for (const OutputPiece& piece : line.pieces) {
    const auto* text = std::get_if<std::string>(&piece.value);
    // Attribute pieces take up no columns and cannot move the cursor.
    if (!text) continue;
    cell::for_each_grapheme(*text, [&](std::string_view grapheme) {
      if (on_character) return;
      const std::size_t width = cell::grapheme_column_width(grapheme);
      layout.add(surface::Change::text(std::string(grapheme)));
      // Takes the first grapheme at or past the wanted column, so a cursor column that falls
      // inside a wide character moves on to the next one.
      if (column >= line.cursor_column) {
        // Read after the grapheme is laid out, so that a wrap is already included. With 80 columns
        // and a wide character due at column 79, the layout ends at column 2 of the next row, and
        // 2 - 2 puts the cursor at column 0 there. The min keeps the unsigned subtraction from
        // wrapping.
        on_character = CursorCell{layout.cursor_x - std::min(width, layout.cursor_x), layout.cursor_y};
      }
      column += width;
    });
    if (on_character) return *on_character;
  }
  // A full row, such as column 80 of 80, means the start of the next row; render adds a space in
  // that case so the row exists.
  if (layout.cursor_x >= layout.screen_cols) return {0, layout.cursor_y + 1};
  return {layout.cursor_x, layout.cursor_y};
}

}  // namespace

LineEditor::LineEditor(TerminalDevice& terminal) : terminal_(terminal) {}

ToolkitResult<std::optional<std::string>> LineEditor::read_line(EditorHost& host) {
  return read_line_with_initial_value(host, "");
}

ToolkitResult<std::optional<std::string>> LineEditor::read_line_with_initial_value(
    EditorHost& host, std::string_view initial_value) {
  // A host callback that calls read_line during a read would otherwise reset the buffer and state
  // of the read in progress.
  if (state_ != EditStateKind::Idle)
    return std::unexpected(ToolkitError("recursive call to read_line!"));

  // Moves left from an earlier read are relative to a cursor position that no longer holds; using
  // them would draw over other output.
  move_to_start_.reset();
  move_to_end_.reset();
  if (auto raw = terminal_.set_raw_mode(); !raw) return std::unexpected(std::move(raw.error()));

  // Set only after raw mode succeeded, so a failure there leaves the editor Idle and ready for
  // another read.
  state_ = EditStateKind::Editing;
  buffer_.clear();
  buffer_.insert_text(initial_value);
  history_pos_.reset();
  bottom_line_.reset();
  completion_.reset();

  auto result = read_loop(host);

  // Finish whatever happened: leave the cursor below the editor and give the
  // terminal back. The first failure here replaces the result, but cooked
  // mode is restored even after a failed render or flush: a terminal left in
  // raw mode is unusable for the user.
  state_ = EditStateKind::Idle;
  std::optional<ToolkitError> failure;
  // Empty when no drawing succeeded in this read; then there is nothing to move past.
  if (move_to_end_) {
    const surface::Change changes[] = {*move_to_end_, clear_to_end_of_screen()};
    if (auto r = terminal_.render(changes); !r) failure = std::move(r.error());
  }
  if (!failure) {
    if (auto r = terminal_.flush(); !r) failure = std::move(r.error());
  }
  if (auto r = terminal_.set_cooked_mode(); !r && !failure) failure = std::move(r.error());
  if (failure) return std::unexpected(std::move(*failure));
  return result;
}

ToolkitResult<std::optional<std::string>> LineEditor::read_loop(EditorHost& host) {
  if (auto r = render(host); !r) return std::unexpected(std::move(r.error()));
  while (true) {
    auto event = terminal_.poll_input(std::nullopt);
    if (!event) return std::unexpected(std::move(event.error()));
    if (!*event) return std::optional<std::string>(buffer_.get_line());

    // The host gets the first say; the built-in table is asked only when it returns nothing.
    std::optional<EditAction> action = host.resolve_action(**event, *this);
    if (!action) action = default_action(**event);
    if (!action) {
      // An event without an action still redraws, because render asks for the screen size afresh
      // and the host may have changed what it shows.
      if (auto r = render(host); !r) return std::unexpected(std::move(r.error()));
      continue;
    }
    if (auto r = apply_action(host, *action); !r) return std::unexpected(std::move(r.error()));
    if (auto r = render(host); !r) return std::unexpected(std::move(r.error()));

    // Checked after the redraw, so the last drawing already shows the final state: once accepted
    // or cancelled, the preview and the search row are left out.
    switch (state_) {
      case EditStateKind::Editing:
      case EditStateKind::Searching:
        break;
      case EditStateKind::Cancelled:
        return std::optional<std::string>();
      case EditStateKind::Accepted:
        return std::optional<std::string>(buffer_.get_line());
      case EditStateKind::Idle:
        return std::unexpected(ToolkitError("editor is inactive during read line!?"));
    }
  }
}

// Three rules run through the cases. Changing the text or moving the cursor drops the completion
// cycle, whose base line would be stale. Edits during a search change the pattern, so they run the
// search again. Actions on the line itself first call end_search to bring the found line into the
// buffer.
ToolkitResult<void> LineEditor::apply_action(EditorHost& host, const EditAction& action) {
  switch (action.kind) {
    case Kind::Accept:
      end_search();
      state_ = EditStateKind::Accepted;
      break;
    case Kind::ClearLine:
      completion_.reset();
      // Must come before the clear, since end_search fills the buffer with the found line.
      end_search();
      buffer_.clear();
      break;
    case Kind::Cancel:
      state_ = EditStateKind::Cancelled;
      break;
    case Kind::EndOfInput:
      // Travels as an error through read_loop, skipping the redraw; the terminal is still restored
      // by the caller.
      return std::unexpected(ToolkitError(IoError::unexpected_eof("End Of File")));
    case Kind::InsertChar:
      completion_.reset();
      for (std::size_t i = 0; i < action.count; ++i) buffer_.insert_char(action.c);
      rerun_search(host);
      break;
    case Kind::InsertText:
      completion_.reset();
      for (std::size_t i = 0; i < action.count; ++i) buffer_.insert_text(action.text);
      rerun_search(host);
      break;
    case Kind::Redraw: {
      const surface::Change clear[] = {
          surface::Change::ClearScreen{cell::ColorAttribute::default_color()}};
      // Only clears the screen; the render that read_loop does after each action draws the editor
      // again.
      return terminal_.render(clear);
    }
    case Kind::Move:
      completion_.reset();
      end_search();
      // With the search ended, the movement applies to the found line from the match. For pattern
      // "mak" and line "sudo make" the cursor starts at 5, and one character left gives 4.
      buffer_.exec_movement(action.move);
      break;
    case Kind::Kill:
      completion_.reset();
      // The one movement serves both as the range to remove and as the cursor's move; KillAndMove
      // gives the two separately.
      buffer_.kill_text(action.move, action.move);
      rerun_search(host);
      break;
    case Kind::KillAndMove:
      completion_.reset();
      buffer_.kill_text(action.move, action.then);
      rerun_search(host);
      break;
    case Kind::PreviousEntry:
      if (state_ == EditStateKind::Searching) {
        search_step(host, SearchDirection::Backward);
        break;
      }
      return previous_entry(host);
    case Kind::NextEntry:
      if (state_ == EditStateKind::Searching) {
        search_step(host, SearchDirection::Forward);
        break;
      }
      next_entry(host);
      break;
    case Kind::Complete:
      end_search();
      complete(host);
      break;
    case Kind::Nothing:
      break;
    case Kind::SearchBackward:
      search_step(host, SearchDirection::Backward);
      break;
    case Kind::SearchForward:
      search_step(host, SearchDirection::Forward);
      break;
  }
  return {};
}

void LineEditor::set_buffer(std::string_view line, std::size_t cursor) {
  if (!buffer_.set_line_and_cursor(line, cursor)) {
    // Not UTF-8 or not a boundary: keep the text readable, cursor at the end.
    buffer_.clear();
    buffer_.insert_text(line);
  }
}

// Replaces the pattern in the buffer with the found line, cursor on the match. history_pos_ stays,
// so PreviousEntry then goes on from that entry.
void LineEditor::end_search() {
  if (state_ != EditStateKind::Searching) return;
  set_buffer(search_.matching_line, search_.match_cursor);
  state_ = EditStateKind::Editing;
}

// Called after each edit of the pattern. It starts over from the newest entry, since a changed
// pattern may match entries already passed.
void LineEditor::rerun_search(EditorHost& host) {
  if (state_ != EditStateKind::Searching) return;
  history_pos_.reset();
  History& history = host.history();
  const auto last = history.last();
  if (!last) return;
  // Without a match the earlier line stays on display, while the empty history_pos_ makes the next
  // search step start from the newest entry.
  if (auto match = history.search(*last, search_.direction, buffer_.get_line())) {
    history_pos_ = match->idx;
    search_.matching_line = std::move(match->line);
    search_.match_cursor = match->cursor;
  }
}

// Starts a search or moves an active one to the next match in the given direction.
void LineEditor::search_step(EditorHost& host, SearchDirection direction) {
  completion_.reset();
  History& history = host.history();
  std::optional<std::size_t> start;
  if (state_ != EditStateKind::Searching) {
    history_pos_.reset();
    // The pattern starts empty. BasicHistory finds an empty pattern at offset 0, so the newest
    // entry shows at once.
    buffer_.clear();
    start = history.last();
    if (!start) return;  // nothing to search: no search state either
    search_ = Search{"", 0, direction};
  } else if (history_pos_) {
    if (direction == SearchDirection::Backward) {
      // Nothing is older than entry 0, and the unsigned index must not go below it; the current
      // match stays.
      if (*history_pos_ == 0) return;
      // Starts beside the current match, since search includes its starting index: from a match at
      // 5, backward begins at 4. Beginning at 5 would find the same entry forever.
      start = *history_pos_ - 1;
    } else {
      start = *history_pos_ + 1;
    }
  } else {
    start = history.last();
  }
  if (start) {
    if (auto match = history.search(*start, direction, buffer_.get_line())) {
      history_pos_ = match->idx;
      search_.matching_line = std::move(match->line);
      search_.match_cursor = match->cursor;
    }
  }
  search_.direction = direction;
  state_ = EditStateKind::Searching;
}

ToolkitResult<void> LineEditor::previous_entry(EditorHost& host) {
  completion_.reset();
  History& history = host.history();
  if (history_pos_) {
    // Stops at the oldest entry: with three entries, repeated calls give 2, 1, 0, 0.
    const std::size_t idx = *history_pos_ == 0 ? 0 : *history_pos_ - 1;
    if (auto entry = history.get(idx)) {
      history_pos_ = idx;
      set_buffer(*entry, entry->size());
    }
    return {};
  }
  const auto last = history.last();
  if (!last) return {};
  const auto entry = history.get(*last);
  if (!entry)
    return std::unexpected(ToolkitError("History::last and History::get to be consistent"));
  // Saved only on the first step into the history and before set_buffer overwrites it, so
  // next_entry can bring back the unfinished line.
  bottom_line_ = buffer_.get_line();
  history_pos_ = *last;
  set_buffer(*entry, entry->size());
  return {};
}

void LineEditor::next_entry(EditorHost& host) {
  completion_.reset();
  if (!history_pos_) return;
  // Saturates, because wrapping to 0 would jump to the oldest entry.
  const std::size_t next = *history_pos_ == SIZE_MAX ? SIZE_MAX : *history_pos_ + 1;
  if (auto entry = host.history().get(next)) {
    history_pos_ = next;
    set_buffer(*entry, entry->size());
  } else if (bottom_line_) {
    const std::string line = std::move(*bottom_line_);
    bottom_line_.reset();
    set_buffer(line, line.size());
  } else {
    buffer_.clear();
  }
}

void LineEditor::complete(EditorHost& host) {
  if (completion_) {
    // The stored list has at least two candidates, so the modulus is never zero. With three,
    // repeated requests give 0, 1, 2 and 0 again.
    completion_->index = (completion_->index + 1) % completion_->candidates.size();
    apply_candidate(*completion_);
    return;
  }
  // Keeps the line and cursor from before any candidate, since the candidates' byte ranges refer
  // to that line and not to one already completed.
  CompletionCycle cycle{host.complete(buffer_.get_line(), buffer_.get_cursor()), 0,
                        buffer_.get_line(), buffer_.get_cursor()};
  if (cycle.candidates.empty()) return;
  apply_candidate(cycle);
  // A sole candidate starts no cycle, so the next request asks the host again with the completed
  // line.
  if (cycle.candidates.size() >= 2) completion_ = std::move(cycle);
}

void LineEditor::apply_candidate(const CompletionCycle& cycle) {
  const CompletionChoice& choice = cycle.candidates[cycle.index];
  const std::string& base = cycle.base_line;
  // A range outside the line is the host's mistake; keep it inside.
  const std::size_t end = std::min(choice.end, base.size());
  const std::size_t start = std::min(choice.start, end);
  std::string line = base.substr(0, start) + choice.text + base.substr(end);
  // Shifts the cursor by the change in length. For "git che" with cursor 7 and "checkout"
  // replacing [4, 7), it is 7 + 8 - 3 = 12, the end of "git checkout". Signed arithmetic lets a
  // long removal go below zero before the clamp.
  const long long cursor = static_cast<long long>(cycle.base_cursor) +
                           static_cast<long long>(choice.text.size()) -
                           static_cast<long long>(end - start);
  const std::size_t clamped =
      static_cast<std::size_t>(std::clamp(cursor, 0LL, static_cast<long long>(line.size())));
  // If the shifted cursor is refused, it goes right behind the inserted text instead.
  if (!buffer_.set_line_and_cursor(line, clamped)) set_buffer(line, start + choice.text.size());
}

// Draws everything from the editor's first row down and records how to get back there.
ToolkitResult<void> LineEditor::render(EditorHost& host) {
  auto size = terminal_.get_screen_size();
  if (!size) return std::unexpected(std::move(size.error()));
  // A terminal must report at least one row and column; never divide by zero.
  const std::size_t rows = std::max<std::size_t>(size->rows, 1);
  const std::size_t cols = std::max<std::size_t>(size->cols, 1);
  surface::ChangeBuffer out(rows, cols);

  out.add(clear_to_end_of_screen());
  out.add(default_attributes());
  for (const OutputPiece& piece : host.render_prompt(prompt_)) out.add(piece.to_change());
  // Keeps the prompt's styling from running into the line.
  out.add(default_attributes());

  const bool searching = state_ == EditStateKind::Searching;
  const std::string& shown = searching ? search_.matching_line : buffer_.get_line();
  const std::size_t shown_cursor = searching ? search_.match_cursor : buffer_.get_cursor();
  HighlightedLine line = host.highlight_line(shown, shown_cursor);
  // Must be computed before the line is added, while the buffer's cursor still stands at the end
  // of the prompt.
  const auto [cursor_col, cursor_row] = cursor_cell(out, line);

  for (const OutputPiece& piece : line.pieces) out.add(piece.to_change());
  // A line that ends exactly at the right edge gets a space so that the
  // terminal really wraps and the cursor can stand on the next row.
  if (out.cursor_x == cols) out.add(surface::Change::text(" "));

  if (state_ == EditStateKind::Editing) {
    auto preview = host.render_preview(buffer_.get_line());
    if (!preview.empty()) {
      // The carriage return is needed because in raw mode a line feed alone does not go back to
      // column 0.
      out.add(surface::Change::text("\r\n"));
      out.add(default_attributes());
      for (const OutputPiece& piece : preview) out.add(piece.to_change());
    }
  }
  if (searching) {
    out.add(default_attributes());
    out.add(surface::Change::text(
        std::string("\r\n") +
        (search_.direction == SearchDirection::Backward ? "bck-i-search" : "fwd-i-search") + ": " +
        buffer_.get_line() + "_"));
  }

  const std::int64_t height = std::max<std::int64_t>(out.render_y_max - out.render_y_min, 0);
  // Drawing may have ended in the preview or search row, so the cursor goes back into the line.
  out.move_to(cursor_col, cursor_row);

  std::vector<surface::Change> changes;
  changes.reserve(out.changes.size() + 1);
  if (move_to_start_) {
    // Goes before everything else: the first drawn change clears to the end of the screen, which
    // wipes the previous drawing only from its start. On the first drawing there is no move, and
    // the editor begins at the current row.
    changes.push_back(std::move(*move_to_start_));
    move_to_start_.reset();
  }
  for (auto& change : out.changes) changes.push_back(std::move(change));
  if (auto r = terminal_.render(changes); !r) return r;

  // Both moves count from the cursor's row. With the cursor on row 1 and a height of 2, the start
  // is 1 row up and the end 2 - 1 + 1 = 2 rows down.
  move_to_start_ = surface::Change::CursorPosition{surface::AxisPosition::absolute(0),
                                                   surface::AxisPosition::relative(-cursor_row)};
  move_to_end_ = surface::Change::CursorPosition{
      surface::AxisPosition::absolute(0), surface::AxisPosition::relative(height - cursor_row + 1)};
  return {};
}

}  // namespace vantile
