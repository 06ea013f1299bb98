// Copy mode's decoration of the delegate pane's lines.

#include "mux/overlay/copy-overlay.h"

#include <algorithm>
#include <fmt/format.h>

#include "cell/cell.h"

namespace mux::overlay {

// Draws copy mode's status line and match colours onto lines taken from the delegate. Both line
// queries hold the state lock from start to end, call `prepare` once and then `decorate` on each
// line. `prepare` comes first because it may drop results that no longer fit the pane, and it
// fixes the options, width and status row for the whole query. `decorate` reads the results by
// row, and its answer tells the visiting query whether a copy was changed.
const char* pattern_kind_word(Pattern::Kind kind) {
  switch (kind) {
    case Pattern::Kind::CaseSensitiveString: return "case-sensitive";
    case Pattern::Kind::CaseInSensitiveString: return "ignore-case";
    case Pattern::Kind::CaseSmartString: return "smart-case";
    case Pattern::Kind::Regex: return "regex";
  }
  return "case-sensitive";
}

CopyOverlay::CopyOverlay(std::shared_ptr<const Pane> delegate, OverlayOptionsSource options,
                         SearchStarter start_search)
    : delegate_(std::move(delegate)),
      options_(std::move(options)),
      start_search_(std::move(start_search)) {}

std::string CopyOverlay::get_title() const {
  return fmt::format("Copy mode: {}", delegate_->get_title());
}

void CopyOverlay::update_search(CopyOverlayState& state) const {
  // The rows must be marked before the map is cleared, since its keys are the only record of which
  // rows carry highlights.
  for (const auto& [row, ranges] : state.results_by_row) state.dirty_rows.add(row);
  state.results_by_row.clear();
  state.result_count = 0;
  state.result_pos.reset();
  state.rows_left_to_search.reset();
  // Recorded before the search starts, so the next `prepare` compares against the content this
  // search was started for and restarts only on a higher number.
  state.last_seqno = delegate_->current_seqno();
  if (!state.pattern.empty() && start_search_) start_search_(state);
}

CopyOverlay::Frame CopyOverlay::prepare() const {
  if (delegate_->current_seqno() > state_.last_seqno) update_search(state_);
  const RenderableDimensions dims = delegate_->get_dimensions();
  if (dims.cols != state_.last_cols || dims.viewport_rows != state_.last_viewport_rows) {
    state_.last_cols = dims.cols;
    state_.last_viewport_rows = dims.viewport_rows;
    // `update_search` clears the position, so it is saved and put back: a resize keeps the current
    // match number. If the sequence check above has just restarted the search, the position is
    // already empty and stays so.
    const auto pos = state_.result_pos;
    update_search(state_);
    state_.result_pos = pos;
  }
  Frame frame;
  frame.options = options_ ? options_() : OverlayLineOptions{};
  frame.cols = dims.cols;
  // Without a scrolled viewport the row follows the pane's physical top: top 100 with 5 rows gives
  // row 104.
  frame.status_row =
      status_bar_row(state_.viewport_top.value_or(dims.physical_top), dims.viewport_rows);
  return frame;
}

bool CopyOverlay::decorate(surface::Line& line, StableRowIndex row, const Frame& frame,
                           Road road) const {
  CopyOverlayState& s = state_;
  // Handing a row out settles its repaint, whether or not anything is drawn on it below.
  s.dirty_rows.remove(row);
  // Decoration is a view of the line, not a change to it.
  const std::uint64_t seqno = line.seqno();

  // The status line wins over matches on its row, because this branch returns before the
  // highlighting.
  if (row == frame.status_row && (!s.pattern.empty() || s.editing_pattern)) {
    line.fill_range(0, frame.cols, cell::Cell::blank(), seqno);
    // Positions count from 0 but are shown from 1, which leaves 0 to mean no current match:
    // position 1 of 4 reads "2/4".
    const std::size_t shown_pos = s.result_pos ? *s.result_pos + 1 : 0;
    const char* kind = pattern_kind_word(s.pattern_kind);
    std::string text;
    if (road == Road::Fetch) {
      text = fmt::format("Search: {} ({}/{} matches. {})", s.pattern, shown_pos, s.result_count,
                         kind);
    } else {
      std::string progress;
      if (s.rows_left_to_search) {
        progress = fmt::format(" searching {} lines", *s.rows_left_to_search);
      }
      text = fmt::format("Search: {} ({}/{} matches. {}{})", s.pattern, shown_pos,
                         s.result_count, kind, progress);
    }
    line.overlay_text_with_attribute(0, text, cell::CellAttributes{}, seqno);
    s.last_status_row = row;
    return true;
  }

  const auto found = s.results_by_row.find(row);
  if (found == s.results_by_row.end()) return false;
  const auto& palette = frame.options.palette;
  const cell::ColorSpec active_fg = overlay_color(palette.copy_mode_active_highlight_fg, 0);
  const cell::ColorSpec active_bg = overlay_color(palette.copy_mode_active_highlight_bg, 11);
  const cell::ColorSpec inactive_fg = overlay_color(palette.copy_mode_inactive_highlight_fg, 0);
  const cell::ColorSpec inactive_bg = overlay_color(palette.copy_mode_inactive_highlight_bg, 13);
  std::span<cell::Cell> cells = line.cells_mut();
  for (const CopyMatchRange& range : found->second) {
    const bool current = s.result_pos && *s.result_pos == range.result_number;
    // A range may reach past the line's cells: {0, 5} on two cells colours columns 0 and 1, and
    // {4, 6} colours nothing.
    const std::size_t end = std::min(range.end, cells.size());
    for (std::size_t x = range.start; x < end; ++x) {
      // Reverse is switched off because it would swap the two highlight colours on a cell that was
      // reversed.
      cells[x]
          .attrs_mut()
          .set_background(current ? active_bg : inactive_bg)
          .set_foreground(current ? active_fg : inactive_fg)
          .set_reverse(false);
    }
  }
  return true;
}

std::pair<StableRowIndex, std::vector<surface::Line>> CopyOverlay::get_lines(
    RowRange range) const {
  std::lock_guard lock(mutex_);
  const Frame frame = prepare();
  auto [first, lines] = delegate_->get_lines(range);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    decorate(lines[i], first + static_cast<StableRowIndex>(i), frame, Road::Fetch);
  }
  return {first, std::move(lines)};
}

void CopyOverlay::with_lines_mut(RowRange range, const LineVisitor& visit) const {
  // The lock stays held while `visit` runs and is not recursive, so `visit` must not call
  // `with_state` or another line query on this overlay.
  std::lock_guard lock(mutex_);
  const Frame frame = prepare();
  delegate_->with_lines_mut(range, [&](StableRowIndex first, std::span<surface::Line*> lines) {
    // The copies live only until `visit` returns, so it must not keep the pointers it receives.
    std::vector<surface::Line> copies;
    copies.reserve(lines.size());
    for (const surface::Line* line : lines) copies.push_back(*line);
    std::vector<surface::Line*> pointers;
    pointers.reserve(copies.size());
    for (std::size_t i = 0; i < copies.size(); ++i) {
      // A changed copy must not be drawn from what the renderer kept for
      // the delegate's line.
      if (decorate(copies[i], first + static_cast<StableRowIndex>(i), frame, Road::Visit)) {
        copies[i].clear_appdata();
      }
      pointers.push_back(&copies[i]);
    }
    visit(first, pointers);
  });
}

}  // namespace mux::overlay
