// Every pane of the active tab, in the order the tab lists them, painted
// line by line, with the active pane's scroll bar when the window shows one;
// with `use_box_model_render`, each as one box-model element instead.

#include "gui/overlay-host/overlay-host.h"
#include "gui/pane-paint/pane-element.h"
#include "gui/term-window/paint-pass.h"

namespace gui::term_window {

// Fills one placement from the window's inputs and reuses it for each pane, so only the `PaneView`
// differs between them. An error goes back unchanged, because `paint_pass` adds the "paint_pane"
// context to it.
render::RenderResult<void> paint_panes(const PaintInputs& inputs, PassTargets& targets) {
  pane_paint::PanePlacement place;
  place.padding_left = inputs.padding_left;
  place.padding_top = inputs.padding_top;
  place.origin_y = inputs.origin_y;
  place.terminal_cols = inputs.terminal_size.cols;
  place.terminal_rows = inputs.terminal_size.rows;
  place.show_scroll_bar = inputs.show_scroll_bar;
  place.thumb.top_bar_height = inputs.top_bar_height;
  place.thumb.bottom_bar_height = inputs.bottom_bar_height;
  place.thumb.border_top = inputs.border.top;
  place.thumb.border_bottom = inputs.border.bottom;
  place.thumb.border_right = inputs.border.right;
  place.thumb.window_width = static_cast<float>(inputs.pixel_width);
  place.thumb.window_height = static_cast<float>(inputs.pixel_height);
  place.thumb.dpi = inputs.dpi;
  place.thumb.terminal_pixel_height = static_cast<float>(inputs.terminal_size.pixel_height);
  place.thumb.cell_width = static_cast<std::int32_t>(inputs.metrics.cell_size.width);
  place.thumb.cell_height = static_cast<std::int32_t>(inputs.metrics.cell_size.height);
  // Set here because `paint_pass` has settled the list by now; it may still be null when there is
  // no tab bar part.
  targets.panes.ui_items = targets.ui_items;
  // Element painting dereferences `state`, so without one the panes are painted line by line even
  // when the option is on.
  const bool as_elements = targets.panes.lines.clusters.config.use_box_model_render && targets.state;
  for (const PaneToPaint& pane : inputs.panes) {
    if (!pane.pane.pane) continue;
    // An overlay (copy mode) shows its own selection, else the window's.
    std::optional<overlay_host::OverlaySelection> shown;
    // A pane that is no overlay, or an overlay without a selection, leaves `shown` empty, and the
    // window's own selection is used.
    if (const auto* overlay = dynamic_cast<const overlay_host::OverlayPane*>(pane.pane.pane.get())) {
      shown = overlay->overlay_selection();
    }
    // An overlay's selection comes with sequence number 0, an empty `clear_selection` and
    // `keeps_selection` set. The window's callback is withheld because it would drop the window's
    // selection, which is not the one on show. The four choices on `shown` must stay in step.
    pane_paint::PaneView view{
        .pane = pane.pane,
        .viewport = pane.viewport,
        .selection = shown ? std::optional(shown->range) : pane.selection.range,
        .rectangular = shown ? shown->rectangular : pane.selection.rectangular,
        .bell_start = pane.bell_start,
        .selection_seqno = shown ? 0 : pane.selection.seqno,
        .clear_selection = shown ? decltype(pane.clear_selection){} : pane.clear_selection,
        .keeps_selection = shown.has_value(),
        .password_input = pane.password_input};
    if (as_elements) {
      if (auto ok = pane_paint::paint_pane_element(targets.panes, view, place, targets.layer0, *targets.state);
          !ok) {
        return ok;
      }
      continue;
    }
    if (auto ok = pane_paint::paint_pane(targets.panes, view, place, targets.layer0); !ok) return ok;
  }
  return {};
}

}  // namespace gui::term_window
