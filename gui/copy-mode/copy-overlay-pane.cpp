// Making the copy overlay, its parameters and the pane slots it changes.

#include "gui/copy-mode/copy-overlay-pane.h"

#include "config/state/config-state.h"
#include "gui/copy-mode/saved-patterns.h"
#include "gui/overlay-host/overlay-selection-text.h"
#include "utf8/decode.h"
#include "utf8/validate.h"

namespace gui::copy_mode {

// Wraps the active pane in an overlay that shows its lines with copy mode's own cursor, selection
// and search pattern. create seeds that state from the pane and starts the first search; from then
// on parameters, assignments and pasted or written text change it. It is split between the
// LineState held by lines_ and the member mode_, and both are read and written inside
// lines_.with_state, so a method sees them in step. Rows whose overlay content changes are put in
// dirty_rows, which get_changed_since merges with the pane's own changes.
mux::overlay::OverlayLineOptions current_overlay_line_options() {
  mux::overlay::OverlayLineOptions options;
  const config::state::ConfigHandle config = config::state::current_config();
  // Without a loaded configuration the options keep their defaults.
  if (config.config) {
    options.palette = config->resolved_palette;
    options.quick_select_remove_styling = config->quick_select_remove_styling;
  }
  return options;
}

// The delegate is copied, not moved, because both the base class and lines_ take it. The search
// callback captures this, so the overlay has to stay at one address for as long as lines_ may call
// it.
CopyOverlayPane::CopyOverlayPane(std::shared_ptr<mux::Pane> delegate,
                                 std::shared_ptr<overlay_host::OverlayHost> host)
    : DelegatingPane(delegate),
      host_(std::move(host)),
      lines_(delegate, &current_overlay_line_options,
             [this](LineState& s) { start_search(s); }) {}

errors::Result<std::shared_ptr<CopyOverlayPane>> CopyOverlayPane::create(
    std::shared_ptr<mux::Pane> delegate, std::optional<mux::TabId> tab,
    std::optional<mux::StableRowIndex> viewport, std::shared_ptr<overlay_host::OverlayHost> host,
    CopyModeParams params) {
  // The tab id is the key to the saved pattern and is kept in mode_, so nothing is built without
  // one.
  if (!tab) return errors::fail("no tab contains the current pane");
  auto overlay = std::make_shared<CopyOverlayPane>(delegate, std::move(host));
  mux::StableCursorPosition cursor = delegate->get_cursor_position();
  // The position comes from the pane, but shape and visibility are set here because the program in
  // the pane may have hidden its cursor.
  cursor.shape = surface::CursorShape::SteadyBlock;
  cursor.visibility = surface::CursorVisibility::Visible;

  mux::Pattern pattern = params.pattern;
  // A pattern given by the caller wins; an empty one falls back to the pattern saved for this tab,
  // if any.
  if (pattern.text.empty()) {
    if (auto saved = saved_tab_pattern(*tab)) pattern = *saved;
  }
  overlay->lines_.with_state([&](LineState& s) {
    CopyModeState& m = overlay->mode_;
    m.cursor = cursor;
    m.tab_id = *tab;
    s.pattern = pattern.text;
    s.pattern_kind = pattern.kind;
    m.edit_pos = s.pattern.size();
    s.editing_pattern = params.editing_search;
    s.viewport_top = viewport;
    const mux::RenderableDimensions dims = delegate->get_dimensions();
    s.last_cols = dims.cols;
    s.last_viewport_rows = dims.viewport_rows;
    // Marks the status bar's row, so that get_changed_since reports it even if the pane itself has
    // not changed.
    s.dirty_rows.add(mux::overlay::status_bar_row(viewport.value_or(dims.physical_top),
                                                  dims.viewport_rows));
    // Comes last so that the search starts with the pattern, its kind and the sizes already in
    // place.
    overlay->restart_search(s);
  });
  return overlay;
}

CopyModeParams CopyOverlayPane::get_params() const {
  return lines_.with_state([&](const LineState& s) {
    return CopyModeParams{current_pattern(s), s.editing_pattern};
  });
}

void CopyOverlayPane::apply_params(const CopyModeParams& params) const {
  lines_.with_state([&](LineState& s) {
    s.editing_pattern = params.editing_search;
    // Handing over the same pattern again leaves the edit position alone and starts no search. A
    // different one puts the cursor behind its last byte.
    if (params.pattern.kind != s.pattern_kind || params.pattern.text != s.pattern) {
      s.pattern = params.pattern.text;
      s.pattern_kind = params.pattern.kind;
      mode_.edit_pos = s.pattern.size();
      schedule_search_after_typing(s);
    }
    const mux::RenderableDimensions dims = delegate()->get_dimensions();
    // Marked even when the pattern is the same, because the editing flag may have changed.
    s.dirty_rows.add(mux::overlay::status_bar_row(s.viewport_top.value_or(dims.physical_top),
                                                  dims.viewport_rows));
  });
  host_->invalidate();
}

mux::PerformAssignmentResult CopyOverlayPane::perform_assignment(
    const config::KeyAssignment& assignment) const {
  return lines_.with_state([&](LineState& s) {
    // The next key completes the jump, whatever it is bound to.
    if (mode_.pending_jump) return mux::PerformAssignmentResult::BlockAssignment;
    const auto* op = assignment.get<config::CopyModeAssignment>();
    // Everything that is no copy mode operation is left to the window. An operation counts as
    // handled even if it changes nothing, such as a move to the other end without an anchor.
    if (assignment.kind() != config::KeyAssignment::Kind::CopyMode || op == nullptr) {
      return mux::PerformAssignmentResult::Unhandled;
    }
    perform_op(s, *op);
    return mux::PerformAssignmentResult::Handled;
  });
}

// Works on a copy of the selection, so the pane's text is read outside the state callback. No
// selection gives an empty string.
std::string CopyOverlayPane::selection_text() const {
  const auto selected = overlay_selection();
  if (!selected) return {};
  return overlay_host::overlay_selection_text(*delegate(), selected->range, selected->rectangular);
}

void CopyOverlayPane::viewport_changed(std::optional<mux::StableRowIndex> top) const {
  lines_.with_state([&](LineState& s) {
    if (top == s.viewport_top) return;
    // The bar leaves the row it was last drawn on, so that row has to be drawn again with the
    // pane's own text.
    if (s.last_status_row) s.dirty_rows.add(*s.last_status_row);
    s.last_status_row.reset();
    if (top) s.dirty_rows.add(*top);
    s.viewport_top = top;
  });
}

std::optional<overlay_host::OverlaySelection> CopyOverlayPane::overlay_selection() const {
  return lines_.with_state([&](const LineState&) { return mode_.selection; });
}

mux::StableCursorPosition CopyOverlayPane::get_cursor_position() const {
  return lines_.with_state([&](const LineState& s) {
    if (!s.editing_pattern) return mode_.cursor;
    const mux::RenderableDimensions dims = delegate()->get_dimensions();
    mux::StableCursorPosition at;
    // The edit position counts bytes, so the text before it is decoded to count characters: with
    // "éa" and position 3 there are 2, which gives column 10.
    at.x = 8 + utf8::decode_lossy(std::string_view(s.pattern).substr(0, mode_.edit_pos)).size();
    at.y = mux::overlay::status_bar_row(s.viewport_top.value_or(dims.physical_top),
                                        dims.viewport_rows);
    at.shape = surface::CursorShape::SteadyBlock;
    at.visibility = surface::CursorVisibility::Visible;
    return at;
  });
}

mux::RangeSet CopyOverlayPane::get_changed_since(mux::RowRange range, mux::SequenceNo seqno) const {
  mux::RangeSet changed = delegate()->get_changed_since(range, seqno);
  lines_.with_state([&](const LineState& s) {
    for (const auto& r : s.dirty_rows.ranges()) {
      // Clips each dirty range to the rows asked for; ends are exclusive. Row 30 against a request
      // for 0 to 24 gives from 30 and to 24, so nothing is added.
      const mux::StableRowIndex from = std::max(r.start, range.start);
      const mux::StableRowIndex to = std::min(r.end, range.end);
      if (from < to) changed.add_range(from, to);
    }
  });
  return changed;
}

std::pair<mux::StableRowIndex, std::vector<surface::Line>> CopyOverlayPane::get_lines(
    mux::RowRange range) const {
  return lines_.get_lines(range);
}

void CopyOverlayPane::with_lines_mut(
    mux::RowRange range,
    const std::function<void(mux::StableRowIndex, std::span<surface::Line*>)>& visit) const {
  lines_.with_lines_mut(range, visit);
}

errors::Result<> CopyOverlayPane::send_paste(std::string_view text) const {
  lines_.with_state([&](LineState& s) { insert_into_pattern(s, text); });
  host_->invalidate();
  return {};
}

errors::Result<> CopyOverlayPane::write_input(std::string_view bytes) const {
  // Checked before anything is inserted: the pattern must stay valid UTF-8, since the edit
  // position moves by character boundaries.
  if (!utf8::is_valid(bytes)) return errors::fail("invalid UTF-8: the bytes are no text");
  // Like a paste: into the pattern, whether or not it is being edited.
  lines_.with_state([&](LineState& s) { insert_into_pattern(s, bytes); });
  host_->invalidate();
  return {};
}

errors::Result<> CopyOverlayPane::mouse_event(const term::MouseEvent&) const {
  // Fails without passing the event on, so the program in the pane does not see it.
  return errors::fail("ignoring mouse while copying");
}

// Returns a copy made inside the callback; it does not follow later changes.
CopyModeState CopyOverlayPane::mode_state() const {
  return lines_.with_state([&](const LineState&) { return mode_; });
}

mux::overlay::CopyOverlayState CopyOverlayPane::line_state() const {
  return lines_.with_state([&](const LineState& s) { return s; });
}

}  // namespace gui::copy_mode
