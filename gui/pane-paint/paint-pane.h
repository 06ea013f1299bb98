#pragma once

// Painting one pane of the active tab: its background, the visual bell,
// the active pane's scroll thumb, then every visible line. A line whose
// content, cursor, selection, place and epochs are as on an earlier frame
// is replayed from the line-quad cache, so an unchanged screen shapes and
// rasterizes nothing; any other line is rendered into a heap allocator,
// replayed and cached.
//
// The paint pass calls `paint_pane` with the pane, its view state, the
// window's rendering parts and its geometry.

#include <functional>
#include <optional>
#include <string>

#include "gui/pane-paint/line-caches.h"
#include "gui/pane-paint/pane-rects.h"
#include "gui/screen-line/render-screen-line.h"
#include "gui/ui-items/ui-item.h"
#include "mux/tab/split-types.h"

namespace gui::pane_paint {

// The pane's view state in the window.
struct PaneView {
  const mux::PositionedPane& pane;
  std::optional<mux::StableRowIndex> viewport;
  std::optional<selection::SelectionRange> selection;
  bool rectangular = false;
  std::optional<Instant>* bell_start = nullptr;
  // The pane's sequence number when the selection was made; output that
  // changes a selected row after it clears the selection through
  // `clear_selection` (given the pane's current number), except in the
  // copy-mode and quick-select overlays, which keep theirs.
  mux::SequenceNo selection_seqno = 0;
  std::function<void(mux::SequenceNo)> clear_selection;
  bool keeps_selection = false;
  // Whether the pane reads a password (its cursor shows it), as the window
  // last asked; none: asked of the pane here, a system call for a local one.
  std::optional<bool> password_input = std::nullopt;
};

// Where the window places panes (geometry of the paint pass).
struct PanePlacement {
  float padding_left = 0;  // with the border's left width
  float padding_top = 0;
  float origin_y = 0;      // padding, top bar and border above the first row
  std::size_t terminal_cols = 0;
  std::size_t terminal_rows = 0;
  bool show_scroll_bar = false;
  ScrollThumbInputs thumb;  // all but dims and viewport, filled in here
};

struct PanePaintWindow {
  screen_line::LineWindow& lines;
  LineCaches& caches;
  std::uint64_t config_generation = 0;
  // The window palette's cursor colours, to tell whether the program
  // changed the pane's.
  color::SrgbaTuple window_cursor_fg;
  color::SrgbaTuple window_cursor_bg;
  bool leader_active = false;
  bool has_background_layers = false;
  // Where the scroll bar's regions go as UI items; none: not clickable.
  std::vector<ui_items::UIItem>* ui_items = nullptr;
};

render::RenderResult<void> paint_pane(PanePaintWindow& window, const PaneView& view,
                                      const PanePlacement& place, render::QuadAllocator& layers);

}  // namespace gui::pane_paint
