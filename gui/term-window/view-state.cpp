/*
 * Looks up, clamps and lists the per-pane and per-tab records. The const lookups give null for an
 * unknown id and create nothing, whereas `set_viewport` makes the record it writes to.
 */
#include "gui/term-window/view-state.h"

#include <algorithm>

namespace gui::term_window {

const PaneState* ViewStates::find_pane(mux::PaneId id) const {
  auto it = panes_.find(id);
  return it == panes_.end() ? nullptr : &it->second;
}

const TabState* ViewStates::find_tab(mux::TabId id) const {
  auto it = tabs_.find(id);
  return it == tabs_.end() ? nullptr : &it->second;
}

bool ViewStates::set_viewport(mux::PaneId id, std::optional<mux::StableRowIndex> row,
                              const mux::RenderableDimensions& dims) {
  // With the oldest row at 20 and the live top at 100, row 60 is kept, 5 becomes 20 and 100
  // becomes absent. Clamping comes before the comparison, so repeated scrolling past either end
  // reports no change.
  if (row) {
    if (*row >= dims.physical_top) {
      row.reset();
    } else {
      row = std::max(*row, dims.scrollback_top);
    }
  }
  PaneState& state = pane(id);
  if (state.viewport == row) return false;
  state.viewport = row;
  return true;
}

std::vector<mux::PaneId> ViewStates::pane_ids() const {
  std::vector<mux::PaneId> ids;
  for (const auto& [id, _] : panes_) ids.push_back(id);
  return ids;
}

std::vector<mux::TabId> ViewStates::tab_ids() const {
  std::vector<mux::TabId> ids;
  for (const auto& [id, _] : tabs_) ids.push_back(id);
  return ids;
}

void ViewStates::clear() {
  panes_.clear();
  tabs_.clear();
}

}  // namespace gui::term_window
