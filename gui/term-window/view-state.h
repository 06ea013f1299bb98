#pragma once

// What the window remembers per pane and per tab of the multiplexer window
// it shows: a pane's scroll position, the overlay that may cover it and its
// last bell, where the mouse was over it; a tab's whole-tab overlay. Records are made on first access
// and dropped when their pane or tab closes, and all at once when the
// window shows another multiplexer window or goes away.
//
//   auto& pane = views.pane(id);
//   views.set_viewport(id, row, pane_dims);   // clamped; true when changed

#include <chrono>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "gui/input/key-table-state.h"
#include "gui/input/mouse-click.h"
#include "gui/selection/selection.h"
#include "mux/pane/pane-types.h"
#include "mux/pane/pane.h"

namespace gui::term_window {

struct OverlayState {
  std::shared_ptr<mux::Pane> pane;
  // The overlay's own key tables (copy mode's, for one).
  input::KeyTableState key_tables;
};

struct PaneState {
  // Top row shown while scrolled back; absent follows the output.
  std::optional<mux::StableRowIndex> viewport;
  std::optional<OverlayState> overlay;
  std::optional<std::chrono::steady_clock::time_point> bell_start;
  // The cell under the pointer and its stable row, while it is over the pane.
  std::optional<std::pair<input::ClickPosition, mux::StableRowIndex>> mouse_terminal_coords;
  selection::Selection selection;
};

struct TabState {
  std::optional<OverlayState> overlay;
};

class ViewStates {
 public:
  PaneState& pane(mux::PaneId id) { return panes_[id]; }
  TabState& tab(mux::TabId id) { return tabs_[id]; }
  const PaneState* find_pane(mux::PaneId id) const;
  const TabState* find_tab(mux::TabId id) const;

  std::optional<mux::StableRowIndex> get_viewport(mux::PaneId id) { return pane(id).viewport; }
  // A row at or below the live screen's top follows the output again; a
  // row above the oldest kept one is raised to it. True when the stored
  // value changed.
  bool set_viewport(mux::PaneId id, std::optional<mux::StableRowIndex> row,
                    const mux::RenderableDimensions& dims);

  void drop_pane(mux::PaneId id) { panes_.erase(id); }
  void drop_tab(mux::TabId id) { tabs_.erase(id); }
  // The ids with a record; the overlays are cancelled by id before `clear`.
  std::vector<mux::PaneId> pane_ids() const;
  std::vector<mux::TabId> tab_ids() const;
  void clear();
  std::size_t pane_count() const { return panes_.size(); }
  // The pointer is over no pane any more (it left, or the focus went).
  void forget_mouse_positions() {
    for (auto& [id, state] : panes_) state.mouse_terminal_coords.reset();
  }

 private:
  std::unordered_map<mux::PaneId, PaneState> panes_;
  std::unordered_map<mux::TabId, TabState> tabs_;
};

}  // namespace gui::term_window
