// Every pane of the active tab, in the order the tab lists them, painted
// line by line.

#include "gui/term-window/paint-pass.h"

namespace gui::term_window {

render::RenderResult<void> paint_panes(const PaintInputs& inputs, PassTargets& targets) {
  pane_paint::PanePlacement place;
  place.padding_left = inputs.padding_left;
  place.padding_top = inputs.padding_top;
  place.origin_y = inputs.origin_y;
  place.terminal_cols = inputs.terminal_size.cols;
  place.terminal_rows = inputs.terminal_size.rows;
  for (const PaneToPaint& pane : inputs.panes) {
    if (!pane.pane.pane) continue;
    pane_paint::PaneView view{.pane = pane.pane,
                              .viewport = pane.viewport,
                              .selection = pane.selection.range,
                              .rectangular = pane.selection.rectangular,
                              .bell_start = nullptr,
                              .selection_seqno = pane.selection.seqno,
                              .clear_selection = pane.clear_selection,
                              .keeps_selection = false};
    if (auto ok = pane_paint::paint_pane(targets.panes, view, place, targets.layer0); !ok) return ok;
  }
  return {};
}

}  // namespace gui::term_window
