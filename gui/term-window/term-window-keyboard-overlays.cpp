// The window's side of copy mode and quick select: the overlay covering a
// pane, the pane's scroll position and the overlay's key tables.

#include "gui/term-window/term-window.h"

namespace gui::term_window {

// Keeps an overlay and its key tables together in the covered pane's state, looked up by the id of
// the covered pane and not of the overlay.
mux::WindowId TermWindow::mux_window_id() const { return mux_window_id_; }

const std::optional<window::NativeWindow>& TermWindow::window() const { return window_; }

std::optional<mux::StableRowIndex> TermWindow::get_viewport(mux::PaneId pane) {
  return views_.get_viewport(pane);
}

bool TermWindow::set_viewport(mux::PaneId pane, std::optional<mux::StableRowIndex> row,
                              const mux::RenderableDimensions& dims) {
  return views_.set_viewport(pane, row, dims);
}

// A new overlay starts with empty key tables and replaces one already there.
void TermWindow::cover_pane(mux::PaneId pane, std::shared_ptr<mux::Pane> overlay) {
  views_.pane(pane).overlay = OverlayState{std::move(overlay), {}};
}

// Hands the overlay's pane to the caller and drops its key tables with it. Null means nothing was
// covered.
std::shared_ptr<mux::Pane> TermWindow::uncover_pane(mux::PaneId pane) {
  std::optional<OverlayState>& overlay = views_.pane(pane).overlay;
  if (!overlay) return nullptr;
  std::shared_ptr<mux::Pane> gone = std::move(overlay->pane);
  overlay.reset();
  return gone;
}

bool TermWindow::activate_overlay_key_table(mux::PaneId pane,
                                            const config::ActivateKeyTable& table) {
  PaneState& state = views_.pane(pane);
  // Key tables exist only within an overlay, so false tells the caller that nothing was activated.
  if (!state.overlay) return false;
  state.overlay->key_tables.activate(table, std::chrono::steady_clock::now());
  return true;
}

}  // namespace gui::term_window
