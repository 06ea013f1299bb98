/*
 * Runs the passes from back to front over one shared `targets`, returning at the first failure
 * with that pass's context added to the error. The list of UI items is settled before any pass can
 * append to it, and the plain background is a fallback for when no background layer was drawn.
 */
#include "gui/term-window/paint-pass.h"

namespace gui::term_window {

render::RenderResult<void> paint_pass(const PaintInputs& inputs, PassTargets& targets) {
  // The tab bar's part keeps the frame's items for mouse handling.
  if (!targets.ui_items && targets.tab_bar) targets.ui_items = &targets.tab_bar->view.ui_items();
  // Passes append, so last frame's items would otherwise stay and the list would keep growing.
  if (targets.ui_items) targets.ui_items->clear();
  auto layers = render_backgrounds(inputs, targets);
  if (!layers) return std::unexpected(std::move(layers.error()).add_context("render_backgrounds"));
  // A translucent window shows through where the panes leave it.
  if (!*layers && inputs.window_background_opacity == 1.0f) {
    // The opacity test is exact: 0.99 already skips this fill.
    if (auto ok = paint_background(inputs, targets); !ok) {
      return std::unexpected(std::move(ok.error()).add_context("filled_rectangle for window background"));
    }
  }
  if (auto ok = paint_panes(inputs, targets); !ok) {
    return std::unexpected(std::move(ok.error()).add_context("paint_pane"));
  }
  if (auto ok = paint_splits(inputs, targets); !ok) {
    return std::unexpected(std::move(ok.error()).add_context("paint_split"));
  }
  if (auto ok = paint_tab_bar(inputs, targets); !ok) {
    return std::unexpected(std::move(ok.error()).add_context("paint_tab_bar"));
  }
  if (auto ok = paint_window_borders(inputs, targets); !ok) {
    return std::unexpected(std::move(ok.error()).add_context("paint_window_borders"));
  }
  return {};
}

}  // namespace gui::term_window
