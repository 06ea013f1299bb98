// Quick select's decoration of the covered pane's lines.

#include "mux/overlay/quick-select-overlay.h"

#include <algorithm>
#include <fmt/format.h>

#include "cell/cell.h"
#include "utf8/decode.h"

namespace mux::overlay {

// Draws quick select's status bar, match highlights and labels onto lines taken from the covered
// pane. `get_lines` and `with_lines_mut` each hold the state lock throughout, call `prepare` once
// and pass its frame to `decorate` for each line. `prepare` restarts the search when the pane's
// size has changed, which drops the old matches before anything is drawn. The road tells
// `decorate` whether to filter labels by the typed text and whether to clear what the renderer
// stored on a line.
QuickSelectOverlay::QuickSelectOverlay(std::shared_ptr<const Pane> covered,
                                       OverlayOptionsSource options, SearchStarter start_search)
    : covered_(std::move(covered)),
      options_(std::move(options)),
      start_search_(std::move(start_search)) {}

void QuickSelectOverlay::update_search(QuickSelectState& state) const {
  // Marking comes before clearing, as the map's keys are what tells which rows need a repaint.
  for (const auto& [row, matches] : state.results_by_row) state.dirty_rows.add(row);
  state.results_by_row.clear();
  if (start_search_) start_search_(state);
}

QuickSelectOverlay::Frame QuickSelectOverlay::prepare(QuickSelectState& state) const {
  const RenderableDimensions dims = covered_->get_dimensions();
  // The stored sizes begin at 0, so the first query of a pane with a non-zero size also starts the
  // first search.
  if (dims.cols != state.last_cols || dims.viewport_rows != state.last_viewport_rows) {
    state.last_cols = dims.cols;
    state.last_viewport_rows = dims.viewport_rows;
    update_search(state);
  }
  Frame frame;
  frame.options = options_ ? options_() : OverlayLineOptions{};
  frame.cols = dims.cols;
  frame.bar_row = status_bar_row(state.viewport_top.value_or(dims.physical_top), dims.viewport_rows);
  return frame;
}

void QuickSelectOverlay::decorate(QuickSelectState& state, surface::Line& line,
                                  StableRowIndex row, const Frame& frame, Road road) const {
  // Decoration is a view of the line, not a change to it.
  const std::uint64_t seqno = line.seqno();
  // Styling is removed before the bar and matches are drawn; done later, it would wipe their
  // colours. The stored drawing data is cleared here too, because a row without matches returns
  // early below.
  if (frame.options.quick_select_remove_styling) {
    for (cell::Cell& c : line.cells_mut()) c.attrs_mut() = cell::CellAttributes{};
    if (road == Road::Visit) line.clear_appdata();
  }
  state.dirty_rows.remove(row);

  if (row == frame.bar_row) {
    cell::CellAttributes reversed;
    reversed.set_reverse(true);
    // The fill spans the pane's width, so the bar stays reversed beyond the end of its text.
    line.fill_range(0, frame.cols, cell::Cell(U' ', reversed), seqno);
    const std::string text = fmt::format(
        "Select: {}  (type highlighted prefix to {}, uppercase pastes, ESC to cancel)",
        state.typed, state.action_label.empty() ? "copy" : state.action_label);
    line.overlay_text_with_attribute(0, text, reversed, seqno);
    state.last_bar_row = row;
    if (road == Road::Visit) line.clear_appdata();
    return;
  }

  if (state.results_by_row.empty()) return;
  const auto found = state.results_by_row.find(row);
  if (found == state.results_by_row.end()) return;
  const auto& palette = frame.options.palette;
  const cell::ColorSpec match_fg = overlay_color(palette.quick_select_match_fg, 2);
  const cell::ColorSpec match_bg = overlay_color(palette.quick_select_match_bg, 0);
  const cell::ColorSpec label_fg = overlay_color(palette.quick_select_label_fg, 3);
  const cell::ColorSpec label_bg = overlay_color(palette.quick_select_label_bg, 0);
  for (const QuickSelectMatch& match : found->second) {
    // When painting, typed "a" keeps the label "ab" and skips "b"; empty typed text keeps every
    // label. Fetching doesn't filter.
    if (road == Road::Visit && !match.label.starts_with(state.typed)) continue;
    std::span<cell::Cell> cells = line.cells_mut();
    // The end is limited to the cells the line has, so a match reaching past a short line colours
    // only what exists.
    for (std::size_t x = match.start; x < std::min(match.end, cells.size()); ++x) {
      cells[x]
          .attrs_mut()
          .set_background(match_bg)
          .set_foreground(match_fg)
          .set_intensity(cell::Intensity::Bold)
          .set_reverse(false);
    }
    // The label goes over the highlight just drawn, one column per decoded character: "ab" on a
    // match starting at 4 lands in columns 4 and 5.
    std::size_t x = match.start;
    for (const char32_t ch : utf8::decode_lossy(match.label)) {
      // Attributes other than the colours, intensity and reverse carry over from the cell beneath.
      // Where the line has no such cell, they start from the defaults.
      const auto covered = line.get_cell(x);
      cell::CellAttributes attrs = covered ? covered->attrs() : cell::CellAttributes{};
      attrs.set_background(label_bg)
          .set_foreground(label_fg)
          .set_intensity(cell::Intensity::Bold)
          .set_reverse(false);
      line.set_cell(x, cell::Cell(ch, std::move(attrs)), seqno);
      ++x;
    }
  }
  // Runs even if the typed text ruled out each match on the row, so a label drawn earlier isn't
  // reused from stored data.
  if (road == Road::Visit) line.clear_appdata();
}

std::pair<StableRowIndex, std::vector<surface::Line>> QuickSelectOverlay::get_lines(
    RowRange range) const {
  std::lock_guard lock(mutex_);
  const Frame frame = prepare(state_);
  auto [first, lines] = covered_->get_lines(range);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    decorate(state_, lines[i], first + static_cast<StableRowIndex>(i), frame, Road::Fetch);
  }
  return {first, std::move(lines)};
}

void QuickSelectOverlay::decorate_visited_lines(QuickSelectState& state, const Frame& frame,
                                                StableRowIndex first,
                                                std::span<surface::Line*> lines,
                                                const LineVisitor& visit) const {
  std::vector<surface::Line> copies;
  copies.reserve(lines.size());
  for (const surface::Line* line : lines) copies.push_back(*line);
  std::vector<surface::Line*> pointers;
  pointers.reserve(copies.size());
  for (std::size_t i = 0; i < copies.size(); ++i) {
    decorate(state, copies[i], first + static_cast<StableRowIndex>(i), frame, Road::Visit);
    pointers.push_back(&copies[i]);
  }
  // The callback runs with the state lock held, so it must not call `with_state` or query lines
  // here. The copies end with this function, and the pointers with them.
  visit(first, pointers);
}

void QuickSelectOverlay::with_lines_mut(RowRange range, const LineVisitor& visit) const {
  std::lock_guard lock(mutex_);
  const Frame frame = prepare(state_);
  covered_->with_lines_mut(range, [&](StableRowIndex first, std::span<surface::Line*> lines) {
    decorate_visited_lines(state_, frame, first, lines, visit);
  });
}

}  // namespace mux::overlay
