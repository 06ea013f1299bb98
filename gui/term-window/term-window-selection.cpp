// Selecting with the mouse and copying: each pane's selection lives in its
// view state; the gestures and the text come from gui/selection, the
// clipboards from the window layer.

#include "gui/selection/selection-modes.h"
#include "gui/selection/selection-text.h"
#include "gui/term-window/log-targets.h"
#include "gui/term-window/term-window.h"
#include "logging/log.h"

namespace gui::term_window {

namespace {

constexpr std::string_view kClipboardLogTarget = "tondrel_tty_gui::termwindow::clipboard";

}  // namespace

// The reference points into the pane's view state, so callers change the stored selection in
// place.
selection::Selection& TermWindow::selection(mux::PaneId pane) { return views_.pane(pane).selection; }

void TermWindow::select_text_at_mouse_cursor(config::SelectionMode mode, const mux::Pane& pane) {
  const auto& coords = views_.pane(pane.pane_id()).mouse_terminal_coords;
  // Without a known mouse position over the pane there is nowhere to start, and the old selection
  // stays.
  if (!coords) return;
  const selection::SelectionCoordinate at{selection::SelectionX::at(coords->first.column), coords->second};
  selection::Selection& sel = selection(pane.pane_id());
  selection::start_selection(sel, mode, at, pane);
  // The stamp ties the selection to the pane's sequence number at this moment; extending and
  // clearing renew it too.
  sel.seqno = pane.current_seqno();
  invalidate();
}

void TermWindow::extend_selection_at_mouse_cursor(config::SelectionMode mode, const mux::Pane& pane) {
  PaneState& state = views_.pane(pane.pane_id());
  state.selection.seqno = pane.current_seqno();
  if (!state.mouse_terminal_coords) return;
  const auto [click, row] = *state.mouse_terminal_coords;
  selection::extend_selection(state.selection, mode,
                              {selection::SelectionX::at(click.column), row}, pane);
  // Dragging past an edge scrolls one row per event.
  const auto dims = pane.get_dimensions();
  // The result is empty unless the view has to move, so an ordinary drag inside the pane leaves
  // the viewport as it is.
  if (auto top = selection::autoscroll_viewport(click.row, click.y_pixel_offset, row, state.viewport, dims)) {
    views_.set_viewport(pane.pane_id(), *top, dims);
  }
  invalidate();
}

// Range and origin go together: a leftover origin would still mark where the cleared selection
// began.
void TermWindow::clear_selection(const mux::Pane& pane) {
  selection::Selection& sel = selection(pane.pane_id());
  sel.range.reset();
  sel.origin.reset();
  sel.seqno = pane.current_seqno();
  invalidate();
}

std::string TermWindow::selection_text(const mux::Pane& pane) {
  return selection::selection_text(selection(pane.pane_id()), pane);
}

// Without a window this does nothing, and the text is dropped.
void TermWindow::copy_to_clipboard(config::ClipboardCopyDestination destination, std::string text) {
  if (!window_) return;
  using D = config::ClipboardCopyDestination;
  if (destination == D::Clipboard || destination == D::ClipboardAndPrimarySelection) {
    // This call must not move the text: for ClipboardAndPrimarySelection the second call still
    // needs it, and only that last use may move.
    window_->set_clipboard(window::Clipboard::Clipboard, text);
  }
  if (destination == D::PrimarySelection || destination == D::ClipboardAndPrimarySelection) {
    window_->set_clipboard(window::Clipboard::PrimarySelection, std::move(text));
  }
  logging::trace(kClipboardLogTarget, "copied to {}",
                 destination == D::Clipboard          ? "Clipboard"
                 : destination == D::PrimarySelection ? "PrimarySelection"
                                                      : "ClipboardAndPrimarySelection");
}

// True means there was text to copy, not that a clipboard took it.
bool TermWindow::complete_selection(const mux::Pane& pane, config::ClipboardCopyDestination destination) {
  std::string text = selection_text(pane);
  // An empty selection returns before the copy, so it does not overwrite what the clipboards hold.
  if (text.empty()) return false;
  copy_to_clipboard(destination, std::move(text));
  invalidate();
  return true;
}

}  // namespace gui::term_window
